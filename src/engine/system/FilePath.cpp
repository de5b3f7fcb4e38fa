#include "engine/system/FilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace eng {

namespace {

bool StatOf(const std::string& path, struct stat& info) {
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// The length of the path without the '/' at its end, keeping a root made only of '/'.
size_t WithoutTrailingSlashes(std::string_view path, size_t end) {
    while (end > 1 && path[end - 1] == '/') --end;
    return end;
}

}  // namespace

std::string FilePath::Join(std::string_view base, std::string_view name) {
    if (IsAbsolute(name) || base.empty()) return std::string(name);
    std::string joined(base);
    if (joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

std::string FilePath::Parent(std::string_view path) {
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    // A path that ends in '/' ends in an empty name; its parent is what comes before.
    if (path.back() == '/')
        return std::string(path.substr(0, WithoutTrailingSlashes(path, path.size())));
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, WithoutTrailingSlashes(path, slash + 1)));
}

std::string FilePath::LexicallyNormal(std::string_view path) {
    // Nothing but a root stays as it is.
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    const bool root = path[0] == '/';
    std::vector<std::string_view> names;
    // Whether the normal form ends in '/': after a "." or a ".." that took a name out, or
    // where the path itself ends in one.
    bool trailing = false;
    size_t at = 0;
    while (at < path.size()) {
        if (path[at] == '/') {
            ++at;
            continue;
        }
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(at, end - at);
        at = end;
        if (name == ".") {
            trailing = true;
        } else if (name == "..") {
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
                trailing = true;
            } else if (!root) {
                names.push_back(name);
                trailing = false;
            }
        } else {
            names.push_back(name);
            trailing = false;
        }
    }
    if (path.back() == '/') trailing = true;
    std::string normal = root ? "/" : "";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) normal += '/';
        normal += names[i];
    }
    // A trailing ".." keeps no '/' after it.
    if (trailing && !names.empty() && names.back() != "..") normal += '/';
    return normal.empty() ? "." : normal;
}

std::string FilePath::Absolute(std::string_view path) {
    if (IsAbsolute(path)) return std::string(path);
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return Join(folder, path);
}

bool FilePath::Exists(const std::string& path) {
    struct stat info;
    return StatOf(path, info);
}

bool FilePath::IsDirectory(const std::string& path) {
    struct stat info;
    return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool FilePath::IsRegularFile(const std::string& path) {
    struct stat info;
    return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool FilePath::CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    // Each folder from the top down; one that is there already (made by someone else in
    // the meantime, say) is no failure.
    for (size_t end = path.find_first_not_of('/'); end != std::string::npos && end < path.size();) {
        end = path.find('/', end);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(0, end);
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
        end = path.find_first_not_of('/', end);
    }
    return IsDirectory(path);
}

}  // namespace eng
