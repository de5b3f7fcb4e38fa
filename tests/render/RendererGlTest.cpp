// The renderer drawing with the software GL driver on a context of its own without any
// window (EGL's surfaceless platform): frames drawn over the last one only where they differ
// (a browser canvas that keeps its pixels) give the pixels of the same frame drawn whole,
// and a cube lit per vertex looks as one lit per pixel.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "render/BackdropPass.h"
#include "render/Damage.h"
#include "render/Renderer.h"

// The software GL driver keeps allocations to the end of the process and unloads before
// the leak check could name them; memory errors are still checked.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// A phone's canvas: changes far apart on it are drawn as rectangles of their own.
constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

// A GLES 3 context of the software driver, drawing into a framebuffer of its own.
class Context {
  public:
    bool Open(std::string& why) {
        auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!platformDisplay) return Fail(why, "no eglGetPlatformDisplayEXT");
        _display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, &major, &minor))
            return Fail(why, "no surfaceless EGL display");
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        eglChooseConfig(_display, want, &config, 1, &configs);
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        _context = eglCreateContext(_display, configs ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                    version);
        if (_context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context))
            return Fail(why, "no GLES 3 context");
        glGenRenderbuffers(2, _buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  _buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  _buffers[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail(why, "the framebuffer is incomplete");
        return true;
    }
    ~Context() {
        if (_context == EGL_NO_CONTEXT) return;
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(2, _buffers);
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
        eglTerminate(_display);
    }

  private:
    static bool Fail(std::string& why, const char* what) {
        why = what;
        return false;
    }
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    GLuint _buffers[2] = {0, 0};
    GLuint _framebuffer = 0;
};

