/*
 * Checks text made of meshes: laying out clones of letter templates in a row, and generating such
 * templates from small character grids. The MeshString fixture keeps a hidden store of plain
 * triangles with known widths, so expected positions can be worked out by hand. A layout finds
 * templates by name, clones them under the text node and then shifts the row for its alignment.
 * The text node's children are the shared state: replaced letters stay among them until the frame
 * ends. The last tests build real stores and lay out a word from one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestUtil.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "mesh/MeshAlphabet.h"
#include "mesh/QorMeshString.h"

using meshtest::Near;
using Align = QorMeshString::AlignmentEnum;

namespace {

struct MeshString : ::testing::Test {
    // Must stay the first member, since the nodes below are created from it while the members are
    // initialised.
    eng::World world;
    eng::Node* store = world.CreateNode("store");
    eng::Node* text = world.CreateNode("text");
    QorMeshString* ms = text->AddComponent<QorMeshString>();

    MeshString() {
        // Hides the templates as a group. Their own active flags stay on, so clones placed under
        // the text node are active.
        store->SetActive(false);
        AddLetter('A', 0.6f);
        AddLetter('B', 0.8f);
        AddLetter('W', 1.5f);
        ms->AlphabetStore = store->ref();
    }
    // A template whose mesh is `width` wide.
    void AddLetter(char c, float width) {
        auto mesh = std::make_shared<eng::Mesh>();
        // The triangle runs from -width to 0, so once the layout has turned it by half a circle it
        // extends to the right of its position.
        mesh->vertices = {{-width, 0, 0}, {0, 0, 0}, {0, 1, 0}};
        mesh->triangles = {0, 1, 2};
        // Proportional layout takes letter widths from these bounds, so they must match the
        // vertices.
        mesh->RecalculateBounds();
        // The name carries the character code, by which the layout finds a letter: 'A' is ord_65.
        eng::Node* t = world.CreateNode("ord_" + std::to_string(int(c)), store);
        t->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        t->AddComponent<eng::MeshRenderer>();
        // An odd scale, so that a test can tell whether placed clones are reset to 1.
        t->localScale = {3, 3, 3};
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        // Letters from an earlier layout are already destroyed but remain children until the frame
        // ends, so they are left out.
        for (auto& c : text->Children())
            if (!c->IsDestroyed()) xs.push_back(c->localPosition.x);
        return xs;
    }
    void Layout(const std::string& s, Align a) {
        ms->String = s;
        ms->Alignment = a;
        ms->RebuildMesh();
    }
};

void ExpectXs(const std::vector<float>& got, const std::vector<float>& want) {
    // On a mismatch this returns from the helper alone, which keeps the loop inside both lists;
    // the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
}

}  // namespace

// With a fixed width a letter advances by SpaceSize plus LetterSpacing and a blank by SpaceSize
// alone: 1.1 for A, 1 for the blank and 1.1 for B. B starts at 2.1 and the total is 3.2, of which
// centring takes off half and right alignment the whole.
TEST_F(MeshString, FixedWidthLayoutAndAlignment) {
    ms->FixedWidth = true;
    ms->SpaceSize = 1;
    ms->LetterSpacing = 0.1f;
    struct Case {
        Align align;
        std::vector<float> xs;
    } cases[] = {
        {Align::Left, {0, 2.1f}}, {Align::Center, {-1.6f, 0.5f}}, {Align::Right, {-3.2f, -1.1f}}};
    for (auto& k : cases) {
        Layout("A B", k.align);
        ExpectXs(Xs(), k.xs);
        world.Step(1 / 60.0f);  // the previous letters go at the end of the frame
        EXPECT_EQ(text->ChildCount(), 2u);
    }
}

TEST_F(MeshString, ProportionalWidthsComeFromTheMeshBounds) {
    ms->LetterSpacing = 0.05f;
    Layout("WAB", Align::Left);
    // W is 1.5 wide, so A starts at 1.5 + 0.05 = 1.55, and A's 0.6 plus the gap puts B at 2.2.
    ExpectXs(Xs(), {0, 1.55f, 2.2f});
    Layout("WAB", Align::Center);
    // Total advance includes the trailing gap: 1.5 + 0.6 + 0.8 + 3 * 0.05.
    ExpectXs(Xs(), {-1.525f, 0.025f, 0.675f});
}

TEST_F(MeshString, PlacedLettersAreClonesTurnedAndUnscaled) {
    auto mat = std::make_shared<eng::Material>("gold");
    ms->Material = mat;
    Layout("AB", Align::Left);
    ASSERT_EQ(text->ChildCount(), 2u);
    for (auto& c : text->Children()) {
        EXPECT_TRUE(c->ActiveSelf());
        EXPECT_EQ(c->localScale, glm::vec3(1));
        // The half turn takes +x to -x, which is why templates lie to the left of their origin.
        EXPECT_TRUE(Near(c->localRotation * glm::vec3(1, 0, 0), {-1, 0, 0}));
        EXPECT_EQ(c->GetComponent<eng::MeshRenderer>()->material, mat);
        EXPECT_EQ(c->localPosition.y, 0);
    }
    // A clone keeps its template's name unchanged.
    EXPECT_EQ(text->Child(0)->name, "ord_65");
    // The template keeps its own renderer untouched.
    EXPECT_FALSE(store->Find("ord_65")->GetComponent<eng::MeshRenderer>()->material);
}

// Blanks move the pen but make no child nodes, so a string without letters leaves nothing to
// align.
TEST_F(MeshString, BlanksAndEmptyStrings) {
    Layout("", Align::Center);
    EXPECT_EQ(text->ChildCount(), 0u);
    ms->SpaceSize = 0.7f;
    Layout("   ", Align::Right);
    EXPECT_EQ(text->ChildCount(), 0u);
    Layout(" A", Align::Left);
    ExpectXs(Xs(), {0.7f});
}

// The layout stops at the first missing letter. B is not placed, although the store has it, and
// the shift for the alignment is not reached.
TEST_F(MeshString, MissingLetterStopsTheLayoutUnaligned) {
    LogCapture log;
    Layout("AZB", Align::Center);
    ExpectXs(Xs(), {0});  // A stays where it was placed, no centring
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, eng::LogLevel::Message);
    EXPECT_EQ(log.lines[0].text, "AlphabetStore missing letter 'Z' with name ord_90.");

    LogCapture log2;
    // The string is read as UTF-8: two bytes form one character with code 233, and the message
    // shows it whole.
    Layout("A\xC3\xA9", Align::Center);  // U+00E9
    EXPECT_TRUE(log2.Has(eng::LogLevel::Message,
                         "AlphabetStore missing letter '\xC3\xA9' with name ord_233."));
}

// There is no call to RebuildMesh here: setting String places nothing until the first step.
TEST_F(MeshString, LaysOutOnTheFirstFrame) {
    ms->String = "BA";
    EXPECT_EQ(text->ChildCount(), 0u);
    world.Step(1 / 60.0f);
    // By default the row is centred and proportional with no gap. 0.8 + 0.6 = 1.4, so B starts at
    // -0.7 and A at 0.1.
    ExpectXs(Xs(), {-0.7f, 0.1f});
}

TEST(MeshAlphabet, StoreHasEveryLetterAndDigitAsClosedCubes) {
    eng::World world;
    auto mat = std::make_shared<eng::Material>("letters");
    eng::Node* store = mesh_alphabet::BuildStore(world, nullptr, mat);
    EXPECT_FALSE(store->ActiveSelf());
    const std::string needed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : needed) {
        eng::Node* t = store->Find("ord_" + std::to_string(int(c)));
        ASSERT_TRUE(t) << c;
        EXPECT_TRUE(t->ActiveSelf());
        EXPECT_EQ(t->GetComponent<eng::MeshRenderer>()->material, mat);
        auto mesh = t->GetComponent<eng::MeshFilter>()->sharedMesh();
        ASSERT_TRUE(mesh && mesh->Valid()) << c;
        const eng::Bounds b = mesh->GetBounds();
        EXPECT_NEAR(b.Max().x, 0.0f, 1e-5f) << c;  // the turn puts the first column at x
        // Cubes of 0.17 stand centred in cells of 0.2, which leaves 0.015 on each side. Seven rows
        // therefore end at 7 * 0.2 - 0.015 = 1.385.
        EXPECT_NEAR(b.Min().y, 0.015f, 1e-5f) << c;
        EXPECT_NEAR(b.Max().y, 1.385f, 1e-5f) << c;

        QorMeshBuilder glyph = mesh_alphabet::BuildGlyph(c);
        // Neighbouring cubes are 0.03 apart and share no edges, so each must be closed by itself.
        EXPECT_TRUE(meshtest::IsClosed(glyph)) << c;
        // A glyph is seven rows of text in which '#' marks a lit cell. Each lit cell becomes one
        // cube of 24 vertices.
        int lit = 0;
        for (int r = 0; r < 7; ++r)
            for (const char* p = mesh_alphabet::Glyph(c)[r]; *p; ++p) lit += *p == '#';
        EXPECT_EQ(glyph._vertices.size(), size_t(24 * lit)) << c;
        EXPECT_NEAR(meshtest::SignedVolume(glyph._vertices, glyph._indices),
                    lit * 0.17 * 0.17 * 0.2, 1e-5)
            << c;
    }
    // A character without a glyph gives a null pointer, and building one gives an empty builder.
    EXPECT_FALSE(mesh_alphabet::Glyph('a'));
    EXPECT_TRUE(mesh_alphabet::BuildGlyph('~')._vertices.empty());
}

// Every store of a style shows the same glyph meshes, made once; a style that differs in
// any measure has meshes of its own, of its own size.
TEST(MeshAlphabet, StoresOfAStyleShareItsMeshes) {
    // Find and the filter are used unchecked, so ask only for letters the store has.
    const auto meshOf = [](eng::Node* store, char c) {
        return store->Find("ord_" + std::to_string(int(c)))
            ->GetComponent<eng::MeshFilter>()
            ->sharedMesh();
    };
    // Each variant changes one measure and leaves the others at a cell of 0.2, a fill of 0.85 and
    // a depth of 0.2.
    MeshAlphabetStyle deeper, fuller, wider;
    deeper.Depth = 0.5f;
    fuller.Fill = 0.5f;
    wider.Cell = 0.3f;
    // Two worlds, to show that the meshes are shared beyond the stores of a single one.
    eng::World one, two;
    eng::Node* store = mesh_alphabet::BuildStore(one, nullptr, nullptr);
    eng::Node* again = mesh_alphabet::BuildStore(two, nullptr, nullptr);
    EXPECT_EQ(meshOf(store, 'Z'), meshOf(again, 'Z'));
    EXPECT_NE(meshOf(store, 'Z'), meshOf(store, 'I'));
    struct Case {
        MeshAlphabetStyle style;
        // n cells measure Cell * (n - 1 + Fill). Three cells of 0.3 at a fill of 0.85 make 0.855;
        // three of 0.2 at a fill of 0.5 make 0.5.
        glm::vec3 size;  // of the 'I', three cells wide and seven high
    } cases[] = {
        {{}, {0.57f, 1.37f, 0.2f}},
        {deeper, {0.57f, 1.37f, 0.5f}},
        {fuller, {0.5f, 1.3f, 0.2f}},
        {wider, {0.855f, 2.055f, 0.2f}},
    };
    for (const Case& c : cases) {
        eng::Node* s = mesh_alphabet::BuildStore(one, nullptr, nullptr, c.style);
        const glm::vec3 size = meshOf(s, 'I')->GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-5f) << c.style.Cell << " " << c.style.Fill;
        EXPECT_NEAR(size.y, c.size.y, 1e-5f) << c.style.Cell << " " << c.style.Fill;
        EXPECT_NEAR(size.z, c.size.z, 1e-5f) << c.style.Depth;
        // The list of glyph meshes starts at 'A', so 'I' is entry 8, and the store hands out that
        // very mesh.
        EXPECT_EQ(meshOf(s, 'I'), mesh_alphabet::GlyphMeshes(c.style)['I' - 'A']);
    }
}

// Joins real glyphs to the layout. L has no left-right symmetry, so a missing turn or a mirrored
// glyph would show.
TEST(MeshAlphabet, TurnedLettersReadLeftToRight) {
    eng::World world;
    eng::Node* store = mesh_alphabet::BuildStore(world, nullptr, nullptr);
    eng::Node* text = world.CreateNode("title");
    auto* ms = text->AddComponent<QorMeshString>();
    ms->AlphabetStore = store->ref();
    ms->String = "LI";
    ms->Alignment = Align::Left;
    ms->LetterSpacing = 0.03f;
    ms->RebuildMesh();
    ASSERT_EQ(text->ChildCount(), 2u);
    // In the text node's frame: L's stem is its leftmost column and its foot runs right.
    eng::Node* L = text->Child(0);
    auto& verts = L->GetComponent<eng::MeshFilter>()->sharedMesh()->vertices;
    float minX = 1e9f, maxX = -1e9f, topMinX = 1e9f, topMaxX = -1e9f;
    for (auto& v : verts) {
        // Applies the letter's own turn and offset but not the text node's transform. Scale is
        // left out because placed letters have a scale of 1.
        const glm::vec3 p = L->localPosition + L->localRotation * v;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        // Catches the seventh row alone: it starts at 6 * 0.2 + 0.015 = 1.215, and the sixth ends
        // at 1.185.
        if (p.y > 1.2f) {
            topMinX = std::min(topMinX, p.x);
            topMaxX = std::max(topMaxX, p.x);
        }
    }
    EXPECT_NEAR(minX, 0.0f, 1e-5f);
    EXPECT_NEAR(maxX, 0.97f, 1e-5f);  // five columns less one gap
    EXPECT_NEAR(topMinX, 0.0f, 1e-5f);
    EXPECT_NEAR(topMaxX, 0.17f, 1e-5f);  // only the stem reaches the top row
    // I (three columns) starts one letter width plus the spacing further on.
    EXPECT_NEAR(text->Child(1)->localPosition.x, 0.97f + 0.03f, 1e-5f);
}
