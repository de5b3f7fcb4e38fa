/*
 * Finds scene objects for the screen components through the current world and its tagged camera,
 * and turns references into nodes. No result is kept here, so each call searches again. The
 * lookups return null when the world, camera, parent or rectangle is missing, and callers must
 * test for that.
 */
#include "ui/UIScene.h"

#include "core/GameCore.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace UIScene {

eng::Node* MainCamera() {
    eng::World* world = eng::World::Current();
    return world ? world->FindWithTag("MainCamera") : nullptr;
}

GameCore* FindGameCore() {
    if (eng::Node* camera = MainCamera())
        if (auto* core = camera->GetComponent<GameCore>()) return core;
    // Reached when there is no camera or it carries no GameCore; one on the camera wins over
    // others in the world.
    if (eng::World* world = eng::World::Current())
        if (auto* core = world->FindComponent<GameCore>(true)) return core;
    eng::Log::Error("The scene has no GameCore");
    return nullptr;
}

eng::AudioSource* FindAudioSource() {
    eng::Node* camera = MainCamera();
    return camera ? camera->GetComponent<eng::AudioSource>() : nullptr;
}

eng::Node* RequireChild(eng::Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    eng::Node* child = parent->Find(name);
    if (!child)
        eng::Log::Error("Scene error: \"" + parent->name + "\" has no child \"" + name + "\"");
    return child;
}

void SetActive(const eng::Ref<eng::RectTransform>& rect, bool active) {
    if (auto* r = rect.Get()) r->node()->SetActive(active);
}

eng::Node* NodeOf(const eng::Ref<eng::RectTransform>& rect) {
    auto* r = rect.Get();
    return r ? r->node() : nullptr;
}

}  // namespace UIScene
