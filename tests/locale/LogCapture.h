/*
 * Gathers log output in memory through a sink added on construction and removed on destruction, so
 * tests can check which messages were logged.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Log.h"

// Collects log lines for the life of the object.
struct LogCapture {
    struct Line {
        eng::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    int sink;
    LogCapture() {
        // The sink keeps a pointer to this object, so it must not be copied or moved.
        sink = eng::Log::AddSink([this](eng::LogLevel l, const std::string& t) {
            lines.push_back({l, t});
        });
    }
    ~LogCapture() { eng::Log::RemoveSink(sink); }
    std::vector<std::string> Of(eng::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
};
