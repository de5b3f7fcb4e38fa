/*
 * Formats lists of points as text and logs each list as one message; an empty list logs an empty
 * message.
 */
#include "services/QorLog.h"

#include <cstdio>
#include <string>

#include "engine/system/Log.h"

namespace {
std::string F4(float v) {
    // The longest float needs 45 characters here (sign, 39 digits, point, 4 decimals), so 64
    // always suffice.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    return buf;
}
}  // namespace

void QorLog::Log(const std::vector<glm::vec3>& points) {
    std::string s;
    for (const auto& p : points) s += "(" + F4(p.x) + ", " + F4(p.y) + ", " + F4(p.z) + ") ";
    eng::Log::Message(s);
}

void QorLog::Log(const std::vector<glm::vec2>& points) {
    std::string s;
    for (const auto& p : points) s += "(" + F4(p.x) + ", " + F4(p.y) + ") ";
    eng::Log::Message(s);
}