// A closed cube of side 1 about its middle, its triangles facing outwards.
std::shared_ptr<eng::Mesh> Cube() {
    auto mesh = std::make_shared<eng::Mesh>();
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back(
            {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    mesh->triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->RecalculateBounds();
    return mesh;
}

// A small scene of every kind of thing the renderer draws: the backdrop with a contact
// shadow, two lit cubes, and a canvas with a round-cornered panel and a clock.
struct Scene {
    eng::World world;
    eng::Node* camera = nullptr;
    eng::Node* left = nullptr;
    eng::Node* right = nullptr;
    eng::Node* shadow = nullptr;
    eng::Image* panel = nullptr;
    eng::Label* clock = nullptr;

    Scene() {
        eng::Screen::SetSize(kWidth, kHeight);
        eng::Screen::ResetSafeArea();
        world.MakeCurrent();
        camera = world.CreateNode("Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<eng::Camera>();
        camera->localPosition = {0.0f, 0.0f, -8.0f};
        eng::Node* light = world.CreateNode("Light");
        light->AddComponent<eng::Light>();
        light->SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
        const auto mesh = Cube();
        const auto cube = [&](const char* name, glm::vec3 at, glm::vec4 colour) {
            eng::Node* n = world.CreateNode(name);
            n->localPosition = at;
            n->SetLocalEulerAngles({20.0f, 35.0f, 0.0f});
            n->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
            n->AddComponent<eng::MeshRenderer>()->material =
                std::make_shared<eng::Material>(name, colour);
            return n;
        };
        left = cube("Left", {-1.0f, 0.8f, 0.0f}, {0.85f, 0.3f, 0.2f, 1.0f});
        right = cube("Right", {1.0f, -0.6f, 0.0f}, {0.2f, 0.6f, 0.9f, 1.0f});
        shadow = world.CreateNode("Shadow");
        shadow->localPosition = {0.0f, -2.0f, 0.0f};
        shadow->AddComponent<eng::ContactShadow>()->radius = 1.5f;

        eng::Node* canvas = world.CreateNode("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::RectTransform>();
        canvas->AddComponent<eng::CanvasScaler>()->referenceResolution = {kWidth, kHeight};
        const auto place = [&](const char* name, glm::vec2 lowerLeft, glm::vec2 size) {
            auto* rt = canvas->CreateChild(name)->AddComponent<eng::RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
            rt->anchoredPosition = lowerLeft;
            rt->sizeDelta = size;
            return rt->node();
        };
        panel = place("Panel", {30, 30}, {210, 120})->AddComponent<eng::Image>();
        panel->color = {1.0f, 1.0f, 1.0f, 0.6f};
        panel->cornerRadius = 24.0f;
        clock = place("Clock", {300, 840}, {210, 90})->AddComponent<eng::Label>();
        clock->text = "0:55";
        clock->fontSize = 54;
        clock->alignment = eng::Label::Alignment::MiddleCenter;
        world.Step(kFrame);
    }
};

// The same cube with a normal at every vertex (each face its own four corners).
std::shared_ptr<eng::Mesh> CubeWithNormals() {
    auto mesh = std::make_shared<eng::Mesh>();
    const auto plain = Cube();
    for (size_t t = 0; t < plain->triangles.size(); t += 3) {
        const glm::vec3 a = plain->vertices[size_t(plain->triangles[t])];
        const glm::vec3 b = plain->vertices[size_t(plain->triangles[t + 1])];
        const glm::vec3 c = plain->vertices[size_t(plain->triangles[t + 2])];
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (const glm::vec3& v : {a, b, c}) {
            mesh->triangles.push_back(int(mesh->vertices.size()));
            mesh->vertices.push_back(v);
            mesh->normals.push_back(n);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::vector<uint8_t> Pixels(const render::Renderer& renderer) {
    return renderer.ReadPixels(kWidth, kHeight);
}

size_t DifferentBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

class RendererGlTest : public ::testing::Test {
  protected:
    static inline Context* context = nullptr;
    static inline std::string skipReason;

    static void SetUpTestSuite() {
        context = new Context;
        if (!context->Open(skipReason)) return;
    }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << "no software GL: " << skipReason;
        std::string error;
        ASSERT_TRUE(renderer.Init(render::Renderer::DefaultFontPaths(), error)) << error;
        renderer.SetKeepsFrame(true);
    }

    render::Renderer renderer;
};

// The pixels of `whole` within the drawn rectangles but rectangle `left` (-1: none), of
// `before` elsewhere: what the target would hold had that rectangle not been drawn.
std::vector<uint8_t> Kept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& whole,
                          const render::FrameStats& drawn, int left) {
    std::vector<uint8_t> out = before;
    for (int i = 0; i < drawn.boxes; ++i) {
        if (i == left) continue;
        const glm::ivec4 b = drawn.box[size_t(i)];
        for (int y = b.y; y < b.y + b.w; ++y) {
            const size_t row = size_t(kHeight - 1 - y) * kWidth;  // pictures go top-down
            for (int x = b.x; x < b.x + b.z; ++x)
                for (size_t k = 0; k < 4; ++k)
                    out[(row + size_t(x)) * 4 + k] = whole[(row + size_t(x)) * 4 + k];
        }
    }
    return out;
}

TEST_F(RendererGlTest, AFrameDrawnWhereItDiffersGivesThePixelsOfTheWholeFrame) {
    // Each change alone, then several at once in places near and far apart.
    const auto panel = [](Scene& s) { s.panel->color = {0.9f, 0.8f, 0.1f, 0.8f}; };
    const auto clock = [](Scene& s) { s.clock->text = "10:55"; };
    const auto move = [](Scene& s) { s.right->localPosition += glm::vec3(0.15f, 0.1f, 0.0f); };
    const auto turn = [](Scene& s) { s.left->SetLocalEulerAngles({22.0f, 37.0f, 0.0f}); };
    const auto shadow = [](Scene& s) { s.shadow->localPosition += glm::vec3(0.3f, 0.0f, 0.0f); };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        int boxes;  // how many rectangles it takes; 0: the whole frame
    };
    const Case cases[] = {
        {"a panel's colour", panel, 1},
        {"the clock's text, one character longer", clock, 1},
        // The text laid out for a frame is kept while all it is laid out from stands.
        {"the clock's colour",
         [](Scene& s) {
             s.clock->color = {1.0f, 0.3f, 0.2f, 1.0f};
         },
         1},
        {"the clock's size", [](Scene& s) { s.clock->fontSize = 40; }, 1},
        {"the clock's alignment",
         [](Scene& s) { s.clock->alignment = eng::Label::Alignment::LowerLeft; }, 1},
        {"the clock's rectangle moves",
         [](Scene& s) {
             s.clock->node()->GetComponent<eng::RectTransform>()->anchoredPosition +=
                 glm::vec2(-14.0f, -9.0f);
         },
         1},
        {"a cube moves", move, 1},
        {"a cube turns a little", turn, 1},
        {"a cube goes", [](Scene& s) { s.left->SetActive(false); }, 1},
        {"a cube's colour",
         [](Scene& s) {
             s.right->GetComponent<eng::MeshRenderer>()->material->color = {1, 1, 0, 1};
         },
         1},
        {"the shadow moves", shadow, 1},
        {"the camera moves",
         [](Scene& s) { s.camera->localPosition += glm::vec3(0.0f, 0.1f, 0.0f); }, 0},
        {"the clock and the panel, at opposite corners",
         [&](Scene& s) {
             clock(s);
             panel(s);
         },
         2},
        {"the clock, the panel and a cube between them",
         [&](Scene& s) {
             clock(s);
             panel(s);
             turn(s);
         },
         3},
        {"more changes than rectangles: clock, panel, both cubes and the shadow",
         [&](Scene& s) {
             clock(s);
             panel(s);
             turn(s);
             move(s);
             shadow(s);
         },
         3},
        {"a cube moving from far onto the panel's corner: where it was, and where it comes "
         "over the panel",
         [&](Scene& s) {
             panel(s);
             s.left->localPosition = {-1.6f, -1.9f, 0.0f};
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        renderer.Invalidate();
        const render::FrameStats first = renderer.Draw(scene.world, kWidth, kHeight);
        ASSERT_EQ(first.drawn, glm::ivec4(0, 0, kWidth, kHeight)) << "the first frame is whole";
        const std::vector<uint8_t> before = Pixels(renderer);

        c.change(scene);
        scene.world.Step(kFrame);
        const render::FrameStats kept = renderer.Draw(scene.world, kWidth, kHeight);
        const std::vector<uint8_t> inParts = Pixels(renderer);
        renderer.Invalidate();
        renderer.Draw(scene.world, kWidth, kHeight);
        const std::vector<uint8_t> whole = Pixels(renderer);

        EXPECT_NE(DifferentBytes(before, whole), 0u) << "the change shows";
        EXPECT_EQ(DifferentBytes(inParts, whole), 0u);
        EXPECT_EQ(DifferentBytes(Kept(before, whole, kept, -1), whole), 0u)
            << "the rectangles hold every change";
        if (c.boxes == 0) {
            EXPECT_EQ(kept.area, kWidth * kHeight);
            continue;
        }
        EXPECT_EQ(kept.boxes, c.boxes);
        EXPECT_TRUE(kept.area > 0 && kept.area < kWidth * kHeight / 2) << "drawn: " << kept.area;
        EXPECT_LE(kept.drawCalls, 12);
        // Every rectangle holds a change: without any one of them the target would keep
        // pixels of the frame before.
        for (int i = 0; i < kept.boxes; ++i)
            EXPECT_NE(DifferentBytes(Kept(before, whole, kept, i), whole), 0u)
                << "rectangle " << i << " of " << kept.boxes;
    }
}

// What other code might leave set between two frames: nothing the renderer set.
void SetOtherState() {
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthFunc(GL_NEVER);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
}

// Frames one after another, each with something changed: drawn whole (the first, the
// camera or the light moved) or in parts, with every pass's state in play.
struct Step {
    const char* what;
    std::function<void(Scene&)> change;
};
std::vector<Step> ChangingFrames() {
    return {
        {"the first frame", [](Scene&) {}},
        {"the camera moves", [](Scene& s) { s.camera->localPosition += glm::vec3(0.1f, 0.2f, 0); }},
        {"the light turns",
         [](Scene&) {
             eng::Light::Main()->node()->SetLocalEulerAngles({40.0f, 10.0f, 0.0f});
         }},
        {"a cube turns",
         [](Scene& s) {
             s.right->SetLocalEulerAngles({5.0f, 60.0f, 10.0f});
         }},
        {"the cubes change places in depth, so their run's order",
         [](Scene& s) {
             s.left->localPosition.z = 1.5f;
             s.right->localPosition.z = -1.5f;
         }},
        {"a cube turns see-through (blended, not culled)",
         [](Scene& s) { s.left->GetComponent<eng::MeshRenderer>()->material->color.a = 0.5f; }},
        {"a cube goes", [](Scene& s) { s.right->SetActive(false); }},
        {"the shadow moves",
         [](Scene& s) { s.shadow->localPosition += glm::vec3(-0.4f, 0.0f, 0.2f); }},
        {"the clock's text", [](Scene& s) { s.clock->text = "0:54"; }},
        {"the camera moves back, after frames drawn in parts",
         [](Scene& s) { s.camera->localPosition -= glm::vec3(0.1f, 0.2f, 0); }},
    };
}

TEST_F(RendererGlTest, FramesAfterOthersAndOtherCodesStateLookAsAFreshRenderersFrames) {
    // The renderer leaves out the calls that would set what is set already: the uniforms
    // its programs hold, the instance pointers of a mesh's vertex array, the state of the
    // frame so far. Each frame here follows others with something changed, other code
    // setting GL state between them, and is compared with the frame a renderer drawing
    // its first frame makes of the same scene (the steps' frames but the first and those
    // that move the camera or the light are drawn in parts).
    Scene scene;
    for (const Step& step : ChangingFrames()) {
        SCOPED_TRACE(step.what);
        step.change(scene);
        scene.world.Step(kFrame);
        SetOtherState();
        const render::FrameStats drawn = renderer.Draw(scene.world, kWidth, kHeight);
        // Drawn (a frame that shows only the backdrop, by a blit, makes no draw call).
        EXPECT_GT(drawn.area, 0);
        EXPECT_GT(drawn.glCalls, drawn.drawCalls);
        const std::vector<uint8_t> after = Pixels(renderer);
        SetOtherState();
        render::Renderer fresh;
        std::string error;
        ASSERT_TRUE(fresh.Init(render::Renderer::DefaultFontPaths(), error)) << error;
        fresh.Draw(scene.world, kWidth, kHeight);
        // The renderer of the steps draws its next frame where it differs, over the fresh
        // one's frame: the same pixels as its own.
        EXPECT_EQ(DifferentBytes(Pixels(fresh), after), 0u);
    }
}

TEST_F(RendererGlTest, TheContextsSoleUserStartsEachFrameFromTheLastOnesStateToTheSamePixels) {
    // A renderer told that nothing else touches its context takes the state its last frame
    // left for the next one's start. Its frames are compared with those of a renderer that
    // sets all it uses in every frame, with other code's state between its frames; the sole
    // user makes fewer calls. What its frames have to set again is in play: whole frames
    // after frames in parts (the scissor), the passes' blend, depth and face state.
    std::vector<std::vector<uint8_t>> sole;
    uint64_t soleCalls = 0, forgetfulCalls = 0;
    {
        Scene scene;
        renderer.SetSoleGlUser(true);
        for (const Step& step : ChangingFrames()) {
            step.change(scene);
            scene.world.Step(kFrame);
            soleCalls += uint64_t(renderer.Draw(scene.world, kWidth, kHeight).glCalls);
            sole.push_back(Pixels(renderer));
        }
    }
    Scene scene;
    render::Renderer forgetful;
    std::string error;
    ASSERT_TRUE(forgetful.Init(render::Renderer::DefaultFontPaths(), error)) << error;
    forgetful.SetKeepsFrame(true);
    const std::vector<Step> steps = ChangingFrames();
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        steps[i].change(scene);
        scene.world.Step(kFrame);
        SetOtherState();
        forgetfulCalls += uint64_t(forgetful.Draw(scene.world, kWidth, kHeight).glCalls);
        EXPECT_EQ(DifferentBytes(Pixels(forgetful), sole[i]), 0u);
    }
    EXPECT_LT(soleCalls, forgetfulCalls);
}

TEST_F(RendererGlTest, AFrameLikeTheLastDrawsNothingAndAResizeDrawsAll) {
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> shown = Pixels(renderer);
    scene.world.Step(kFrame);
    const render::FrameStats again = renderer.Draw(scene.world, kWidth, kHeight);
    EXPECT_EQ(again.drawCalls, 0);
    EXPECT_EQ(again.drawn, glm::ivec4(0));
    EXPECT_EQ(DifferentBytes(Pixels(renderer), shown), 0u) << "the target keeps the frame";

    const render::FrameStats resized = renderer.Draw(scene.world, kWidth - 20, kHeight);
    EXPECT_EQ(resized.drawn, glm::ivec4(0, 0, kWidth - 20, kHeight));

    // A target that does not keep its pixels is drawn whole every frame.
    renderer.SetKeepsFrame(false);
    renderer.Draw(scene.world, kWidth, kHeight);
    EXPECT_EQ(renderer.Draw(scene.world, kWidth, kHeight).drawn, glm::ivec4(0, 0, kWidth, kHeight));
}

TEST_F(RendererGlTest, ACubeLitPerVertexLooksAsOneLitPerPixel) {
    // A cube with normals is lit at its vertices, one without from its faces at every pixel:
    // the faces are flat, so the two differ only by the highlight's turn across a face. The
    // cube with normals is faceted, so it is drawn from shared corners, each triangle
    // coloured by one of them; seen through (blended, lit per pixel) it is drawn from its
    // own vertices, and must look as the cube lit from its faces.
    struct Case {
        float alpha;
        int most;  // steps of eight-bit colour
    } cases[] = {{1.0f, 3}, {0.6f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        Scene scene;
        scene.right->SetActive(false);
        scene.left->localPosition = {0.0f, 0.0f, -4.0f};  // large on the screen
        scene.left->SetLocalEulerAngles({30.0f, 40.0f, 10.0f});
        scene.left->GetComponent<eng::MeshRenderer>()->material->color.a = c.alpha;
        auto* filter = scene.left->GetComponent<eng::MeshFilter>();
        filter->SetSharedMesh(CubeWithNormals());
        scene.world.Step(kFrame);
        renderer.Draw(scene.world, kWidth, kHeight);
        const std::vector<uint8_t> withNormals = Pixels(renderer);
        filter->SetSharedMesh(Cube());
        scene.world.Step(kFrame);
        renderer.Draw(scene.world, kWidth, kHeight);
        const std::vector<uint8_t> perPixel = Pixels(renderer);

        int largest = 0;
        size_t cube = 0;
        for (size_t i = 0; i < perPixel.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k)
                d = std::max(d, std::abs(int(withNormals[i + k]) - int(perPixel[i + k])));
            largest = std::max(largest, d);
            // The cube's pixels: red where the backdrop is blue.
            cube += perPixel[i] > perPixel[i + 2];
        }
        EXPECT_GT(cube, size_t(kWidth * kHeight / 10)) << "the cube fills a good part of the frame";
        EXPECT_LE(largest, c.most);
    }
}

TEST_F(RendererGlTest, AFacetedCubeLooksTheSameTurnedAndScaledByItsInstanceOrItsMesh) {
    // A faceted mesh lit per vertex is lit in its own space, the eye, the light and the
    // world's up brought into it: the cube turned and scaled by its node must look as the
    // same cube built turned and scaled, under a light from behind the eye that puts the
    // highlight on its faces. The cube lies away from its mesh's origin, so that an eye
    // brought in wrongly turns the directions to it far enough to move the highlight.
    const auto offCentre = [] {
        auto mesh = CubeWithNormals();
        for (glm::vec3& v : mesh->vertices) v += glm::vec3(0.0f, 0.0f, 1.3f);
        mesh->RecalculateBounds();
        return mesh;
    };
    Scene scene;
    scene.right->SetActive(false);
    eng::Light::Main()->node()->SetLocalEulerAngles({10.0f, 15.0f, 0.0f});
    eng::Node* cube = scene.left;
    cube->localPosition = {0.3f, -0.2f, -5.8f};
    cube->localScale = glm::vec3(1.7f);
    cube->SetLocalEulerAngles({20.0f, 30.0f, 5.0f});
    auto* filter = cube->GetComponent<eng::MeshFilter>();
    filter->SetSharedMesh(offCentre());
    scene.world.Step(kFrame);
    const glm::mat3 linear(cube->LocalToWorld());
    renderer.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> byNode = Pixels(renderer);

    auto built = offCentre();
    for (glm::vec3& v : built->vertices) v = linear * v;
    for (glm::vec3& n : built->normals) n = glm::normalize(linear * n);
    built->RecalculateBounds();
    cube->localScale = glm::vec3(1.0f);
    cube->SetLocalEulerAngles(glm::vec3(0.0f));
    filter->SetSharedMesh(built);
    scene.world.Step(kFrame);
    renderer.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> byMesh = Pixels(renderer);

    int largest = 0;
    size_t highlight = 0, cubePixels = 0;
    for (size_t i = 0; i < byNode.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k)
            largest = std::max(largest, std::abs(int(byNode[i + k]) - int(byMesh[i + k])));
        highlight += byNode[i] > 240;
        cubePixels += byNode[i] > byNode[i + 2];  // red where the backdrop is blue
    }
    EXPECT_GT(cubePixels, size_t(kWidth * kHeight / 20)) << "the cube is in the frame";
    EXPECT_GT(highlight, size_t(100)) << "the highlight shows";
    EXPECT_LE(largest, 1);
}

TEST_F(RendererGlTest, GlyphsAddedAfterTheFirstUploadShowAsIfUploadedAtOnce) {
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);  // uploads the glyphs of "0:55"
    scene.clock->text = "1:27";                   // three glyphs the atlas does not hold yet
    scene.world.Step(kFrame);
    renderer.Invalidate();
    renderer.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> later = Pixels(renderer);

    render::Renderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(render::Renderer::DefaultFontPaths(), error)) << error;
    fresh.Draw(scene.world, kWidth, kHeight);
    EXPECT_EQ(DifferentBytes(Pixels(fresh), later), 0u);
}

// The start in parts, as the desktop does it (the fonts read on another thread while the
// window opens, the programs after), draws what the start in one does, and says why a font
// was refused as that did.
TEST_F(RendererGlTest, FontsReadOnAnotherThreadBeforeTheProgramsDrawTheSame) {
    Scene scene;
    render::Renderer whole;
    std::string error;
    ASSERT_TRUE(whole.Init(render::Renderer::DefaultFontPaths(), error)) << error;
    whole.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> expected = Pixels(whole);

    std::vector<std::string> paths = render::Renderer::DefaultFontPaths();
    paths.insert(paths.begin(), "/nonexistent/zindle-font.ttf");
    render::Renderer parts;
    std::vector<std::string> refused;
    std::thread([&] { refused = parts.LoadFonts(paths); }).join();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("/nonexistent/zindle-font.ttf"), std::string::npos) << refused[0];
    {
        LogCapture log;
        parts.ReportFonts(refused);
        EXPECT_TRUE(log.Has(eng::LogLevel::Warning, "Font not loaded: " + refused[0]));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    }
    ASSERT_TRUE(parts.Init(error)) << error;
    parts.Draw(scene.world, kWidth, kHeight);
    EXPECT_EQ(DifferentBytes(Pixels(parts), expected), 0u);

    // Without any font the labels stay empty, and the log says so.
    render::Renderer none;
    LogCapture log;
    none.ReportFonts(none.LoadFonts({"/nonexistent/zindle-font.ttf"}));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "No font could be loaded: labels stay empty."));
}

