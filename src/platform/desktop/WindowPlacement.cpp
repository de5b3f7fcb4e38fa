/*
 * Keeps a window placement as one line of text: Save writes what Format makes, and Load hands the
 * file's text to Parse, which accepts all five values or none.
 */
#include "platform/desktop/WindowPlacement.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

std::optional<WindowPlacement> WindowPlacement::Parse(const std::string& text) {
    std::istringstream in(text);
    WindowPlacement p;
    int fullscreen = -1;
    std::string rest;
    // Reading a further word must fail: "10 20 540 960 0" and a line end passes, a sixth value
    // does not. A number too big for int fails the read as well.
    if (!(in >> p.x >> p.y >> p.width >> p.height >> fullscreen) || (in >> rest)) return {};
    auto size = [](int v) { return v >= 100 && v <= 16384; };
    auto place = [](int v) { return v > -1000000 && v < 1000000; };
    if (!size(p.width) || !size(p.height) || !place(p.x) || !place(p.y)) return {};
    if (fullscreen != 0 && fullscreen != 1) return {};
    p.fullscreen = fullscreen == 1;
    return p;
}

std::string WindowPlacement::Format() const {
    std::ostringstream out;
    out << x << ' ' << y << ' ' << width << ' ' << height << ' ' << (fullscreen ? 1 : 0) << '\n';
    return out.str();
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& folder) {
    if (folder.empty()) return {};
    std::ifstream file(std::filesystem::path(folder) / kFile, std::ios::binary);
    if (!file) return {};
    // A valid line takes at most 30 characters, so a bounded read is enough; gcount then cuts the
    // buffer to what was really there.
    std::string text(200, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    return Parse(text);
}

bool WindowPlacement::Save(const std::string& folder) const {
    if (folder.empty()) return false;
    // Written beside and renamed over, so a crash never leaves half a line.
    const std::filesystem::path target = std::filesystem::path(folder) / kFile;
    const std::filesystem::path temp = target.string() + ".new";
    {
        // The block closes the file before the rename. A missing folder is not created: the open
        // fails and Save returns false.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!(file << Format()) || !file.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    return !ec;
}

}  // namespace platform
