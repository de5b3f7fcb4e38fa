/*
 * Exercises the engine core by building small worlds, advancing them with World::Step and
 * comparing what happened with exact lists and counts. The components declared here act as
 * instruments: they log their calls, count fixed steps, or start sequences and destroy nodes in
 * the middle of a frame. The expectations rest on one frame order: starts, fixed steps, a second
 * start pass, updates, resumed sequences and, last, the removal of what was marked destroyed. The
 * journals are declared before their world, so they outlive the components that write to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/CachedComponent.h"
#include "engine/scene/Event.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/system/Math.h"

using namespace eng;

namespace {

// Shorter than the fixed step of 0.02 s, so a frame of this length runs either no fixed step or
// one.
constexpr float kFrame = 1.0f / 60.0f;

// Writes every call it gets into a shared journal as "<name>.<call>".
struct Probe : ComponentOf<Probe> {
    // Borrowed from the test. Instantiate copies the pointer with the component, so a copy writes
    // to the same journal under the same label. Null turns the logging off.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    Probe(std::vector<std::string>* j, std::string n) : journal(j), label(std::move(n)) {}
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct FixedCounter : ComponentOf<FixedCounter> {
    int fixed = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Read inside the fixed step, where the test expects 0.02 whatever the length of the frame
        // is.
        fixedDelta = world()->DeltaTime();
    }
};

bool Contains(const std::vector<std::string>& j, const std::string& s) {
    for (auto& x : j)
        if (x == s) return true;
    return false;
}

}  // namespace

// ---- frame order ----

TEST(CoreFrame, FixedStepsPerFrame) {
    struct Case {
        float dt;
        int frames;
        // Must not hold more entries than there are frames, because its length bounds the index
        // into perFrame.
        std::vector<int> firstFrames;  // steps in the first frames
        int total;
    };
    // Time left over carries into the next frame. At 1/60 s the first frame has 0.0167 s, too
    // little for a step of 0.02 s; the second has 0.0333 s, which gives one step and leaves 0.0133
    // s. The rest shrinks by 0.0033 s a frame until the seventh frame has no step again. At 0.05
    // s, 2 steps leave 0.01 s, and the next 0.06 s give 3. In the clamped case 0.3333 s holds 16
    // steps, and the remainder does not add up to a 17th in the next frame.
    const Case cases[] = {
        {1.0f / 60.0f, 60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
        {0.02f, 50, {1, 1, 1, 1}, 50},
        {0.05f, 10, {2, 3, 2, 3}, 25},
        {1.0f, 4, {16, 16, 16, 16}, 64},  // clamped to 0.3333 s of steps
    };
    for (const Case& c : cases) {
        World world;
        auto* counter = world.CreateNode("n")->AddComponent<FixedCounter>();
        std::vector<int> perFrame;
        for (int f = 0; f < c.frames; ++f) {
            int before = counter->fixed;
            world.Step(c.dt);
            perFrame.push_back(counter->fixed - before);
        }
        for (size_t i = 0; i < c.firstFrames.size(); ++i)
            EXPECT_EQ(perFrame[i], c.firstFrames[i]) << "dt " << c.dt << " frame " << i;
        EXPECT_EQ(counter->fixed, c.total) << "dt " << c.dt;
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    }
}

TEST(CoreFrame, StartBeforeFirstUpdateAndLateComponentsNextFrame) {
    std::vector<std::string> j;
    World world;
    Node* n = world.CreateNode("n");
    struct Spawner : ComponentOf<Spawner, Probe> {
        using ComponentOf::ComponentOf;
        bool spawned = false;
        void Update() override {
            Probe::Update();
            // Added in the middle of the update pass: it wakes inside this call, but its Start
            // waits for the next frame, and its first Update waits with it, since no Update may
            // come before Start.
            if (!spawned) node()->AddComponent<Probe>(journal, "late");
            spawned = true;
        }
    };
    n->AddComponent<Spawner>(&j, "a");
    EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"})) << "awake when created";
    j.clear();
    // Exactly one fixed step long, so the lists below hold one FixedUpdate for each component that
    // has started.
    world.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "late.Awake",
                                           "late.OnEnable"}));
    j.clear();
    world.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"late.Start", "a.FixedUpdate", "late.FixedUpdate",
                                           "a.Update", "late.Update"}));
    // A disabled component starts only once it is enabled, and only once.
    j.clear();
    auto* off = n->AddComponent<Probe>(&j, "off");
    // Adding it to an active node has already woken it. Turned off before the next start pass, it
    // is passed over there and has to be picked up by a later one.
    off->SetEnabled(false);
    world.Step(kFrame);
    EXPECT_FALSE(Contains(j, "off.Start"));
    off->SetEnabled(true);
    world.Step(kFrame);
    // Off and on again after its Start has run, to show that enabling does not start it a second
    // time.
    off->SetEnabled(false);
    off->SetEnabled(true);
    world.Step(kFrame);
    int starts = 0;
    for (auto& s : j) starts += s == "off.Start";
    EXPECT_EQ(starts, 1);
}

// Starts run in creation order. A Start that wakes a component created after its own
// starts it in the same pass; one created before it waits for the next pass (the frame's
// second start pass, before the updates), as does nothing that never came alive.
TEST(CoreFrame, StartsWokenByAStartFollowCreationOrder) {
    std::vector<std::string> j;
    World world;
    // The order of creation is what this test depends on: early, waker, late, between, never and,
    // during the waker's Start, made. Moving one of these blocks changes the expected list.
    Node* early = world.CreateNode("early");
    early->SetActive(false);
    auto* earlyProbe = early->AddComponent<Probe>(&j, "early");
    struct Waker : ComponentOf<Waker, Probe> {
        using ComponentOf::ComponentOf;
        Node* wakeEarly = nullptr;
        Node* wakeLate = nullptr;
        void Start() override {
            Probe::Start();
            // Both nodes wake inside the running start pass. The component on early is older than
            // the waker, so the pass is already beyond it; the one on late is newer and still
            // ahead.
            wakeEarly->SetActive(true);
            wakeLate->SetActive(true);
            node()->AddComponent<Probe>(journal, "made");
        }
    };
    auto* waker = world.CreateNode("waker")->AddComponent<Waker>(&j, "waker");
    Node* late = world.CreateNode("late");
    late->SetActive(false);
    late->AddComponent<Probe>(&j, "late");
    auto* between = world.CreateNode("between")->AddComponent<Probe>(&j, "between");
    Node* never = world.CreateNode("never");
    never->SetActive(false);
    never->AddComponent<Probe>(&j, "never");
    waker->wakeEarly = early;
    waker->wakeLate = late;
    (void)earlyProbe;
    (void)between;
    j.clear();
    world.Step(0.01f);  // no fixed step: the two start passes follow each other
    // The first pass goes on from the waker to late, between and made, and early gets its Start in
    // the second. The updates then follow creation order again, with early in front.
    EXPECT_EQ(j, (std::vector<std::string>{
                     "waker.Start", "early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable",
                     "made.Awake", "made.OnEnable", "late.Start", "between.Start", "made.Start",
                     "early.Start", "early.Update", "waker.Update", "late.Update", "between.Update",
                     "made.Update"}));
    // A component woken, put to sleep and woken again before its pass starts once.
    j.clear();
    never->SetActive(true);
    never->SetActive(false);
    never->SetActive(true);
    world.Step(0.01f);
    int starts = 0;
    for (auto& s : j) starts += s == "never.Start";
    EXPECT_EQ(starts, 1);
}

TEST(CoreFrame, AwakeWaitsForEndLoadAndForActivation) {
    std::vector<std::string> j;
    World world;
    world.BeginLoad();
    Node* root = world.CreateNode("root");
    root->AddComponent<Probe>(&j, "root");
    world.BeginLoad();  // nested
    Node* child = root->CreateChild("child");
    child->AddComponent<Probe>(&j, "child");
    world.EndLoad();
    EXPECT_TRUE(j.empty()) << "nothing wakes before the outermost EndLoad";
    world.EndLoad();
    // The root gets both of its calls before the child gets its first one.
    EXPECT_EQ(j, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake",
                                           "child.OnEnable"}));

    // An inactive template: nothing wakes, neither it nor its copies, until activated.
    world.Step(kFrame);
    // Silences the first two probes, which go on updating in this world and would otherwise write
    // into the lists checked below.
    for (Node* n : {root, child}) n->GetComponent<Probe>()->journal = nullptr;
    j.clear();
    Node* tpl = world.CreateNode("tpl");
    tpl->SetActive(false);
    tpl->AddComponent<Probe>(&j, "tpl");
    Node* copy = world.Instantiate(tpl);
    world.Step(kFrame);
    EXPECT_TRUE(j.empty());
    copy->SetActive(true);
    // The label was copied from the template, so "tpl" stands for the copy here. The template
    // itself stays inactive to the end and writes nothing.
    EXPECT_EQ(j, (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable"}));
    world.Step(kFrame);
    EXPECT_EQ(j.back(), "tpl.Update");
    j.clear();
    copy->SetActive(false);
    copy->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"tpl.OnDisable", "tpl.OnEnable"})) << "Awake only once";

    // Deactivated during loading and activated again before EndLoad: wakes at EndLoad.
    j.clear();
    world.BeginLoad();
    Node* flick = world.CreateNode("flick");
    flick->AddComponent<Probe>(&j, "flick");
    // The node is switched off and on while nothing has woken yet, so no OnDisable is expected in
    // the list, just the one pair of calls at EndLoad.
    flick->SetActive(false);
    flick->SetActive(true);
    world.EndLoad();
    EXPECT_EQ(j, (std::vector<std::string>{"flick.Awake", "flick.OnEnable"}));
}

TEST(CoreScene, InstantiateCopiesComponentsAndChildren) {
    World world;
    struct Value : ComponentOf<Value> {
        int v = 0;
        std::string childSeen;
        void Awake() override {
            // The whole copy exists when a copied component wakes.
            Node* c = node()->Find("child/grandchild");
            childSeen = c ? c->name : "";
        }
    };
    Node* tpl = world.CreateNode("tpl");
    tpl->tag = "Cube";
    tpl->layer = 8;
    tpl->localPosition = {1, 2, 3};
    tpl->localScale = {2, 2, 2};
    // This Value wakes as it is added, before the template has children, so its childSeen is
    // empty. The "grandchild" found on the copy further down must therefore come from the copy's
    // own Awake and cannot have been copied.
    tpl->AddComponent<Value>()->v = 42;
    Node* child = tpl->CreateChild("child");
    child->AddComponent<Value>()->v = 7;
    child->CreateChild("grandchild");
    Node* hiddenChild = tpl->CreateChild("hidden");
    hiddenChild->SetActive(false);

    Node* parent = world.CreateNode("parent");
    Node* copy = world.Instantiate(tpl, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tpl);
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_EQ(copy->name, "tpl");
    EXPECT_EQ(copy->tag, "Cube");
    EXPECT_EQ(copy->layer, 8);
    EXPECT_EQ(copy->localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->localScale, glm::vec3(2));
    auto* v = copy->GetComponent<Value>();
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v, tpl->GetComponent<Value>());
    EXPECT_EQ(v->v, 42);
    EXPECT_EQ(v->node(), copy);
    EXPECT_EQ(v->childSeen, "grandchild");
    ASSERT_NE(copy->Find("child"), nullptr);
    EXPECT_NE(copy->Find("child"), child);
    EXPECT_EQ(copy->Find("child")->GetComponent<Value>()->v, 7);
    ASSERT_NE(copy->Find("hidden"), nullptr);
    EXPECT_FALSE(copy->Find("hidden")->ActiveSelf());
    // Editing the copy leaves the template alone.
    v->v = 1;
    EXPECT_EQ(tpl->GetComponent<Value>()->v, 42);
}

// A kept lookup answers what GetComponent answers now: it never hands out a component that
// was removed (whose memory goes at the end of the frame), finds one added later, follows
// the node it is asked about, and a copy of it (a cloned component's) looks again.
TEST(CoreScene, CachedComponentFollowsTheTree) {
    World world;
    struct Target : ComponentOf<Target> {};
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b");
    CachedComponent<Target> cache;
    EXPECT_EQ(cache.Get(a), nullptr);
    EXPECT_EQ(cache.Get(nullptr), nullptr);
    auto* first = a->AddComponent<Target>();
    EXPECT_EQ(cache.Get(a), first);
    EXPECT_EQ(cache.Get(b), nullptr);
    auto* onB = b->AddComponent<Target>();
    EXPECT_EQ(cache.Get(b), onB);
    // The same cache is asked about a, then b, then a again, so an answer kept for one node must
    // not be returned for the other.
    EXPECT_EQ(cache.Get(a), first);

    world.Destroy(first);  // marked: still the node's until the frame ends
    EXPECT_EQ(cache.Get(a), first);
    world.Step(kFrame);
    EXPECT_EQ(cache.Get(a), nullptr);
    auto* second = a->AddComponent<Target>();
    EXPECT_EQ(cache.Get(a), second);
    // Takes the component off its node at once, so the cache has to notice the change without a
    // Step in between.
    world.DestroyImmediate(second);
    EXPECT_EQ(cache.Get(a), nullptr);

    CachedComponent<Target> kept;
    EXPECT_EQ(kept.Get(b), onB);
    // Copied while the original holds an answer for b. Asked about c, which has no Target yet, the
    // copy must return null and not the component its source had found.
    CachedComponent<Target> copy(kept);
    world.DestroyImmediate(b);
    Node* c = world.CreateNode("c");
    EXPECT_EQ(copy.Get(c), nullptr);
    // A handle converted to a base type after its object is gone is empty as well.
    Ref<Target> gone = RefOf(c->AddComponent<Target>());
    world.DestroyImmediate(c);
    world.Step(kFrame);
    const Ref<Component> base = gone;
    EXPECT_EQ(base.Get(), nullptr);
    EXPECT_FALSE(gone);
}

// The shape version moves with the tree version for every change of the nodes and of the
// watched types' components (and types derived from them), and stands for the others'.
TEST(CoreScene, ShapeVersionCountsNodesAndWatchedComponentsOnly) {
    World world;
    struct Watched : ComponentOf<Watched> {};
    struct Derived : ComponentOf<Derived, Watched> {};
    struct Other : ComponentOf<Other> {};
    world.WatchShapeOf(detail::ComponentTypeId<Watched>());
    Node* root = world.CreateNode("root");
    Node* child = root->CreateChild("child");
    Node* aside = world.CreateNode("aside");
    struct Seen {
        uint64_t tree, shape, rootSubtree, rootShape, childShape, asideShape;
    };
    auto seen = [&] {
        return Seen{world.TreeVersion(),          world.ShapeVersion(),
                    root->SubtreeVersion(),       root->ShapeSubtreeVersion(),
                    child->ShapeSubtreeVersion(), aside->ShapeSubtreeVersion()};
    };
    // Each change on the child, and whether the shape (of the child and its root) moves.
    const std::vector<std::pair<std::function<void()>, bool>> changes = {
        {[&] { child->AddComponent<Other>(); }, false},
        {[&] { child->GetComponent<Other>()->SetEnabled(false); }, false},
        {[&] { world.Destroy(child->GetComponent<Other>()); }, false},
        {[&] { world.Step(kFrame); }, false},  // the marked one goes
        {[&] { child->AddComponent<Watched>(); }, true},
        {[&] { child->GetComponent<Watched>()->SetEnabled(false); }, true},
        {[&] { world.DestroyImmediate(child->GetComponent<Watched>()); }, true},
        {[&] { child->AddComponent<Derived>(); }, true},
        {[&] { world.Destroy(child->GetComponent<Derived>()); }, true},
        {[&] { child->SetActive(false); }, true},
        {[&] { child->CreateChild("grandchild"); }, true},
        {[&] { child->SetSiblingIndex(0); }, true},
    };
    // The rows build on one another and must stay in order: the second and third use the Other
    // that the first added, and the fourth is the Step that takes it away. For Derived the shape
    // has to move as soon as the component is marked, with no Step after it. SetSiblingIndex(0)
    // counts as a change although child is root's sole child and so already at 0.
    for (size_t i = 0; i < changes.size(); ++i) {
        const Seen before = seen();
        changes[i].first();
        const Seen after = seen();
        const bool moved = changes[i].second;
        EXPECT_GT(after.tree, before.tree) << i;
        EXPECT_NE(after.rootSubtree, before.rootSubtree) << i;
        EXPECT_EQ(after.shape != before.shape, moved) << i;
        // The change is made on child, but root is its parent, so the subtree version of root has
        // to move along with it.
        EXPECT_EQ(after.rootShape != before.rootShape, moved) << i;
        EXPECT_EQ(after.childShape != before.childShape, moved) << i;
        // The node aside is neither above nor below child, so none of these rows may touch its
        // version.
        EXPECT_EQ(after.asideShape, before.asideShape) << i;
    }
    // Moved under another parent: the subtree it leaves and the one it joins both change.
    const Seen before = seen();
    child->SetParent(aside);
    EXPECT_NE(root->ShapeSubtreeVersion(), before.rootShape);
    EXPECT_NE(aside->ShapeSubtreeVersion(), before.asideShape);
}

TEST(CoreScene, DestroyTakesEffectAtTheEndOfTheFrame) {
    std::vector<std::string> j;
    World world;
    Node* victim = world.CreateNode("victim");
    victim->AddComponent<Probe>(&j, "victim");
    victim->CreateChild("kid")->AddComponent<Probe>(&j, "kid");
    Ref<Node> victimRef = victim->ref();
    Ref<Node> kidRef = victim->Find("kid")->ref();
    struct Killer : ComponentOf<Killer> {
        Node* target = nullptr;
        bool seenAfter = false;
        void Update() override {
            if (!target) return;
            Ref<Node> r = target->ref();
            world()->Destroy(target);
            seenAfter = r.Get() == target && target->IsDestroyed() && target->ChildCount() == 1;
            // Cleared so that later updates do not reach for a node that is gone once this frame
            // ends.
            target = nullptr;
        }
    };
    auto* killer = world.CreateNode("killer")->AddComponent<Killer>();
    world.Step(kFrame);  // everything starts
    j.clear();
    killer->target = victim;
    world.Step(kFrame);
    EXPECT_TRUE(killer->seenAfter) << "still there, marked, during the frame";
    // Whether a fixed step falls into this frame depends on the time left over from earlier ones,
    // so those entries are dropped and the rest is compared exactly.
    std::erase_if(j,
                  [](const std::string& s) { return s.find("FixedUpdate") != std::string::npos; });
    // The victim's Update ran before the killer's (creation order); after the Destroy call
    // it gets no calls but the teardown.
    EXPECT_EQ(j, (std::vector<std::string>{"victim.Update", "kid.Update", "victim.OnDisable",
                                           "kid.OnDisable", "victim.OnDestroy", "kid.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(victimRef.Get(), nullptr);
    EXPECT_EQ(kidRef.Get(), nullptr);
    EXPECT_EQ(world.Find("victim"), nullptr);

    // Destroying a component alone keeps its node.
    Node* keep = world.CreateNode("keep");
    auto* p = keep->AddComponent<Probe>(&j, "p");
    Ref<Probe> pRef = RefOf(p);
    world.Destroy(p);
    EXPECT_TRUE(pRef) << "until the end of the frame";
    world.Step(kFrame);
    EXPECT_FALSE(pRef);
    EXPECT_EQ(keep->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(world.Find("keep"), keep);
}

// ---- sequences ----

namespace {
struct SeqHost : ComponentOf<SeqHost> {
    std::vector<int64_t> resumedAt;  // frame numbers
    double wait = 0;
    bool startInUpdate = false;
    int64_t startedAt = -1;
    // A member coroutine keeps just the this pointer, so a resume reaches resumedAt and world()
    // through the component, which has to be alive at that moment. The seconds are a parameter and
    // are copied into the coroutine's frame.
    Sequence Run(double seconds) {
        co_await Wait(seconds);
        resumedAt.push_back(world()->FrameCount());
        co_await NextFrame();
        resumedAt.push_back(world()->FrameCount());
    }
    void Update() override {
        if (!startInUpdate) return;
        // Cleared before the start, so that one request gives one sequence.
        startInUpdate = false;
        startedAt = world()->FrameCount();
        StartSequence(Run(wait));
    }
};
}  // namespace

TEST(CoreSequence, ResumeTiming) {
    struct Case {
        double wait;
        int64_t framesAfter;
    };
    // A wait ends in the first frame by which its time has passed, but not in the frame it began.
    // At 60 frames per second 0.15 s is 9 frames, 0.02 s is 1.2 frames and so takes 2, and a wait
    // of 0 still takes 1.
    const Case cases[] = {{0.15, 9}, {0.0, 1}, {0.02, 2}, {1.0 / 60.0, 1}, {0.5, 30}};
    for (const Case& c : cases) {
        World world;
        auto* host = world.CreateNode("host")->AddComponent<SeqHost>();
        world.Step(kFrame);
        host->wait = c.wait;
        host->startInUpdate = true;
        // The longest case needs 32 of these frames: one that starts the sequence, 30 of waiting
        // and one more for NextFrame.
        for (int i = 0; i < 40; ++i) world.Step(kFrame);
        ASSERT_EQ(host->resumedAt.size(), 2u) << "wait " << c.wait;
        EXPECT_EQ(host->resumedAt[0] - host->startedAt, c.framesAfter) << "wait " << c.wait;
        EXPECT_EQ(host->resumedAt[1] - host->resumedAt[0], 1) << "NextFrame after wait " << c.wait;
    }
}

TEST(CoreSequence, FirstStepRunsAtOnce) {
    World world;
    auto* host = world.CreateNode("host")->AddComponent<SeqHost>();
    int steps = 0;
    struct Local {
        // The pointer is a parameter, which is copied into the coroutine's frame. The captures of
        // a coroutine lambda would stay in the closure object and be lost if that ended before the
        // resume.
        static Sequence Count(int* n) {
            ++*n;
            co_await NextFrame();
            ++*n;
        }
    };
    host->StartSequence(Local::Count(&steps));
    EXPECT_EQ(steps, 1);
    world.Step(kFrame);
    EXPECT_EQ(steps, 2);
    // The second step ran off the end of the body, and a finished sequence is no longer counted.
    EXPECT_EQ(world.SequenceCount(), 0u);
}

namespace {
// Counts how often it is resumed and has no end of its own, so it shows whether its owner's end
// stops it. The coroutine's frame holds a share of the counter, which therefore stays valid
// whether the test or the sequence ends first.
Sequence Ticks(std::shared_ptr<int> count) {
    for (;;) {
        co_await NextFrame();
        ++*count;
    }
}
}  // namespace

namespace {
// The count goes up before the wait, so a throw at step n leaves it at n. With step 0 the throw
// comes before the first co_await and thus during StartSequence. With step 2 the count is 1 after
// the start and 2 after the first frame, and the second frame throws.
Sequence ThrowsAt(int step, std::shared_ptr<int> reached) {
    for (int i = 0;; ++i) {
        if (i == step) throw std::runtime_error("step " + std::to_string(i));
        ++*reached;
        co_await NextFrame();
    }
}
}  // namespace

// A sequence that throws stops there, with the error logged; the frame and the other
// sequences go on. Thrown in the first step it stops inside StartSequence.
TEST(CoreSequence, AThrowStopsOnlyThatSequence) {
    for (int step : {0, 2}) {
        World world;
        std::vector<std::string> errors;
        // The sink refers to the local errors vector, so it has to be removed before that goes out
        // of scope. This is done ahead of the ASSERT below, which returns from the test when it
        // fails.
        const int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
            if (level == LogLevel::Error) errors.push_back(text);
        });
        auto* host = world.CreateNode("host")->AddComponent<Component>();
        auto thrower = std::make_shared<int>(0), ticks = std::make_shared<int>(0);
        host->StartSequence(Ticks(ticks));
        host->StartSequence(ThrowsAt(step, thrower));
        for (int i = 0; i < 5; ++i) world.Step(kFrame);
        Log::RemoveSink(sink);
        EXPECT_EQ(*thrower, step) << "step " << step;
        EXPECT_EQ(*ticks, 5) << "step " << step;
        EXPECT_EQ(world.SequenceCount(), 1u) << "step " << step;
        ASSERT_EQ(errors.size(), 1u) << "step " << step;
        EXPECT_EQ(errors[0], "A sequence stopped on an exception: step " + std::to_string(step));
    }
}

TEST(CoreSequence, DroppedWithItsOwner) {
    enum class Kill { Component, Node, NodeImmediate, Parent };
    for (Kill k : {Kill::Component, Kill::Node, Kill::NodeImmediate, Kill::Parent}) {
        World world;
        auto byComponent = std::make_shared<int>(0), byNode = std::make_shared<int>(0);
        Node* parent = world.CreateNode("parent");
        Node* host = parent->CreateChild("host");
        Component* c = host->AddComponent<Component>();
        // One sequence belongs to the component and one to its node, so that the two owners can be
        // told apart. When just the component is destroyed, the node's sequence runs on for the 5
        // later frames and reaches 3 + 5 = 8.
        c->StartSequence(Ticks(byComponent));
        host->StartSequence(Ticks(byNode));
        for (int i = 0; i < 3; ++i) world.Step(kFrame);
        ASSERT_EQ(*byComponent, 3) << "started between frames, resumed in each of them";
        ASSERT_EQ(*byNode, 3);
        switch (k) {
            case Kill::Component:
                world.Destroy(c);
                break;
            case Kill::Node:
                world.Destroy(host);
                break;
            case Kill::NodeImmediate:
                world.DestroyImmediate(host);
                break;
            case Kill::Parent:
                world.Destroy(parent);
                break;
        }
        // In the three cases that use Destroy the owner is merely marked at this point, yet the
        // counts expect no resume in the frame that removes it.
        for (int i = 0; i < 5; ++i) world.Step(kFrame);
        EXPECT_EQ(*byComponent, 3) << int(k);
        EXPECT_EQ(*byNode, k == Kill::Component ? 8 : 3) << int(k);
        EXPECT_EQ(world.SequenceCount(), k == Kill::Component ? 1u : 0u) << int(k);
    }
}

TEST(CoreSequence, NeverResumesAfterItsOwnerIsDestroyed) {
    // The sequence writes into storage that outlives its owner.
    struct Waiter : ComponentOf<Waiter> {
        std::shared_ptr<std::vector<int64_t>> out = std::make_shared<std::vector<int64_t>>();
        bool begin = false;
        // Static, with its storage and world passed in, so that a resume after the owner's end
        // would show up as an entry in out and would not touch the destroyed component.
        static Sequence Run(std::shared_ptr<std::vector<int64_t>> out, World* w) {
            co_await Wait(0.1);
            out->push_back(w->FrameCount());
        }
        void Update() override {
            if (begin) StartSequence(Run(out, world()));
            begin = false;
        }
    };
    // Destroys its target in its Update, which runs before the frame's sequences.
    struct Killer : ComponentOf<Killer> {
        Node* target = nullptr;
        int64_t atFrame = -1;
        void Update() override {
            // The frame number matches in a single frame, so target is not used again once the
            // node is gone.
            if (target && world()->FrameCount() == atFrame) world()->Destroy(target);
        }
    };
    auto run = [](int64_t killOffset, int64_t* startFrame) {
        World world;
        Node* n = world.CreateNode("waiter");
        auto* wtr = n->AddComponent<Waiter>();
        // Taken now, because the component may be destroyed before the result is read.
        auto out = wtr->out;
        auto* killer = world.CreateNode("killer")->AddComponent<Killer>();
        world.Step(kFrame);
        *startFrame = world.FrameCount();
        // Between steps FrameCount already gives the number of the coming one, in which the waiter
        // starts its sequence. The kill offset and the resume offset therefore count from the same
        // frame.
        wtr->begin = true;
        killer->target = n;
        // A negative offset means that nothing is killed, since no frame has the number -1.
        killer->atFrame = killOffset < 0 ? -1 : *startFrame + killOffset;
        // These steps cover the offsets 0 to 11, which is beyond the latest kill at 7.
        for (int i = 0; i < 12; ++i) world.Step(kFrame);
        return *out;
    };
    int64_t start = 0;
    // This run without a kill measures when the wait ends, and the others are placed around it at
    // offsets 5, 6 and 7. At 6 the killer's Update comes before the frame's sequences, so the wait
    // loses its owner just before it would end. At 7 the entry has already been written.
    std::vector<int64_t> control = run(-1, &start);
    ASSERT_EQ(control.size(), 1u);
    const int64_t resumeOffset = control[0] - start;
    EXPECT_EQ(resumeOffset, 6) << "0.1 s at 60 frames per second";
    EXPECT_TRUE(run(resumeOffset - 1, &start).empty()) << "destroyed the frame before";
    EXPECT_TRUE(run(resumeOffset, &start).empty()) << "destroyed in the frame its wait ends";
    EXPECT_EQ(run(resumeOffset + 1, &start).size(), 1u) << "destroyed after it finished";
}

// ---- events ----

TEST(CoreEvent, OrderAndRemovalDuringInvoke) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Invoke(1);  // no listeners: nothing happens
    // Declared ahead of the listeners, which capture them by reference: Add returns an id after
    // its lambda has been made, so a captured copy would still be 0.
    Event<int>::Id selfId = 0, laterId = 0;
    e.Add([&](int v) { calls.push_back("first" + std::to_string(v)); });
    selfId = e.Add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        e.Remove(selfId);
    });
    e.Add([&](int v) {
        calls.push_back("remover" + std::to_string(v));
        // The later listener has not had its turn in this pass and must be skipped at once,
        // whereas the one added next waits for the following Invoke. In the second Invoke this id
        // is already gone, and removing it again changes nothing.
        e.Remove(laterId);
        e.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    laterId = e.Add([&](int v) { calls.push_back("later" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("last" + std::to_string(v)); });

    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "self1", "remover1", "last1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "remover2", "last2", "added2"}));
    // The second Invoke calls the listener added by the first and adds another one, which leaves
    // first, remover, last and two of added.
    EXPECT_EQ(e.Count(), 5u);
    e.Clear();
    calls.clear();
    e.Invoke(3);
    EXPECT_TRUE(calls.empty());
}

// ---- rotations ----

TEST(CoreMath, EulerKnownAngles) {
    auto turn = [](glm::vec3 e, glm::vec3 v) { return math::Euler(e) * v; };
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(turn({0, 90, 0}, {0, 0, 1}), {1, 0, 0})) << "yaw turns forward to right";
    EXPECT_TRUE(near(turn({90, 0, 0}, {0, 0, 1}), {0, -1, 0})) << "pitch turns forward down";
    EXPECT_TRUE(near(turn({0, 0, 90}, {1, 0, 0}), {0, 1, 0})) << "roll turns right to up";
    // z first, then x, then y.
    glm::quat q = math::Euler(30, 40, 50);
    // A product of quaternions applies its rightmost factor first, so the turn about z stands last
    // here.
    glm::quat composed = math::AngleAxis(40, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) *
                         math::AngleAxis(50, {0, 0, 1});
    EXPECT_NEAR(math::Angle(q, composed), 0.0f, 1e-3f);
    EXPECT_TRUE(near(math::ToEuler(q), {30, 40, 50}));

    struct Wrap {
        glm::vec3 in, out;
    };
    // Angles are expected back between 0 and 360, with 360 itself left out: -10 + 360 = 350, and
    // 450 - 360 = 90.
    const Wrap wraps[] = {
        {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}}, {{0, 360, 0}, {0, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}}, {{0, 450, 0}, {0, 90, 0}},  {{-30, -60, -90}, {330, 300, 270}},
    };
    for (const Wrap& w : wraps) {
        glm::vec3 e = math::ToEuler(math::Euler(w.in));
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(e[a], 0.0f);
            EXPECT_LT(e[a], 360.0f);
            // The difference is taken around the circle. If 359.9999 comes back for an expected 0,
            // d is 359.9999 but 360 - d is 0.0001, which is within the tolerance.
            float d = std::fabs(e[a] - w.out[a]);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << w.in.x << "," << w.in.y << "," << w.in.z;
        }
    }
}

TEST(CoreMath, EulerRoundTripOfAllRightAngleOrientations) {
    // Every product of quarter turns: the 24 rotations of a cube.
    std::vector<glm::quat> found;
    // q and -q are the same rotation, hence the absolute value. Two different rotations of a cube
    // are at least 90 degrees apart, which puts the dot product at cos 45, about 0.707, or lower
    // and far from the limit.
    auto known = [&](const glm::quat& q) {
        for (auto& f : found)
            if (std::fabs(glm::dot(f, q)) > 0.9999f) return true;
        return false;
    };
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) {
                glm::quat q = math::Euler(90.0f * x, 90.0f * y, 90.0f * z);
                if (!known(q)) found.push_back(q);
            }
    // The loops try 4 * 4 * 4 = 64 triples of angles, but many of them give the same rotation.
    // With x at 90, for example, the turns about y and z share one axis, so raising both by 90
    // changes nothing.
    ASSERT_EQ(found.size(), 24u);
    for (const glm::quat& q : found) {
        glm::vec3 e = math::ToEuler(q);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(e[a], 0.0f);
            EXPECT_LT(e[a], 360.0f);
        }
        // Rotations are compared here and not angles, since the triple that comes back need not be
        // the one that went in.
        glm::quat back = math::Euler(e);
        EXPECT_GT(std::fabs(glm::dot(back, q)), 1.0f - 1e-5f)
            << "euler " << e.x << "," << e.y << "," << e.z;
        // The angles come back as whole quarter turns.
        for (int a = 0; a < 3; ++a) {
            // Adding half a degree lets values just under a multiple of 90 pass as well: 89.9
            // becomes 90.4 with a rest of 0.4, and 90.2 leaves 0.7, but 45 leaves 45.5 and fails.
            float r = std::fmod(e[a] + 0.5f, 90.0f);
            EXPECT_LT(r, 1.0f) << e[a];
        }
    }
}