TEST_F(RendererGlTest, AFontAddedBetweenFramesKeepsTheTextShown) {
    // A font added clears the glyph atlas: text laid out before is laid out again.
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);
    const std::vector<uint8_t> shown = Pixels(renderer);
    std::string error;
    ASSERT_TRUE(renderer.AddFont(render::Renderer::DefaultFontPaths()[0], error)) << error;
    scene.world.Step(kFrame);
    renderer.Invalidate();
    renderer.Draw(scene.world, kWidth, kHeight);
    EXPECT_EQ(DifferentBytes(Pixels(renderer), shown), 0u);
}

// The largest difference of any colour channel between two pictures, in steps of eight-bit
// colour.
int LargestStep(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

TEST_F(RendererGlTest, TheBackdropShownFromItsTextureIsTheGridDrawnStraight) {
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);
    const render::Backdrop shadowed = renderer.LastBackdrop();
    ASSERT_GT(shadowed.shadowStrength, 0.0f);
    render::Backdrop wide = shadowed.WithoutShadow();
    wide.page = {-200.0f, 0.0f, kWidth + 400.0f, kHeight};  // a centred column on a wide page
    const struct {
        const char* what;
        render::Backdrop backdrop;
    } cases[] = {
        {"the gradient and the darkened corners", shadowed.WithoutShadow()},
        {"with the contact shadow over them", shadowed},
        {"laid over a page wider than the frame", wide},
    };
    const auto draw = [&](render::BackdropPass& pass, const render::Backdrop& b) {
        glViewport(0, 0, kWidth, kHeight);
        render::GlState gl;
        pass.Draw(gl, b, kWidth, kHeight);
        return Pixels(renderer);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        render::BackdropPass straight(false), textured;
        std::string error;
        ASSERT_TRUE(straight.Init(error) && textured.Init(error)) << error;
        const std::vector<uint8_t> expected = draw(straight, c.backdrop);
        EXPECT_LE(LargestStep(draw(textured, c.backdrop), expected), 1);
        EXPECT_LE(LargestStep(draw(textured, c.backdrop), expected), 1) << "shown again";
        // Built for a narrower frame first, then for this one.
        render::BackdropPass resized;
        ASSERT_TRUE(resized.Init(error)) << error;
        glViewport(0, 0, kWidth - 20, kHeight);
        render::GlState gl;
        resized.Draw(gl, c.backdrop, kWidth - 20, kHeight);
        EXPECT_LE(LargestStep(draw(resized, c.backdrop), expected), 1) << "after a resize";
        // Other colours first at the same size: the texture is drawn again, not kept stale.
        render::BackdropPass recoloured;
        ASSERT_TRUE(recoloured.Init(error)) << error;
        render::Backdrop other = c.backdrop;
        other.top = glm::vec4(0.9f, 0.1f, 0.1f, 1.0f);
        other.bottom = glm::vec4(0.1f, 0.1f, 0.9f, 1.0f);
        ASSERT_GT(LargestStep(draw(recoloured, other), expected), 40);
        EXPECT_LE(LargestStep(draw(recoloured, c.backdrop), expected), 1) << "after a recolour";
    }
}

