// Events as components use them: copies that listen to nothing, subscription handles that
// end with their holder, and callbacks bound to an object that may be gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Bound.h"
#include "engine/scene/Event.h"
#include "engine/scene/Subscription.h"
#include "engine/scene/World.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Journal = std::vector<std::string>;

// A component that raises an event and one that listens to it through a handle, the way the
// game's screens follow the controller.
struct Speaker : ComponentOf<Speaker> {
    Event<int> Said;
};

struct Listener : ComponentOf<Listener> {
    Journal* journal = nullptr;
    std::string name;
    Subscription subscription;
    void Hear(int v) { journal->push_back(name + std::to_string(v)); }
    void Follow(Speaker& s) { subscription = s.Said.Subscribe(Bind(this, &Listener::Hear)); }
};

}  // namespace

TEST(EventCopy, ACopyListensToNothingAndLeavesTheOriginalAlone) {
    Journal calls;
    Event<int> original;
    original.Add([&](int v) { calls.push_back("added" + std::to_string(v)); });
    Subscription held =
        original.Subscribe([&](int v) { calls.push_back("held" + std::to_string(v)); });

    Event<int> copy(original);
    EXPECT_TRUE(copy.Empty());
    copy.Invoke(1);
    EXPECT_TRUE(calls.empty());

    // The copy's own listeners stay its own.
    Subscription onCopy =
        copy.Subscribe([&](int v) { calls.push_back("copy" + std::to_string(v)); });
    original.Invoke(2);
    copy.Invoke(3);
    EXPECT_EQ(calls, (Journal{"added2", "held2", "copy3"}));
    EXPECT_EQ(original.Count(), 2u);

    // A copy of a handle is empty too: it neither holds nor ends the original's listener.
    Subscription copied(held);
    EXPECT_TRUE(held.Active());
    EXPECT_FALSE(copied.Active());
    copied.Reset();
    EXPECT_TRUE(held.Active());
}

TEST(EventCopy, ACloneOfAComponentIsHeardByNoOneAndHearsNothing) {
    World world;
    Journal calls;
    Node* speakerNode = world.CreateNode("Speaker");
    auto* speaker = speakerNode->AddComponent<Speaker>();
    Node* listenerNode = world.CreateNode("Listener");
    auto* listener = listenerNode->AddComponent<Listener>();
    listener->journal = &calls;
    listener->name = "original";
    listener->Follow(*speaker);
    speaker->Said.Add([&](int v) { calls.push_back("plain" + std::to_string(v)); });

    auto* speakerCopy = world.Instantiate(speakerNode)->GetComponent<Speaker>();
    auto* listenerCopy = world.Instantiate(listenerNode)->GetComponent<Listener>();
    ASSERT_NE(speakerCopy, nullptr);
    ASSERT_NE(listenerCopy, nullptr);
    EXPECT_TRUE(speakerCopy->Said.Empty());
    EXPECT_FALSE(listenerCopy->subscription.Active());
    EXPECT_TRUE(listener->subscription.Active());

    speakerCopy->Said.Invoke(1);
    speaker->Said.Invoke(2);
    EXPECT_EQ(calls, (Journal{"original2", "plain2"}));

    // The clone subscribes for itself, and is then called as itself.
    listenerCopy->name = "copy";
    listenerCopy->Follow(*speaker);
    calls.clear();
    speaker->Said.Invoke(3);
    EXPECT_EQ(calls, (Journal{"original3", "plain3", "copy3"}));
}

