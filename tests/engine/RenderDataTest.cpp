/*
 * Pins down who owns render data and how it is addressed. Cloning a node passes on the same mesh
 * or material object, and asking a filter for its own mesh is what makes a copy. Textures are
 * checked for bounds and byte counts, sprites for the step from pixel to texture coordinates, and
 * the main light for following the enabled state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"

using namespace eng;

TEST(MeshFilter, OwnCopyOnFirstUseSharedOtherwise) {
    World world;
    auto shared = std::make_shared<Mesh>();
    shared->name = "Cube";
    shared->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shared->triangles = {0, 1, 2};
    Node* a = world.CreateNode("a");
    auto* fa = a->AddComponent<MeshFilter>();
    fa->SetSharedMesh(shared);
    Node* b = world.Instantiate(a);
    auto* fb = b->GetComponent<MeshFilter>();
    EXPECT_EQ(fb->sharedMesh(), shared) << "a clone shares the mesh";

    // mesh() switches the filter to a private copy and keeps returning that one, so sharedMesh()
    // on the same filter yields the copy as well, while the clone fb still holds the original.
    std::shared_ptr<Mesh> own = fa->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(fa->mesh(), own) << "the copy is made once";
    EXPECT_EQ(fa->sharedMesh(), own);
    own->vertices[0] = {5, 5, 5};
    EXPECT_EQ(shared->vertices[0], glm::vec3(0)) << "editing the copy leaves the original";
    EXPECT_EQ(fb->sharedMesh(), shared);

    // A clone of a node with its own copy shares that copy until it asks for its own.
    Node* c = world.Instantiate(a);
    auto* fc = c->GetComponent<MeshFilter>();
    EXPECT_EQ(fc->sharedMesh(), own);
    // Asking fc for its own mesh copies the already edited copy, so the corner reads (5, 5, 5) and
    // not the original zero.
    EXPECT_NE(fc->mesh(), own);
    EXPECT_EQ(fc->mesh()->vertices[0], glm::vec3(5));

    // Assigning a shared mesh again drops the ownership.
    fa->SetSharedMesh(shared);
    EXPECT_NE(fa->mesh(), shared);
    // Nothing assigned: an empty mesh of its own.
    auto* fe = world.CreateNode("e")->AddComponent<MeshFilter>();
    ASSERT_NE(fe->mesh(), nullptr);
    EXPECT_TRUE(fe->mesh()->vertices.empty());
}

TEST(MeshRenderer, MaterialsAreSharedObjects) {
    World world;
    auto red = std::make_shared<Material>("Red", glm::vec4(1, 0, 0, 1));
    auto* r1 = world.CreateNode("a")->AddComponent<MeshRenderer>();
    r1->material = red;
    Node* copy = world.Instantiate(r1->node());
    auto* r2 = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(r2->material, red) << "cloning keeps the same object";
    // One object: a change of colour shows on both; a new material on one leaves the other.
    red->color = glm::vec4(0, 1, 0, 1);
    EXPECT_EQ(r2->material->color, glm::vec4(0, 1, 0, 1));
    r1->material = std::make_shared<Material>("Red", glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(r2->material, red);
}

TEST(Texture, PixelsAndSprites) {
    auto tex = std::make_shared<Texture>("atlas", 4, 2, glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(tex->Pixels().size(), 4u * 2u * 4u);
    const uint64_t v = tex->Version();
    tex->SetPixel(3, 1, {10, 20, 30, 40});
    EXPECT_GT(tex->Version(), v);
    EXPECT_EQ(tex->GetPixel(3, 1), glm::u8vec4(10, 20, 30, 40));
    EXPECT_EQ(tex->GetPixel(4, 1), glm::u8vec4(0, 0, 0, 0)) << "outside";
    tex->SetPixel(-1, 0, {1, 1, 1, 1});  // ignored
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes; with 15 the call returns false and the width stays
    // 4.
    EXPECT_FALSE(tex->SetPixels(2, 2, std::vector<uint8_t>(15)));
    EXPECT_EQ(tex->Width(), 4);
    EXPECT_TRUE(tex->SetPixels(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(tex->GetPixel(0, 0), glm::u8vec4(1, 2, 3, 4));

    auto atlas = std::make_shared<Texture>("atlas", 64, 32);
    Sprite star("Star", atlas, Rect(16, 8, 16, 16));
    Rect uv = star.UVRect();
    // The rectangle is divided by the texture size: 16 / 64 and 8 / 32 both give 0.25, and the
    // height is 16 / 32 = 0.5.
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.width, 0.25f);
    EXPECT_FLOAT_EQ(uv.height, 0.5f);
    EXPECT_EQ(Sprite("whole", atlas).rect, Rect(0, 0, 64, 32));
}

TEST(Light, ShinesAlongItsNodeForward) {
    World world;
    EXPECT_EQ(Light::Main(), nullptr);
    Node* n = world.CreateNode("Sun");
    auto* sun = n->AddComponent<Light>();
    n->localRotation = math::Euler(90, 0, 0);  // forward turned straight down
    EXPECT_LT(glm::length(sun->Direction() - glm::vec3(0, -1, 0)), 1e-5f);
    EXPECT_EQ(Light::Main(), sun);
    // Disabling the sole light leaves Main() with nothing to return, so a caller has to be ready
    // for null.
    sun->SetEnabled(false);
    EXPECT_EQ(Light::Main(), nullptr);
}
