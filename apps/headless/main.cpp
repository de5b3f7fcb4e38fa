// zindle-headless: runs the game from a script and writes its trace (one JSON record a line).
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "driver/HeadlessDriver.h"
#include "engine/system/Log.h"

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "0"
#endif

int main(int argc, char** argv) {
    using headless::DriverOptions;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = headless::ParseCommandLine(args, error);
    if (!options) {
        std::cerr << "zindle-headless: " << error << "\n" << headless::CommandLineUsage();
        return 2;
    }
    if (options->help) {
        std::cout << headless::CommandLineUsage();
        return 0;
    }
    if (options->version) {
        std::cout << "zindle-headless " << ZINDLE_VERSION << "\n";
        return 0;
    }

    if (options->levels) {
        // Records of the start-up are not wanted here: standard output carries only the table.
        std::ostringstream discarded;
        headless::HeadlessDriver driver(*options, discarded);
        driver.Start();
        if (!driver.StartError().empty()) {
            std::cerr << "zindle-headless: " << driver.StartError() << "\n";
            return 1;
        }
        std::optional<headless::TraceWriter::Json> table;
        try {
            table = driver.LevelTable();
        } catch (const std::exception& e) {
            std::cerr << "zindle-headless: the level table stopped on an exception: " << e.what()
                      << "\n";
            return 1;
        }
        if (!table) {
            std::cerr << "zindle-headless: --levels needs the puzzle core (level table), which "
                         "is not part of this driver yet\n";
            return 1;
        }
        std::cout << table->dump(-1, ' ', false,
                                 headless::TraceWriter::Json::error_handler_t::replace)
                  << "\n";
        return 0;
    }

    // Script and trace are plain files, opened as given: nothing in them is interpreted.
    std::ifstream scriptFile;
    std::istream* script = &std::cin;
    if (options->script != "-") {
        scriptFile.open(options->script, std::ios::in | std::ios::binary);
        if (!scriptFile) {
            std::cerr << "zindle-headless: cannot read the script '" << options->script << "'\n";
            return 2;
        }
        script = &scriptFile;
    }
    std::ofstream traceFile;
    std::ostream* trace = &std::cout;
    if (!options->tracePath.empty()) {
        traceFile.open(options->tracePath, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!traceFile) {
            std::cerr << "zindle-headless: cannot write the trace '" << options->tracePath << "'\n";
            return 2;
        }
        trace = &traceFile;
    }

    // Log lines are records in the trace; echoing them to standard error as well would only
    // repeat them.
    eng::Log::SetEcho(false);
    headless::HeadlessDriver driver(*options, *trace);
    return driver.RunScript(*script);
}
