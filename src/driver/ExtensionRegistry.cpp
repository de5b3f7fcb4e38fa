#include "driver/ExtensionRegistry.h"

#include <algorithm>

namespace headless {
namespace {
// A function-local static: extensions register during static initialisation, in any order
// across files.
std::vector<std::pair<std::string, ExtensionRegistry::Setup>>& Registry() {
    static std::vector<std::pair<std::string, ExtensionRegistry::Setup>> registry;
    return registry;
}
}  // namespace

bool ExtensionRegistry::Add(std::string name, Setup setup) {
    Registry().emplace_back(std::move(name), setup);
    return true;
}

std::vector<std::pair<std::string, ExtensionRegistry::Setup>> ExtensionRegistry::All() {
    auto all = Registry();
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

}  // namespace headless
