// The mesh tool's command line: the input is its arguments, one per line. Files stay in a
// scratch folder: an --obj goes to /dev/null and a --cache value is written to a file there
// and read back as the cache.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MeshTool.h"
#include "engine/system/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEcho(false);
    static const std::string cache = (std::filesystem::temp_directory_path() /
                                      ("zindle-mesh-fuzz-" + std::to_string(::getpid()) + ".json"))
                                         .string();
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += char(data[i]);
        }
    }
    if (args.size() > 64) return 0;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--obj") args[i + 1] = "/dev/null";
        if (args[i] == "--cache") {
            std::ofstream(cache, std::ios::binary | std::ios::trunc) << args[i + 1];
            args[i + 1] = cache;
        }
    }
    std::ostringstream out, err;
    const int status = RunMeshTool(args, out, err);
    if (status < 0 || status > 2) __builtin_trap();
    return 0;
}
