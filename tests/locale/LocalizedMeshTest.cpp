/*
 * Exercises a component that copies a mesh out of a hidden store node and places it beneath its
 * own node. The store child is looked up as the text key plus a language suffix, so "title" in
 * English finds title_en, and the copy is shifted sideways according to the alignment. A replaced
 * copy lingers until the world steps, so tests step before they count children. Failed lookups are
 * checked through the captured log.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "locale/QorLocalizedMesh.h"
#include "mesh/MeshTestUtil.h"

using meshtest::Near;
using Align = QorLocalizedMesh::AlignmentEnum;

namespace {

struct LocalizedMesh : ::testing::Test {
    eng::World world;
    eng::Node* store = world.CreateNode("store");
    eng::Node* title = world.CreateNode("title");
    QorLocalizedMesh* lm = title->AddComponent<QorLocalizedMesh>();

    LocalizedMesh() {
        store->SetActive(false);
        AddText("title_en", 4);
        AddText("title_zh-Hans", 2);
        AddText("title_zh-Hant", 3);
        world.CreateNode("bare_en", store);  // no mesh holder
        lm->LocalizationMeshStore = store->ref();
        lm->TextKey = "title";
    }
    // The triangle is centred on x = 0, so a width of 4 spans -2 to 2. The bounds are derived from
    // the vertices and have to be recalculated after them.
    void AddText(const std::string& name, float width) {
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->vertices = {{-width / 2, 0, 0}, {width / 2, 0, 0}, {0, 1, 0}};
        mesh->triangles = {0, 1, 2};
        mesh->RecalculateBounds();
        eng::Node* t = world.CreateNode(name, store);
        t->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        t->AddComponent<eng::MeshRenderer>();
    }
    // A replaced copy stays in the child list until the next step, so destroyed children are
    // skipped here.
    std::vector<eng::Node*> Placed() const {
        std::vector<eng::Node*> out;
        for (auto& c : title->Children())
            if (c->name == "QorLocalizedMesh" && !c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
};

}  // namespace

TEST_F(LocalizedMesh, PicksTheLanguagesMeshAndAlignsByHalfWidth) {
    // Right alignment moves the copy by minus half its width and left by plus half: the English
    // mesh is 4 wide and gives -2, the simplified one is 2 wide and gives 1, the traditional one
    // is 3 wide and gives -1.5.
    struct Case {
        QorLanguage language;
        Align align;
        float x;
    } cases[] = {{QorLanguage::English, Align::Center, 0},
                 {QorLanguage::English, Align::Right, -2},
                 {QorLanguage::ChineseSimplified, Align::Left, 1},
                 {QorLanguage::ChineseTraditional, Align::Right, -1.5f}};
    for (auto& k : cases) {
        lm->Language = k.language;
        lm->Alignment = k.align;
        lm->RebuildMesh();
        world.Step(1 / 60.0f);
        auto placed = Placed();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0]->localPosition, glm::vec3(k.x, 0, 0));
        EXPECT_TRUE(Near(placed[0]->localRotation * glm::vec3(0, 0, 1), {0, 0, -1}));
        EXPECT_TRUE(placed[0]->ActiveSelf());
    }
}

TEST_F(LocalizedMesh, RebuildReplacesOnlyItsOwnChild) {
    world.CreateNode("decoration", title);
    lm->MeshLocalScale = {2, 2, 2};
    lm->RebuildMesh();
    lm->RebuildMesh();
    EXPECT_EQ(Placed().size(), 1u);  // the first one is on its way out
    EXPECT_EQ(title->ChildCount(), 3u);
    world.Step(1 / 60.0f);
    EXPECT_EQ(title->ChildCount(), 2u);
    EXPECT_TRUE(title->Find("decoration"));
    EXPECT_EQ(Placed()[0]->localScale, glm::vec3(2));
}

TEST_F(LocalizedMesh, FirstFrameBuildAndMaterials) {
    auto gold = std::make_shared<eng::Material>("gold");
    lm->Material = gold;
    world.Step(1 / 60.0f);
    ASSERT_EQ(Placed().size(), 1u);
    auto* renderer = Placed()[0]->GetComponent<eng::MeshRenderer>();
    EXPECT_EQ(renderer->material, gold);
    lm->Material = nullptr;
    // The change reaches the renderer already placed, without a rebuild or a step.
    lm->UpdateMaterial();
    EXPECT_EQ(renderer->material, nullptr);
}

TEST_F(LocalizedMesh, MissingTextOrMeshHolderIsReported) {
    LogCapture log;
    lm->TextKey = "credits";
    lm->RebuildMesh();
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Cannot find text key 'credits'"));
    EXPECT_TRUE(Placed().empty());

    lm->TextKey = "bare";
    lm->Alignment = Align::Right;
    lm->RebuildMesh();
    ASSERT_EQ(Placed().size(), 1u);
    // bare_en has no mesh and so no width to align by; right alignment leaves it at the origin.
    EXPECT_EQ(Placed()[0]->localPosition, glm::vec3(0));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].level, eng::LogLevel::Error);
    EXPECT_NE(log.lines[1].text.find("title/QorLocalizedMesh"), std::string::npos);
}

// The store child is found by its whole name, never as a path into the store's grandchildren.
TEST_F(LocalizedMesh, TextKeyNamesADirectChildOfTheStore) {
    LogCapture log;
    eng::Node* menu = world.CreateNode("menu", store);
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->vertices = {{-3, 0, 0}, {3, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    mesh->RecalculateBounds();
    // Its mesh is 6 wide and would give x = -3 if the key were followed as a path.
    eng::Node* nested = world.CreateNode("help_en", menu);
    nested->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
    nested->AddComponent<eng::MeshRenderer>();

    lm->TextKey = "menu/help";
    lm->Alignment = Align::Right;
    lm->RebuildMesh();
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "Cannot find text key 'menu/help'"));
    EXPECT_TRUE(Placed().empty());

    // A direct child whose own name contains the slash is found, and its width of 8 gives -4.
    AddText("menu/help_en", 8);
    lm->RebuildMesh();
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed()[0]->localPosition, glm::vec3(-4, 0, 0));
}
