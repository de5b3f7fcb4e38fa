// The block's shadow and the title's letters keep what they worked out while nothing they
// read moves. After each kind of change, one that has kept its results all along must place
// its node exactly as one that works everything out afresh.
#include <cstring>
#include <functional>

#include "MenuFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "ui/BlockShadow.h"
#include "ui/TitleMeshFollow.h"

namespace uitest {

namespace {

// Compares bytes, not values, so 0.0f and -0.0f count as different although == calls them equal,
// and a NaN equals itself. It suits plain types without padding, such as the floats, vectors and
// quaternions used here; padding bytes could differ between equal values.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One step of a test: the name goes into the failure message, and apply makes the change. Steps
// are not undone, so each one builds on those before it.
struct Change {
    const char* what;
    std::function<void()> apply;
};

}  // namespace

class KeptPlacement : public MenuFixture {
  protected:
    // The shadow's node and disc as the kept shadow leaves them, and as a new one does.
    struct Shadow {
        glm::vec3 position;
        float radius, strength;
    };
    // Returns copies, so the values outlast the node, which Fresh destroys before it returns.
    static Shadow Read(eng::Node* n) {
        auto* s = n->GetComponent<eng::ContactShadow>();
        return {n->localPosition, s->radius, s->strength};
    }
    // Works the shadow out with a component that has no earlier results, in the same world and
    // thus from the same block and cubes.
    Shadow Fresh() {
        eng::Node* n = world->CreateNode("FreshShadow");
        // Starts at zero, so a strength above zero in the result can only come from the update.
        n->AddComponent<eng::ContactShadow>()->strength = 0.0f;
        auto* fresh = n->AddComponent<BlockShadow>();
        // The test changes this setting on the kept shadow, so the new one must take it over or
        // the two would differ for that reason alone.
        fresh->Strength = kept->Strength;
        fresh->Update();
        const Shadow out = Read(n);
        // Removed at once, so that no second shadow is left in the world for the next step.
        world->DestroyImmediate(n);
        return out;
    }
    void ExpectShadowAsFresh(const char* what) {
        // Updated by hand: no frame is stepped between changes, so this is the one update that
        // sees the change just made.
        kept->Update();
        const Shadow a = Read(kept->node()), b = Fresh();
        EXPECT_TRUE(SameBits(a.position, b.position))
            << what << ": at " << a.position.x << " " << a.position.y << " " << a.position.z
            << ", afresh " << b.position.x << " " << b.position.y << " " << b.position.z;
        EXPECT_TRUE(SameBits(a.radius, b.radius)) << what << ": " << a.radius << " / " << b.radius;
        EXPECT_TRUE(SameBits(a.strength, b.strength))
            << what << ": " << a.strength << " / " << b.strength;
    }

    // Set by the shadow test once the level is up; Fresh and ExpectShadowAsFresh need it.
    BlockShadow* kept = nullptr;
};

TEST_F(KeptPlacement, TheShadowFollowsEveryChangeOfWhatItReads) {
    StartFromList(1);
    Settle();
    kept = world->FindComponent<BlockShadow>(true);
    ASSERT_NE(kept, nullptr);
    ASSERT_GE(core->cubes.size(), 3u);
    eng::Node* objects = core->ObjectsRoot.Get();
    eng::Node* cubesRoot = core->cubesRoot.Get();
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(cubesRoot, nullptr);
    ASSERT_NE(objects->Parent(), nullptr);
    std::vector<eng::Node*> cubes;
    size_t lastIndex = 0;
    for (size_t i = 0; i < core->cubes.size(); ++i)
        if (eng::Node* c = core->cubes[i].Get()) {
            cubes.push_back(c);
            // The place in the core's list, which may hold empty entries, and not in cubes. With
            // four entries and the second one empty, cubes has 3 nodes but lastIndex is 3.
            lastIndex = i;
        }
    // Counts live nodes, where the earlier check counted entries. With three, the first, middle
    // and last are places 0, 1 and 2, so they are different cubes.
    ASSERT_GE(cubes.size(), 3u);
    eng::Node* first = cubes.front();
    eng::Node* middle = cubes[cubes.size() / 2];
    eng::Node* last = cubes.back();

    // Two updates with nothing changed between them, so the shadow already has results to reuse
    // when the first step comes.
    kept->Update();
    kept->Update();
    // The block must really cast a shadow, or the comparisons could pass on two shadows of
    // strength zero.
    ASSERT_GT(kept->node()->GetComponent<eng::ContactShadow>()->strength, 0.0f);
    // The order matters: the last cube's z is set to zero before its sign is turned, a change that
    // == cannot see. A cube is likewise hidden before it is shown and taken out before it returns.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the block turned",
         [&] {
             objects->Parent()->SetLocalEulerAngles({0, 30, 0});
         }},
        {"the block tilted",
         [&] {
             objects->SetLocalEulerAngles({20, 0, 5});
         }},
        {"the block lifted", [&] { objects->localPosition.y += 0.5f; }},
        {"the cubes' root moved", [&] { cubesRoot->localPosition.x += 0.25f; }},
        {"the cubes' root scaled", [&] { cubesRoot->localScale = glm::vec3(0.5f); }},
        {"the last cube moved", [&] { last->localPosition.x += 1.0f; }},
        {"the first cube turned",
         [&] {
             first->SetLocalEulerAngles({0, 0, 40});
         }},
        {"a cube shrank", [&] { middle->localScale = glm::vec3(0.3f); }},
        {"a cube set at zero", [&] { last->localPosition.z = 0.0f; }},
        {"the zero's sign turned", [&] { last->localPosition.z = -0.0f; }},
        {"a cube hidden", [&] { middle->SetActive(false); }},
        {"the cube shown again", [&] { middle->SetActive(true); }},
        // A cube out of the list and back, the block turned in between: what was worked
        // out for it before stood under the block as it was then.
        {"the last cube left the grid", [&] { core->cubes[lastIndex] = {}; }},
        {"the block turned while it was out",
         [&] {
             // The earlier step left this angle at 30, so 60 is a real turn while the cube is out
             // of the list.
             objects->Parent()->SetLocalEulerAngles({0, 60, 0});
         }},
        {"it came back", [&] { core->cubes[lastIndex] = eng::RefOf(last); }},
        {"a cube under another parent", [&] { first->SetParent(objects); }},
        {"and back", [&] { first->SetParent(cubesRoot); }},
        {"darker", [&] { kept->Strength = 0.5f; }},
        {"nothing again", [] {}},
    };
    for (const Change& c : changes) {
        c.apply();
        ExpectShadowAsFresh(c.what);
    }
}

