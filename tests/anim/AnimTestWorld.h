#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"

// A world stepped in real frames, with the error log captured.
class AnimTestWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    eng::World world;
    std::vector<std::string> errors;

    void SetUp() override {
        world.MakeCurrent();
        _echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
        _sink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
            if (level == eng::LogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        eng::Log::RemoveSink(_sink);
        eng::Log::SetEcho(_echo);
    }

    void Frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) world.Step(seconds);
    }

  private:
    int _sink = -1;
    bool _echo = true;
};

// Counts fixed steps; created before the animations under test, it runs first in each step,
// so `steps` inside a callback is the number of the step being run (from 1).
struct StepCounter : eng::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
