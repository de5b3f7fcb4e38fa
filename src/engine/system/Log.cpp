/*
 * Sends each line to stderr while echo is on, then to the sinks in the order they were added. The
 * level methods all go through Write, and the sink list and echo flag are shared without a lock.
 */
#include "engine/system/Log.h"

#include <cstdio>
#include <vector>

namespace eng {
namespace {
struct SinkSlot {
    int id;
    Log::Sink fn;
};
// Built on first use, so logging during static initialisation finds a ready list.
std::vector<SinkSlot>& Sinks() {
    static std::vector<SinkSlot> sinks;
    return sinks;
}
int g_nextSink = 0;
bool g_echo = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Message:
            return "message";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "message";
}

void Log::Message(std::string_view text) {
    Write(LogLevel::Message, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    if (g_echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    // Working on a copy means a sink removed during this line may still receive it, and one added
    // hears the next.
    auto sinks = Sinks();  // a sink may add or remove sinks
    for (auto& s : sinks) s.fn(level, line);
}

int Log::AddSink(Sink sink) {
    int id = ++g_nextSink;
    Sinks().push_back({id, std::move(sink)});
    return id;
}
void Log::RemoveSink(int id) {
    std::erase_if(Sinks(), [id](const SinkSlot& s) { return s.id == id; });
}
void Log::SetEcho(bool echoToStderr) {
    g_echo = echoToStderr;
}
bool Log::Echo() {
    return g_echo;
}

}  // namespace eng
