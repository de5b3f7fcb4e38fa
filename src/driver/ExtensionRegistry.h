#pragma once
#include <string>
#include <utility>
#include <vector>

namespace headless {

class HeadlessDriver;

// Holds every driver extension linked in; filled before main by ZINDLE_DRIVER_EXTENSION
// (DriverExtension.h), read by the driver at the start of every run.
class ExtensionRegistry {
  public:
    using Setup = void (*)(HeadlessDriver&);

    // Returns true so that it can initialise a static.
    static bool Add(std::string name, Setup setup);
    // Name order; a repeated name is a build mistake and is reported by the driver.
    static std::vector<std::pair<std::string, Setup>> All();
};

}  // namespace headless