TEST_F(RendererGlTest, TheBackdropsTextureIsDrawnWholeUnderTheCallersScissorAndStateIsKept) {
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);
    const render::Backdrop b = renderer.LastBackdrop();
    render::BackdropPass straight(false), textured;
    std::string error;
    ASSERT_TRUE(straight.Init(error) && textured.Init(error)) << error;
    glViewport(0, 0, kWidth, kHeight);
    render::GlState gl;
    straight.Draw(gl, b, kWidth, kHeight);
    const std::vector<uint8_t> expected = Pixels(renderer);

    // Frames drawn again only in a box (a canvas that keeps its pixels): the first makes the
    // texture, the third (the shadow still where it was) draws the shadow into a second one.
    const glm::ivec4 box(20, 30, 50, 60);
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    ASSERT_NE(framebuffer, 0) << "the context draws into a framebuffer of its own";
    using Shown = render::BackdropPass::Shown;
    for (Shown shown : {Shown::kGridAndDisc, Shown::kGridAndDisc, Shown::kShadowed}) {
        SCOPED_TRACE(shown == Shown::kShadowed ? "the shadow drawn in" : "the disc drawn over");
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.z, box.w);
        gl.Forget();
        textured.Draw(gl, b, kWidth, kHeight);
        EXPECT_EQ(textured.LastShown(), shown);
        GLint after = 0, reading = 0, viewport[4] = {}, scissor[4] = {};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_EQ(after, framebuffer);
        EXPECT_EQ(reading, framebuffer);
        EXPECT_EQ(glm::ivec4(viewport[0], viewport[1], viewport[2], viewport[3]),
                  glm::ivec4(0, 0, kWidth, kHeight));
        EXPECT_EQ(glm::ivec4(scissor[0], scissor[1], scissor[2], scissor[3]), box);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        const std::vector<uint8_t> cut = Pixels(renderer);
        int inside = 0, outsideRed = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4;  // top first
                const bool in = x >= box.x && x < box.x + box.z && y >= box.y && y < box.y + box.w;
                if (in) {
                    for (int k = 0; k < 3; ++k)
                        inside = std::max(inside, std::abs(int(cut[i + k]) - int(expected[i + k])));
                } else {
                    ++outside;
                    outsideRed += cut[i] == 255 && cut[i + 1] == 0 && cut[i + 2] == 0;
                }
            }
        EXPECT_LE(inside, 1);
        EXPECT_EQ(outsideRed, outside) << "nothing drawn outside the box";
    }

    glDisable(GL_SCISSOR_TEST);
    textured.Draw(gl, b, kWidth, kHeight);
    EXPECT_LE(LargestStep(Pixels(renderer), expected), 1) << "the texture holds the whole frame";
}