TEST_F(KeptPlacement, TheTitleFollowsEveryChangeOfWhatItReads) {
    Settle();
    auto* kept = world->FindComponent<TitleMeshFollow>(true);
    ASSERT_NE(kept, nullptr);
    eng::Camera* cam = eng::Camera::Main();
    ASSERT_NE(cam, nullptr);
    eng::Node* letters = kept->node();
    ASSERT_NE(letters->Parent(), nullptr);
    eng::RectTransform* anchor = kept->Anchor.Get();
    ASSERT_NE(anchor, nullptr);

    // Aligned twice before the first step, so that there are results to keep.
    kept->LateAlign();
    kept->LateAlign();
    // Covers the camera, the screen, the anchor, the letters' parent and the component's own
    // settings, one at a time and each on top of the last.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the camera moved", [&] { cam->node()->localPosition.x += 0.5f; }},
        {"the camera turned",
         [&] {
             cam->node()->SetLocalEulerAngles({5, 10, 0});
         }},
        {"the lens widened", [&] { cam->fieldOfView *= 0.8f; }},
        {"the lens shifted",
         [&] {
             cam->lensShift = {0.1f, 0.0f};
         }},
        {"the screen turned", [&] { eng::Screen::SetSize(960, 540); }},
        {"the anchor moved", [&] { anchor->anchoredPosition.y += 30.0f; }},
        {"the letters' holder moved", [&] { letters->Parent()->localPosition.y += 1.0f; }},
        {"the letters' holder turned",
         [&] {
             letters->Parent()->SetLocalEulerAngles({0, 20, 0});
         }},
        {"deeper", [&] { kept->Depth = 9.0f; }},
        {"wider text", [&] { kept->TextWidth *= 1.5f; }},
        {"taller text", [&] { kept->TextHeight *= 1.5f; }},
        {"nothing again", [] {}},
    };
    for (const Change& c : changes) {
        c.apply();
        kept->LateAlign();
        // Copied before the new component runs, because it writes to the same node and would
        // overwrite them.
        const glm::vec3 position = letters->localPosition, scale = letters->localScale;
        const glm::quat rotation = letters->localRotation;
        // A new one, with nothing kept, on the same node.
        auto* fresh = static_cast<TitleMeshFollow*>(letters->CloneComponentFrom(*kept));
        // Moves the letters far away, so that a new component that placed nothing would fail
        // instead of passing on the position left by the kept one.
        letters->localPosition = glm::vec3(100.0f);
        fresh->LateAlign();
        EXPECT_TRUE(SameBits(position, letters->localPosition)) << c.what;
        EXPECT_TRUE(SameBits(scale, letters->localScale)) << c.what;
        EXPECT_TRUE(SameBits(rotation, letters->localRotation)) << c.what;
        // Taken off again, so that the next step starts with the kept component alone.
        world->DestroyImmediate(fresh);
    }
}

}  // namespace uitest