// Each case ends or keeps one listener ("b" of a, b, c) by some road and says what the next
// two calls of the event reach.
TEST(EventSubscription, EndsWithItsHandleByEveryRoad) {
    struct Case {
        const char* name;
        // Runs between subscribing and the first call; `b` is b's handle.
        std::function<void(Event<int>&, Subscription& b, Subscription& spare)> act;
        Journal expected;
        bool bActive;
    };
    const std::vector<Case> cases = {
        {"kept",
         [](Event<int>&, Subscription&, Subscription&) {},
         {"a1", "b1", "c1", "a2", "b2", "c2"},
         true},
        {"reset",
         [](Event<int>&, Subscription& b, Subscription&) { b.Reset(); },
         {"a1", "c1", "a2", "c2"},
         false},
        {"destroyed",
         [](Event<int>&, Subscription& b, Subscription&) {
             auto gone = std::make_unique<Subscription>(std::move(b));
             gone.reset();
         },
         {"a1", "c1", "a2", "c2"},
         false},
        {"moved on: the new holder keeps it",
         [](Event<int>&, Subscription& b, Subscription& spare) { spare = std::move(b); },
         {"a1", "b1", "c1", "a2", "b2", "c2"},
         false},
        {"assigned over: the old listener ends",
         [](Event<int>& e, Subscription& b, Subscription&) { b = e.Subscribe([](int) {}); },
         {"a1", "c1", "a2", "c2"},
         true},
        {"removed by the event's Clear",
         [](Event<int>& e, Subscription&, Subscription&) { e.Clear(); },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal calls;
        Event<int> e;
        auto note = [&](const char* who) {
            return [&calls, who](int v) { calls.push_back(who + std::to_string(v)); };
        };
        Subscription a = e.Subscribe(note("a"));
        Subscription b = e.Subscribe(note("b"));
        Subscription cc = e.Subscribe(note("c"));
        Subscription spare;
        c.act(e, b, spare);
        e.Invoke(1);
        e.Invoke(2);
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(b.Active(), c.bActive);
    }
}

TEST(EventSubscription, AHandleOutlivingItsEventDoesNothing) {
    Journal calls;
    Subscription outlives;
    Subscription moved;
    {
        Event<int> e;
        outlives = e.Subscribe([&](int v) { calls.push_back(std::to_string(v)); });
        moved = e.Subscribe([&](int v) { calls.push_back("m" + std::to_string(v)); });
        e.Invoke(1);
        EXPECT_TRUE(outlives.Active());
    }
    EXPECT_FALSE(outlives.Active());
    outlives.Reset();                      // the list is gone: nothing to touch
    Subscription later(std::move(moved));  // nor when handed on and dropped
    later.Reset();
    EXPECT_EQ(calls, (Journal{"1", "m1"}));

    // The same with a component's event and a listener component: the speaker goes first.
    World world;
    auto* speaker = world.CreateNode("Speaker")->AddComponent<Speaker>();
    auto* listener = world.CreateNode("Listener")->AddComponent<Listener>();
    listener->journal = &calls;
    listener->name = "l";
    listener->Follow(*speaker);
    world.DestroyImmediate(speaker->node());
    world.Step(kFrame);  // the speaker's memory goes at the end of the frame
    EXPECT_FALSE(listener->subscription.Active());
    world.DestroyImmediate(listener->node());  // its handle ends against a freed event
    world.Step(kFrame);
}

TEST(EventSubscription, EndingListenersDuringACallIsSafe) {
    World world;
    Journal calls;
    Speaker* speaker = world.CreateNode("Speaker")->AddComponent<Speaker>();
    std::vector<Listener*> listeners;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* l = world.CreateNode(name)->AddComponent<Listener>();
        l->journal = &calls;
        l->name = name;
        listeners.push_back(l);
    }
    listeners[0]->Follow(*speaker);
    // b ends its own listening and destroys c at once (with its handle); a listener added
    // during the call first hears the next one.
    Subscription bSelf;
    Subscription added;
    bSelf = speaker->Said.Subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        bSelf.Reset();
        if (listeners[2]) world.DestroyImmediate(listeners[2]->node());
        listeners[2] = nullptr;
        added = speaker->Said.Subscribe([&](int w) { calls.push_back("new" + std::to_string(w)); });
    });
    listeners[2]->Follow(*speaker);
    listeners[3]->Follow(*speaker);

    speaker->Said.Invoke(1);
    EXPECT_EQ(calls, (Journal{"a1", "b1", "d1"}));
    calls.clear();
    speaker->Said.Invoke(2);
    EXPECT_EQ(calls, (Journal{"a2", "d2", "new2"}));
    world.Step(kFrame);  // c's memory, and with it c's handle, goes at the end of the frame
    EXPECT_EQ(speaker->Said.Count(), 3u);
}

TEST(EventSubscription, AListenerMayDestroyTheEventAtOnce) {
    Journal calls;
    auto owned = std::make_unique<Event<int>>();
    owned->Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        owned.reset();  // say, the owner destroyed on the spot
    });
    Subscription last =
        owned->Subscribe([&](int v) { calls.push_back("last" + std::to_string(v)); });
    owned->Invoke(1);
    // The call in progress finishes on the list it began with, which then goes.
    EXPECT_EQ(calls, (Journal{"first1", "last1"}));
    EXPECT_EQ(owned, nullptr);
    EXPECT_FALSE(last.Active());
}

TEST(EventBind, ABoundCallbackRunsOnlyWhileItsObjectLives) {
    struct Counter : ComponentOf<Counter> {
        std::vector<int> got;
        void Take(int v) { got.push_back(v); }
    };
    struct Case {
        const char* name;
        // Ends the counter's life (or not) between the first and the second call.
        std::function<void(std::unique_ptr<World>&, Counter*)> end;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"alive", [](std::unique_ptr<World>&, Counter*) {}, {1, 2}},
        {"destroyed at once",
         [](std::unique_ptr<World>& w, Counter* c) { w->DestroyImmediate(c); },
         {1}},
        {"destroyed with its node at the end of the frame",
         [](std::unique_ptr<World>& w, Counter* c) {
             w->Destroy(c->node());
             w->Step(kFrame);
         },
         {1}},
        {"world gone", [](std::unique_ptr<World>& w, Counter*) { w.reset(); }, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<World>();
        auto* counter = world->CreateNode("Counter")->AddComponent<Counter>();
        std::vector<int> seen;  // what the counter held when last looked at
        Event<int> e;
        e.Add(Bind(counter, &Counter::Take));
        e.Add(Bind(counter, [&seen](Counter& self, int v) {
            self.Take(v * 10);
            seen = self.got;
        }));
        e.Invoke(1);
        c.end(world, counter);
        e.Invoke(2);
        std::vector<int> expected;
        for (int v : c.expected) {
            expected.push_back(v);
            expected.push_back(v * 10);
        }
        EXPECT_EQ(seen, expected);
    }

    // An object that never joined a world binds to nothing.
    Counter loose;
    auto call = Bind(&loose, &Counter::Take);
    call(5);
    EXPECT_TRUE(loose.got.empty());
}
