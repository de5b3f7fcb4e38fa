#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

// Counts fixed steps; created before the animations under test, it runs first in each step,
// so `steps` inside a callback is the number of the step being run (from 1).
struct StepCounter : eng::ComponentOf<StepCounter> {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// A world stepped in real frames, with the error log captured, a step counter and one node
// to animate.
class AnimTestWorld : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    eng::World world;
    std::vector<std::string> errors;
    StepCounter* counter = nullptr;
    eng::Node* node = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        _echo = eng::Log::Echo();
        eng::Log::SetEcho(false);
        _sink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
            if (level == eng::LogLevel::Error) errors.push_back(text);
        });
        counter = world.CreateNode("clock")->AddComponent<StepCounter>();
        node = world.CreateNode("n");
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
