// A whole scripted run of the game through the driver, the script being the input. Runs stop
// at a frame cap, so a script that asks for a long wait costs no more than a short one.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/HeadlessDriver.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {
constexpr int64_t kFrameCap = 600;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEcho(false);
    std::ostringstream trace;
    headless::DriverOptions options;
    options.seed = 7;
    {
        headless::HeadlessDriver driver(options, trace);
        driver.Start();
        driver.OnFrame([&driver] {
            if (driver.World().FrameCount() >= kFrameCap) driver.RequestStop("frame cap");
        });
        std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
        const int status = driver.RunScript(script);
        if (status != 0 && status != 1) __builtin_trap();
    }
    // Every record is a line of its own.
    const std::string out = trace.str();
    if (!out.empty() && out.back() != '\n') __builtin_trap();
    return 0;
}
