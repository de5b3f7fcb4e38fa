#pragma once
// The game scene as the player gets it, with recording services, a fresh in-memory store and
// a fixed frame time; plus clicking buttons the way a finger would (press and release on the
// button's rectangle, through the UI's hit testing).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameCore.h"
#include "core/Storage.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/system/Context.h"
#include "engine/system/Log.h"
#include "engine/system/Platform.h"
#include "engine/system/Random.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "locale/QorLocalizedText.h"
#include "locale/QorSettings.h"
#include "scene/GameScene.h"
#include "services/OutsideServices.h"
#include "services/RecordingServices.h"
#include "services/Services.h"
#include "ui/UIButtonBinding.h"
#include "ui/UIMenu.h"

namespace uitest {

using GS = GameCore::GameStateEnum;
constexpr float kFrame = 1.0f / 60.0f;

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override { Build(eng::RuntimePlatform::Headless); }
    void TearDown() override {
        world.reset();
        _context.reset();
        if (_sink >= 0) eng::Log::RemoveSink(_sink);
    }

    void Build(eng::RuntimePlatform platform) {
        world.reset();
        // A fresh runtime context: the store, platform, screen, services and language of a
        // previous build go with the old one.
        _context.reset();
        _context.emplace();
        eng::Platform::SetCurrent(platform);
        eng::Random::Seed(7);
        eng::Log::SetEcho(false);
        video = std::make_shared<RecordingVideoAdService>();
        Services::SetVideo(video);
        games = std::make_shared<RecordingGameService>();
        Services::SetGameService(games);
        if (_sink < 0)
            _sink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
                if (level == eng::LogLevel::Error) errors.push_back(text);
            });
        world = std::make_unique<eng::World>();
        BuildGameScene(*world);
        core = world->FindComponent<GameCore>(true);
        menu = world->FindComponent<UIMenu>(true);
        ASSERT_NE(core, nullptr);
        ASSERT_NE(menu, nullptr);
        Frames(2);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    // Long enough for any slide, pop-in or shrink-out to come to rest.
    void Settle() { Seconds(1.0f); }

    // The first button bound to the handler (and key), whether or not it can be clicked.
    eng::Button* Bound(const std::string& handler, const std::string& key = "") {
        eng::Button* found = nullptr;
        Walk(menu->node(), [&](eng::Node* n) {
            auto* b = n->GetComponent<UIButtonBinding>();
            if (!found && b && b->Handler == handler && (key.empty() || b->Key == key))
                found = n->GetComponent<eng::Button>();
        });
        return found;
    }
    // Whether a press at the button's centre would reach it now.
    static bool Reachable(eng::Button* button) {
        if (!button || !button->node()->ActiveInHierarchy() || !button->interactable) return false;
        auto* rect = button->node()->GetComponent<eng::RectTransform>();
        const glm::vec2 p = rect->ScreenRect().center();
        const bool onScreen = p.x >= 0 && p.y >= 0 && p.x < float(eng::Screen::Width()) &&
                              p.y < float(eng::Screen::Height());
        return onScreen && eng::UISystem::ButtonAt(p) == button;
    }
    // Presses and releases at the centre of the bound button; true when it clicked.
    bool Click(const std::string& handler, const std::string& key = "") {
        eng::Button* button = Bound(handler, key);
        if (!button) return false;
        bool clicked = false;
        const int id = button->onClick.Add([&clicked] { clicked = true; });
        const glm::vec2 p =
            button->node()->GetComponent<eng::RectTransform>()->ScreenRect().center();
        world->input().QueuePointerDown(p);
        Frames(1);
        world->input().QueuePointerUp(p);
        Frames(1);
        button->onClick.Remove(id);
        return clicked;
    }
    // Starts a level as its tile in the level list does (the strip then shows the game
    // screen) and lets the opening animation finish.
    void StartFromList(int index) {
        core->StartLevel(core->Levels[size_t(index)].get());
        auto* strip = menu->ConnectedMenus.Get();
        strip->anchorMin = {-1, 0};
        strip->anchorMax = {0, 1};
        Seconds(2.5f);
    }

    static bool Active(const eng::Ref<eng::RectTransform>& r) {
        return r.Get() && r.Get()->node()->ActiveInHierarchy();
    }
    eng::Node* Find(const std::string& name) const { return menu->node()->FindDeep(name); }
    std::string Text(const std::string& name) const {
        eng::Node* n = Find(name);
        auto* label = n ? n->GetComponent<eng::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    static void Walk(eng::Node* n, const std::function<void(eng::Node*)>& f) {
        f(n);
        for (const auto& c : n->Children()) Walk(c.get(), f);
    }
    int Count(const std::string& type, const std::string& field, const std::string& value) const {
        int n = 0;
        for (const auto& call : video->calls)
            if (call.value("type", "") == type && call.value(field, "") == value) ++n;
        return n;
    }

    std::optional<eng::Context> _context;  // before the world, which is current in it
    std::unique_ptr<eng::World> world;
    GameCore* core = nullptr;
    UIMenu* menu = nullptr;
    std::shared_ptr<RecordingVideoAdService> video;
    std::shared_ptr<RecordingGameService> games;
    std::vector<std::string> errors;

  private:
    int _sink = -1;
};

}  // namespace uitest
