#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// One command of a driver script: its name and arguments, with the line it came from.
struct ScriptLine {
    int number = 0;    // 1-based line number in the script
    std::string text;  // the line as written (without the line break)
    std::string name;  // first word
    std::vector<std::string> args;
};

// Splits driver scripts into commands. Words are separated by blanks (spaces, tabs); a word
// that holds blanks is written in double quotes, inside which \" and \\ stand for a quote
// and a backslash; `#` outside quotes starts a comment; blank and comment-only lines are
// skipped. The parser knows nothing about the commands themselves: it only finds words, so
// subsystems can add commands without touching it. ToNumber / ToInteger check arguments.
class ScriptParser {
  public:
    enum class Kind { Command, Blank, Error };
    struct Result {
        Kind kind = Kind::Blank;
        ScriptLine line;
        std::string error;  // for Kind::Error
    };

    static Result ParseLine(std::string_view text, int number);

    // Reads a script one line at a time, so a script on standard input runs as it arrives.
    explicit ScriptParser(std::istream& in) : _in(&in) {}
    // The next command or error; false at the end of the script (blank lines are skipped).
    bool Next(Result& out);

    // A decimal number: optional minus, digits, optional fraction ("12", "-3.5", "0.25",
    // ".5"). No exponents, no inf/nan, no hex.
    static std::optional<double> ToNumber(std::string_view word);
    // A whole number: optional minus and digits only, within int64_t.
    static std::optional<int64_t> ToInteger(std::string_view word);

  private:
    std::istream* _in;
    int _number = 0;
};

}  // namespace headless
