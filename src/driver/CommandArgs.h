#pragma once
#include <optional>
#include <string>

#include "driver/HeadlessDriver.h"

namespace headless {

// Checks of a command's words that several commands share.
class CommandArgs {
  public:
    // Fails with "expected: USAGE (N arguments given)" unless there are exactly `count`.
    static CommandResult Expect(const std::string& usage, const Args& args, size_t count);
    // args[first], args[first + 1] as a screen point in pixels, or none.
    static std::optional<glm::vec2> Point(const Args& args, size_t first);
};

}  // namespace headless
