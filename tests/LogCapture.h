/*
 * Hooks into the engine's shared log: the constructor turns echo off and adds a sink that appends
 * to `lines`, and the destructor undoes both. The queries by level search those lines.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/system/Log.h"

// Collects log lines for the life of the object and keeps them off stderr meanwhile.
class LogCapture {
  public:
    struct Line {
        eng::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    LogCapture() : _echo(eng::Log::Echo()) {
        eng::Log::SetEcho(false);
        _sink = eng::Log::AddSink([this](eng::LogLevel l, const std::string& t) {
            lines.push_back({l, t});
        });
    }
    ~LogCapture() {
        eng::Log::RemoveSink(_sink);
        // The former setting, not simply true, so that captures can nest.
        eng::Log::SetEcho(_echo);
    }
    // The sink holds `this`, so a copy would receive no lines and would remove the same sink
    // again.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts of one level, in order.
    std::vector<std::string> Of(eng::LogLevel level) const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    size_t Count(eng::LogLevel level) const { return Of(level).size(); }
    // The whole text must match, not a part of it.
    bool Has(eng::LogLevel level, const std::string& text) const {
        for (const Line& l : lines)
            if (l.level == level && l.text == text) return true;
        return false;
    }

  private:
    int _sink = -1;
    bool _echo = true;
};
