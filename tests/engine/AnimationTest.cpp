/*
 * Steps small worlds by hand and checks where an Animation has put its node after a known time. A
 * clip maps its progress to a part of the transform; Play applies the start pose, and later
 * World::Step calls move the clip on by their frame time. Much depends on order: whether Play came
 * before or after the player's own Update, and what a finished, stopped or removed clip leaves
 * behind. Plays are also observed through the log and through the static Played event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/scene/Animation.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

using namespace eng;

namespace {

// Six such frames make up the 0.1 s of the Slide clip, so x moves by 1/6 per frame.
constexpr float kFrame = 1.0f / 60.0f;

// The handler keeps `this`, so the destructor has to take it off the static event. Do not copy a
// capture: the copy would share the id, and whichever died first would unregister the handler.
struct PlayedCapture {
    PlayedCapture() {
        id = Animation::Played.Add(
            [this](Node* n, const std::string& clip) { records.push_back(n->name + ":" + clip); });
    }
    ~PlayedCapture() { Animation::Played.Remove(id); }
    int id;
    std::vector<std::string> records;
};

// Slides x from 0 to 1 over 0.1 s.
AnimationClip Slide() {
    AnimationClip c;
    c.duration = 0.1f;
    // Here t is the share of the clip played, not seconds: 0.05 s into the 0.1 s clip gives t =
    // 0.5.
    c.position = [](float t) { return glm::vec3(t, 0, 0); };
    return c;
}

}  // namespace

TEST(Animation, SamplesByElapsedFrameTimeUntilTheEnd) {
    World world;
    Node* n = world.CreateNode("Cube");
    auto* anim = n->AddComponent<Animation>();
    anim->AddClip("Slide", Slide());
    world.Step(kFrame);

    ASSERT_TRUE(anim->Play("Slide"));
    EXPECT_TRUE(anim->IsPlaying("Slide"));
    EXPECT_FLOAT_EQ(n->localPosition.x, 0.0f) << "the start pose is applied at once";
    for (int frame = 1; frame <= 5; ++frame) {
        world.Step(kFrame);
        EXPECT_NEAR(n->localPosition.x, frame / 6.0f, 1e-4f) << "frame " << frame;
        EXPECT_TRUE(anim->IsPlaying());
    }
    // The sixth frame reaches the full 0.1 s: the end pose is applied and playback stops within
    // the same step.
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(n->localPosition.x, 1.0f);
    EXPECT_FALSE(anim->IsPlaying());
    // The clip never yields 7, so a further write by the player would show.
    n->localPosition.x = 7;
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(n->localPosition.x, 7.0f) << "a finished clip leaves the node alone";

    // Play restarts, also midway; a longer frame covers more of the clip.
    anim->Play("Slide");
    world.Step(0.05f);
    EXPECT_NEAR(n->localPosition.x, 0.5f, 1e-4f);
    anim->Play("Slide");
    EXPECT_FLOAT_EQ(n->localPosition.x, 0.0f);
    anim->Stop();
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(n->localPosition.x, 0.0f);
}

TEST(Animation, PlayInsideAFrameStartsCountingNextFrame) {
    World world;
    Node* n = world.CreateNode("Cube");
    auto* anim = n->AddComponent<Animation>();
    anim->AddClip("Slide", Slide());
    // A component created after the player asks it to play during its Update.
    struct Starter : ComponentOf<Starter> {
        Animation* target = nullptr;
        bool done = false;
        void Update() override {
            // Without `done`, Play would restart the clip in every frame and x would stay at 0.
            if (!done) target->Play("Slide");
            done = true;
        }
    };
    auto* s = world.CreateNode("Starter")->AddComponent<Starter>();
    s->target = anim;
    world.Step(kFrame);  // Play happens here, after the player's own Update
    EXPECT_FLOAT_EQ(n->localPosition.x, 0.0f);
    world.Step(kFrame);
    EXPECT_NEAR(n->localPosition.x, 1 / 6.0f, 1e-4f);

    // The other order: the player updates after Play within the same frame.
    Node* m = world.CreateNode("Second");
    struct Starter2 : ComponentOf<Starter2> {
        Animation* target = nullptr;
        void Update() override {
            if (target) target->Play("Slide");
            target = nullptr;
        }
    };
    // Added ahead of the Animation on the same node, so that its Update runs first.
    auto* s2 = m->AddComponent<Starter2>();
    auto* anim2 = m->AddComponent<Animation>();
    anim2->AddClip("Slide", Slide());
    world.Step(kFrame);  // starts both components
    s2->target = anim2;
    world.Step(kFrame);  // Play, then the player's Update in the same frame
    // The player did update after Play in this frame, yet the frame's time is not counted. Both
    // orders therefore show the start pose now and 1/6 one frame later.
    EXPECT_FLOAT_EQ(m->localPosition.x, 0.0f);
    world.Step(kFrame);
    EXPECT_NEAR(m->localPosition.x, 1 / 6.0f, 1e-4f);
}

TEST(Animation, ChannelsLeaveTheRestOfTheTransformAlone) {
    World world;
    Node* n = world.CreateNode("Cube");
    auto* anim = n->AddComponent<Animation>();
    // Turn drives the rotation alone, so a position changed halfway through, after 0.1 of the 0.2
    // s, must survive the second half.
    anim->AddClip("Flip", AnimationClip::Turn(0.2f, {0, 1, 0}, 0, 180));
    anim->AddClip("Matched", AnimationClip::Scale(0.1f, glm::vec3(1), glm::vec3(0)));
    n->localPosition = {1, 2, 3};
    anim->Play("Flip");
    world.Step(0.1f);
    n->localPosition.y = 5;  // moved by someone else meanwhile
    world.Step(0.1f);
    EXPECT_EQ(n->localPosition, glm::vec3(1, 5, 3));
    EXPECT_NEAR(math::Angle(n->localRotation, math::Euler(0, 180, 0)), 0.0f, 0.05f);
    anim->Play("Matched");
    world.Step(0.05f);
    // Halfway from 1 to 0 the scale is 0.5, while the rotation left by the finished Flip stays at
    // 180 degrees.
    EXPECT_NEAR(n->localScale.x, 0.5f, 1e-4f);
    EXPECT_NEAR(math::Angle(n->localRotation, math::Euler(0, 180, 0)), 0.0f, 0.05f);
}

TEST(Animation, UnknownClipLogsAndChangesNothing) {
    World world;
    Node* n = world.CreateNode("Cube");
    auto* anim = n->AddComponent<Animation>();
    anim->AddClip("Slide", Slide());
    anim->Play("Slide");
    world.Step(kFrame);
    const float x = n->localPosition.x;
    // Both captures start after the successful Play, so they see nothing but the failing one.
    LogCapture log;
    PlayedCapture played;
    EXPECT_FALSE(anim->Play("Flip"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines[0].text,
              "The animation state Flip could not be played because it couldn't be found!");
    EXPECT_TRUE(played.records.empty());
    EXPECT_TRUE(anim->IsPlaying("Slide")) << "the running clip goes on";
    EXPECT_FLOAT_EQ(n->localPosition.x, x);
    world.Step(kFrame);
    EXPECT_GT(n->localPosition.x, x);
}

TEST(Animation, PlayedEventAndClonedClips) {
    World world;
    Node* tpl = world.CreateNode("Cube");
    auto* anim = tpl->AddComponent<Animation>();
    anim->AddClip("Slide", Slide());
    anim->Play("Slide");  // the template is playing when cloned
    PlayedCapture played;
    Node* copy = world.Instantiate(tpl);
    auto* copyAnim = copy->GetComponent<Animation>();
    ASSERT_NE(copyAnim, nullptr);
    EXPECT_TRUE(copyAnim->HasClip("Slide"));
    EXPECT_FALSE(copyAnim->IsPlaying()) << "clips are copied, playback is not";
    // Records take the node's name at the moment of playing, so the rename tells copy and template
    // apart.
    copy->name = "Copy";
    copyAnim->Play("Slide");
    anim->Play("Slide");
    EXPECT_EQ(played.records, (std::vector<std::string>{"Copy:Slide", "Cube:Slide"}));
    // The copies are independent (they share their clips only until one changes them).
    copyAnim->AddClip("Grow", AnimationClip::Scale(0.5f, glm::vec3(0), glm::vec3(1)));
    EXPECT_FALSE(anim->HasClip("Grow"));
    // Removing the clip being played also ends playback. The copy keeps its own set, Slide and
    // Grow, hence the counts 2 and 0.
    anim->RemoveClip("Slide");
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_TRUE(copyAnim->HasClip("Slide"));
    EXPECT_EQ(copyAnim->ClipCount(), 2u);
    EXPECT_EQ(anim->ClipCount(), 0u);
}
