#pragma once
#include <string>

#include "engine/scene/Ref.h"

class GameCore;
class QorLocalizationAsset;

namespace eng {
class AudioSource;
class Node;
class RectTransform;
}  // namespace eng

// Lookups the screen components share: what sits on the main camera's node, and named
// children that the scene promises.
namespace UIScene {

// The node tagged "MainCamera" in the current world, or null.
eng::Node* MainCamera();
// The game controller on the main camera's node; any controller in the scene otherwise,
// so a scene that keeps it elsewhere still works. Null (with an error) when there is none.
GameCore* FindGameCore();
// The audio source on the main camera's node, or null.
eng::AudioSource* FindAudioSource();
// The direct child of `parent` with that name; a missing child is a scene error and is
// logged with both names.
eng::Node* RequireChild(eng::Node* parent, const std::string& name);
// Shows or hides the rectangle's node; nothing when the rectangle is gone.
void SetActive(const eng::Ref<eng::RectTransform>& rect, bool active);
// The rectangle's node, or null when the rectangle is gone.
eng::Node* NodeOf(const eng::Ref<eng::RectTransform>& rect);

}  // namespace UIScene
