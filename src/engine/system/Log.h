#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Message, Warning, Error };

const char* LogLevelName(LogLevel level);  // "message", "warning", "error"

// The process-wide log. Lines go to stderr (unless echo is off) and to every sink;
// tests and the headless trace capture through sinks.
class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetEcho(bool echoToStderr);
    static bool Echo();
};

}  // namespace eng
