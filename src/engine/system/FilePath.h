#pragma once
#include <string>
#include <string_view>

namespace eng {

// The few path and folder operations the game needs (its data folder, its resources, the
// translation table's fonts), on POSIX paths with '/' between names. Joining, the parent and
// the normal form follow std::filesystem's rules for such paths, so callers get the same
// names they got from it; the queries and the folder making are a stat and a mkdir each,
// without the library's error reports and path parser, which the browser build would
// otherwise carry for these few calls.
class FilePath {
  public:
    // `base` / `name`: `name` when it is absolute or `base` is empty; else the two with
    // one '/' between them unless `base` ends in one ("a" / "" is "a/").
    static std::string Join(std::string_view base, std::string_view name);
    // The path without its last name, and without the '/' before it: "a/b" -> "a",
    // "a/b/" -> "a/b", "/a" -> "/", "a" -> "", "/" -> "/".
    static std::string Parent(std::string_view path);
    static bool IsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }
    // Runs of '/' made one, "." names dropped, "name/.." pairs taken out, ".." right after
    // the root dropped; a path that normalises to nothing is "." ("" and a path of only
    // '/' stay as they are).
    static std::string LexicallyNormal(std::string_view path);
    // An absolute path: `path` itself, or the working folder joined with it ("" when the
    // working folder cannot be found).
    static std::string Absolute(std::string_view path);

    // What is at the path, following symbolic links; false where nothing is or it cannot
    // be looked at.
    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static bool IsRegularFile(const std::string& path);
    // Makes the folder and every missing folder above it. True when the folder is there
    // afterwards.
    static bool CreateDirectories(const std::string& path);
};

}  // namespace eng