// A multisampled framebuffer of the frame's size, bound while it lives; Resolved() copies
// its pixels into the framebuffer that was bound before, and binds that again.
class Multisampled {
  public:
    Multisampled() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_single);
        glGenRenderbuffers(1, &_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, _colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Multisampled() {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_single));
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_colour);
    }
    void Resolve() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(_single));
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_single));
    }
    void Bind() { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }
    bool complete = false;

  private:
    GLint _single = 0;
    GLuint _colour = 0, _framebuffer = 0;
};

TEST_F(RendererGlTest, AStillShadowIsShownWithTheBackdropInOneCopyAndLooksAsOneDrawnOverIt) {
    // Frame after frame through one pass, each compared with a pass drawing its first frame
    // (the grid's texture and the disc over it): a shadow that stands where it stood the two
    // frames before is drawn into a texture with the grid and shown from it, one that moves
    // or has just stopped is drawn over the grid. The texture keeps the grid where the shadow was
    // before.
    Scene scene;
    renderer.Draw(scene.world, kWidth, kHeight);
    const render::Backdrop here = renderer.LastBackdrop();
    ASSERT_GT(here.shadowStrength, 0.0f);
    const auto moved = [&](glm::vec2 by, float strength) {
        render::Backdrop b = here;
        b.shadowCentre += by;
        b.shadowStrength = strength;
        return b;
    };
    render::Backdrop recoloured = here;
    recoloured.top = glm::vec4(0.9f, 0.5f, 0.2f, 1.0f);
    using Shown = render::BackdropPass::Shown;
    const struct {
        const char* what;
        render::Backdrop backdrop;
        Shown shown;
    } frames[] = {
        {"the first frame", here, Shown::kGridAndDisc},
        {"the shadow where it was", here, Shown::kGridAndDisc},
        {"and where it was the two frames before", here, Shown::kShadowed},
        {"and again", here, Shown::kShadowed},
        {"the shadow moving", moved({40, -25}, 0.3f), Shown::kGridAndDisc},
        {"stopping for a frame", moved({40, -25}, 0.3f), Shown::kGridAndDisc},
        {"moving on", moved({90, -40}, 0.5f), Shown::kGridAndDisc},
        {"standing there", moved({90, -40}, 0.5f), Shown::kGridAndDisc},
        {"standing there still", moved({90, -40}, 0.5f), Shown::kShadowed},
        {"no shadow", here.WithoutShadow(), Shown::kGrid},
        {"back where it first was", here, Shown::kGridAndDisc},
        {"standing there", here, Shown::kGridAndDisc},
        {"standing there still, far from where the texture had it", here, Shown::kShadowed},
        {"other colours", recoloured, Shown::kGridAndDisc},
        {"other colours, the shadow standing", recoloured, Shown::kGridAndDisc},
        {"other colours, the shadow standing still", recoloured, Shown::kShadowed},
    };
    for (const bool multisampled : {false, true}) {
        SCOPED_TRACE(multisampled ? "a multisampled target" : "a single-sampled target");
        std::unique_ptr<Multisampled> target;
        if (multisampled) {
            target = std::make_unique<Multisampled>();
            ASSERT_TRUE(target->complete);
        }
        const auto draw = [&](render::BackdropPass& pass, const render::Backdrop& b,
                              render::GlState& gl) {
            if (target) target->Bind();
            glViewport(0, 0, kWidth, kHeight);
            gl.Forget();  // the other pass drew in between
            pass.Draw(gl, b, kWidth, kHeight);
            if (target) target->Resolve();
            return Pixels(renderer);
        };
        render::BackdropPass pass;
        render::GlState gl;
        std::string error;
        ASSERT_TRUE(pass.Init(error)) << error;
        for (const auto& f : frames) {
            SCOPED_TRACE(f.what);
            const std::vector<uint8_t> shown = draw(pass, f.backdrop, gl);
            EXPECT_EQ(pass.LastShown(), f.shown);
            EXPECT_EQ(pass.Blits(), !multisampled);
            render::BackdropPass fresh;
            render::GlState freshGl;
            ASSERT_TRUE(fresh.Init(error)) << error;
            const std::vector<uint8_t> expected = draw(fresh, f.backdrop, freshGl);
            if (multisampled)
                EXPECT_LE(LargestStep(shown, expected), 1);  // the disc's rim over samples
            else
                EXPECT_EQ(DifferentBytes(shown, expected), 0u);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }
}

TEST(Damage, TakesThePixelsAroundAShapeWithinTheFrame) {
    struct Case {
        const char* what;
        glm::vec2 lo, hi;
        glm::ivec4 box;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a box with a pixel around it", {10.2f, 20.0f}, {30.5f, 25.0f}, {9, 19, 23, 7}},
        {"corners in either order", {30.5f, 25.0f}, {10.2f, 20.0f}, {9, 19, 23, 7}},
        {"cut at the frame's edges", {-50.0f, 90.0f}, {20.0f, 300.0f}, {0, 89, 21, 11}},
        {"wholly off the frame", {120.0f, 10.0f}, {130.0f, 20.0f}, {0, 0, 0, 0}},
        {"far beyond the frame", {-1e30f, -1e30f}, {1e30f, 1e30f}, {0, 0, 100, 100}},
        {"not a number: everything", {nan, 0.0f}, {1.0f, 1.0f}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        render::Damage d({100, 100});
        d.Add(c.lo, c.hi);
        EXPECT_EQ(d.Bounds(), c.box) << c.what;
        EXPECT_EQ(d.Empty(), c.box.z == 0) << c.what;
        EXPECT_EQ(d.Count(), c.box.z == 0 ? 0 : 1) << c.what;
    }
    render::Damage all({100, 100});
    all.Add({10, 10}, {12, 12});
    EXPECT_FALSE(all.All());
    all.AddAll();
    all.Add({50, 60}, {52, 61});
    EXPECT_TRUE(all.All()) << "what is added after everything is inside it";
}

TEST(Damage, DrawsFarChangesApartAndNearOnesTogether) {
    using Box = std::pair<glm::vec2, glm::vec2>;
    struct Case {
        const char* what;
        std::vector<Box> added;
        std::vector<glm::ivec4> boxes;  // in any order
    };
    const Case cases[] = {
        {"two far apart",
         {{{10, 10}, {48, 18}}, {{3900, 3900}, {3958, 3938}}},
         {{9, 9, 40, 10}, {3899, 3899, 60, 40}}},
        {"two near: the box around both covers few pixels more",
         {{{10, 10}, {98, 48}}, {{10, 60}, {98, 98}}},
         {{9, 9, 90, 90}}},
        {"one inside the other",
         {{{100, 100}, {400, 400}}, {{200, 200}, {210, 210}}},
         {{99, 99, 302, 302}}},
        {"a third joining two far ones: all one",
         {{{10, 10}, {198, 198}}, {{10, 1000}, {198, 1198}}, {{10, 150}, {198, 1050}}},
         {{9, 9, 190, 1190}}},
        {"four far apart: the fourth goes with its nearest",
         {{{10, 10}, {48, 48}},
          {{3900, 10}, {3938, 48}},
          {{10, 3900}, {48, 3938}},
          {{3900, 2000}, {3938, 2038}}},
         {{9, 9, 40, 40}, {3899, 9, 40, 2030}, {9, 3899, 40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::Damage d({4000, 4000});
        for (const Box& b : c.added) d.Add(b.first, b.second);
        std::vector<glm::ivec4> got;
        for (int i = 0; i < d.Count(); ++i) got.push_back(d.Box(i));
        ASSERT_EQ(got.size(), c.boxes.size());
        int area = 0;
        for (const glm::ivec4& want : c.boxes) {
            area += want.z * want.w;
            EXPECT_NE(std::find(got.begin(), got.end(), want), got.end())
                << "missing " << want.x << "," << want.y << " " << want.z << "x" << want.w;
        }
        EXPECT_EQ(d.Area(), area);
    }
}

}  // namespace
