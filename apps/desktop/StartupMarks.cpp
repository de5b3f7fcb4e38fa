/*
 * Formats the four start-up times to one decimal, so a mark never set prints as -1.0.
 */
#include "StartupMarks.h"

#include <cstdio>

namespace desktop {

std::string StartupMarks::Json() const {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "\"window_ms\":%.1f,\"fonts_ms\":%.1f,\"renderer_ms\":%.1f,\"session_ms\":%.1f",
                  window, fonts, renderer, session);
    return buf;
}

}  // namespace desktop
