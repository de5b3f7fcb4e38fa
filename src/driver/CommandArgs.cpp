/*
 * Checks a command's word count and reads two words as a point, leaving the error text for a bad
 * point to the caller.
 */
#include "driver/CommandArgs.h"

#include "driver/ScriptParser.h"

namespace headless {

CommandResult CommandArgs::Expect(const std::string& usage, const Args& args, size_t count) {
    if (args.size() != count)
        return CommandResult::Fail("expected: " + usage + " (" + std::to_string(args.size()) +
                                   " argument" + (args.size() == 1 ? "" : "s") + " given)");
    return CommandResult::Ok();
}

// Needs at least first + 2 words in args, so check the count with Expect beforehand.
std::optional<glm::vec2> CommandArgs::Point(const Args& args, size_t first) {
    auto x = ScriptParser::ToNumber(args[first]);
    auto y = ScriptParser::ToNumber(args[first + 1]);
    if (!x || !y) return std::nullopt;
    return glm::vec2(float(*x), float(*y));
}

}  // namespace headless
