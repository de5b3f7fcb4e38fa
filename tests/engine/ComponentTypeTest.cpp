#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace eng;

namespace {

// A small hierarchy: Shape <- Round <- Ball, Shape <- Box, and Marker on its own. Each knows
// its name, so a lookup that hands back the wrong component shows which one it was.
struct Named : ComponentOf<Named> {
    virtual std::string Name() const { return "named"; }
};
struct Shape : ComponentOf<Shape> {
    virtual std::string Name() const { return "shape"; }
};
struct Round : ComponentOf<Round, Shape> {
    float radius = 1.0f;
    std::string Name() const override { return "round"; }
};
struct Ball : ComponentOf<Ball, Round> {
    std::string Name() const override { return "ball"; }
};
struct Box : ComponentOf<Box, Shape> {
    std::string Name() const override { return "box"; }
};
struct Marker : ComponentOf<Marker> {};

template <class T>
bool Is(Component* c) {
    return c->As<T>() != nullptr;
}

std::shared_ptr<Component> Make(const std::string& type) {
    if (type == "shape") return std::make_shared<Shape>();
    if (type == "round") return std::make_shared<Round>();
    if (type == "ball") return std::make_shared<Ball>();
    if (type == "box") return std::make_shared<Box>();
    return std::make_shared<Marker>();
}

void Add(Node* n, const std::string& type) {
    if (type == "shape") n->AddComponent<Shape>();
    if (type == "round") n->AddComponent<Round>();
    if (type == "ball") n->AddComponent<Ball>();
    if (type == "box") n->AddComponent<Box>();
    if (type == "marker") n->AddComponent<Marker>();
}

}  // namespace

// What each type is asked as: itself, each of its bases up to Component, and nothing else
// (not a sibling, not a subclass, not an unrelated type). The same answers from a
// component on its own (not attached), from one found on a node, and from its copy.
TEST(ComponentType, EachTypeIsItselfAndItsBasesOnly) {
    struct Row {
        const char* type;
        bool shape, round, ball, box, marker;
    };
    const Row rows[] = {
        {"shape", true, false, false, false, false},  {"round", true, true, false, false, false},
        {"ball", true, true, true, false, false},     {"box", true, false, false, true, false},
        {"marker", false, false, false, false, true},
    };
    World world;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        auto check = [&](Component* c) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(Is<Component>(c));
            EXPECT_EQ(Is<Shape>(c), row.shape);
            EXPECT_EQ(Is<Round>(c), row.round);
            EXPECT_EQ(Is<Ball>(c), row.ball);
            EXPECT_EQ(Is<Box>(c), row.box);
            EXPECT_EQ(Is<Marker>(c), row.marker);
            EXPECT_FALSE(Is<Named>(c));
        };
        auto loose = Make(row.type);
        check(loose.get());

        Node* n = world.CreateNode(row.type);
        Add(n, row.type);
        check(n->GetComponent<Component>());
        EXPECT_EQ(n->GetComponent<Shape>() != nullptr, row.shape);
        EXPECT_EQ(n->GetComponent<Round>() != nullptr, row.round);
        EXPECT_EQ(n->GetComponent<Ball>() != nullptr, row.ball);
        EXPECT_EQ(n->GetComponent<Box>() != nullptr, row.box);
        EXPECT_EQ(n->GetComponent<Marker>() != nullptr, row.marker);

        Node* copy = world.Instantiate(n);
        check(copy->GetComponent<Component>());
        EXPECT_EQ(copy->GetComponent<Component>()->TypeId(),
                  n->GetComponent<Component>()->TypeId());
    }
}

// Looking up a base finds every component of that base, in the node's order, each as the
// object it is; looking up a type the node lacks finds nothing even where a sibling type
// is there.
TEST(ComponentType, LookupsByBaseFindTheRightObjects) {
    World world;
    Node* n = world.CreateNode("n");
    n->AddComponent<Marker>();
    Ball* ball = n->AddComponent<Ball>();
    ball->radius = 3.0f;
    n->AddComponent<Box>();
    n->AddComponent<Round>();

    std::vector<std::string> names;
    for (Shape* s : n->GetComponents<Shape>()) names.push_back(s->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "box", "round"}));

    names.clear();
    for (Round* r : n->GetComponents<Round>()) names.push_back(r->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "round"}));

    EXPECT_EQ(n->GetComponent<Round>(), ball);
    EXPECT_EQ(n->GetComponent<Round>()->radius, 3.0f);
    EXPECT_EQ(n->GetComponent<Shape>()->Name(), "ball");

    Node* parent = world.CreateNode("parent");
    Node* child = world.CreateNode("child", parent);
    child->AddComponent<Box>();
    EXPECT_EQ(parent->GetComponentInChildren<Ball>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Shape>()->Name(), "box");
    EXPECT_EQ(child->GetComponentInParent<Box>(), child->GetComponent<Box>());
}
