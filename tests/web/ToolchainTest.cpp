// What the browser build's compiler settings must keep working.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Coro.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "locale/QorLocalizationAsset.h"

namespace {

// Exceptions are on: the translation table's parser throws on bad JSON and the loader turns
// that into a logged error. With exceptions off the throw would end the whole page. Built
// without run-time type information, a throw still finds a catch of a base of its type:
// the parser's overflow error is caught as a std::exception.
TEST(WebToolchain, ADamagedTranslationTableIsAnErrorNotACrash) {
    std::vector<std::string> errors;
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Error) errors.push_back(text);
    });
    auto broken = QorLocalizationAsset::LoadFromText("{\"records\": [", "broken.json");
    auto huge = QorLocalizationAsset::LoadFromText("{\"records\": 1e999}", "huge.json");
    eng::Log::RemoveSink(sink);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(huge, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("broken.json is not valid JSON"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("huge.json is not valid JSON"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("number overflow"), std::string::npos) << errors[1];
}

// Sequences run on this toolchain's coroutines (<experimental/coroutine>).
eng::Sequence Steps(int& step) {
    step = 1;
    co_await eng::NextFrame();
    step = 2;
    co_await eng::Wait(0.05);
    step = 3;
}

struct Stepper : eng::ComponentOf<Stepper> {
    int step = 0;
};

TEST(WebToolchain, SequencesResumeFrameByFrame) {
    eng::World world;
    auto* stepper = world.CreateNode("n")->AddComponent<Stepper>();
    stepper->StartSequence(Steps(stepper->step));
    EXPECT_EQ(stepper->step, 1);
    world.Step(0.02f);
    EXPECT_EQ(stepper->step, 2);
    world.Step(0.02f);
    EXPECT_EQ(stepper->step, 2);
    world.Step(0.04f);
    EXPECT_EQ(stepper->step, 3);
}

// A sequence that throws stops with the error logged and the page goes on, as on the
// desktop: each sequence's resume function, where its catch is, is one that may catch.
eng::Sequence ThrowsAtSecondStep(int& step) {
    step = 1;
    co_await eng::NextFrame();
    throw std::runtime_error("the second step broke");
}

TEST(WebToolchain, ASequenceThatThrowsStopsAndThePageGoesOn) {
    std::vector<std::string> errors;
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, const std::string& text) {
        if (level == eng::LogLevel::Error) errors.push_back(text);
    });
    eng::World world;
    auto* stepper = world.CreateNode("n")->AddComponent<Stepper>();
    int other = 0;
    stepper->StartSequence(ThrowsAtSecondStep(stepper->step));
    stepper->StartSequence(Steps(other));
    world.Step(0.02f);
    world.Step(0.06f);
    eng::Log::RemoveSink(sink);
    EXPECT_EQ(stepper->step, 1);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(world.SequenceCount(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A sequence stopped on an exception: the second step broke");
}

}  // namespace
