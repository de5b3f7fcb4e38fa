#pragma once
#include <optional>
#include <string>
#include <vector>

#include "driver/DriverOptions.h"

namespace headless {

// Parses argv[1..]; on a bad option `error` says what is wrong and the result is empty.
std::optional<DriverOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string& error);
// The --help text.
const char* CommandLineUsage();

}  // namespace headless
