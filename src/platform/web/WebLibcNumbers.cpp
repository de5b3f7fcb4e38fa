// The browser build's strtod and strtof, which replace its C library's (see
// WebNumberReader.h). Everything that reads a number from text through C (the JSON
// library, atof, the game's own callers) links to these. strtold stays the C library's: it
// would pull the library's strtod back in beside these and fail the link, so nothing that
// reads long doubles from text can slip into the download unnoticed.
#include <cerrno>
#include <cstdlib>

#include "platform/web/WebNumberReader.h"

namespace {

template <typename R>
auto Finish(const R& r, char** end) {
    if (end) *end = const_cast<char*>(r.end);
    if (r.outOfRange) errno = ERANGE;
    return r.value;
}

}  // namespace

extern "C" double __wrap_strtod(const char* __restrict text, char** __restrict end) {
    return Finish(platform::WebNumberReader::ReadDouble(text), end);
}

extern "C" float __wrap_strtof(const char* __restrict text, char** __restrict end) {
    return Finish(platform::WebNumberReader::ReadFloat(text), end);
}
