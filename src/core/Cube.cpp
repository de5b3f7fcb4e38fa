#include "core/Cube.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/system/Log.h"

void Cube::SetColorIndex(int colorIndex,
                         const std::vector<std::shared_ptr<eng::Material>>& flippedMaterials) {
    _colorIndex = colorIndex;
    if (colorIndex >= 0 && size_t(colorIndex) < flippedMaterials.size()) {
        _flippedMaterial = flippedMaterials[size_t(colorIndex)];
    } else {
        _flippedMaterial = nullptr;
        eng::Log::Error("Cube: no flipped material for colour " + std::to_string(colorIndex) + ".");
    }
}

void Cube::Flip() {
    state = Flipped() ? StateEnum::Normal : StateEnum::Flipped;
}

void Cube::PlayClip(const std::string& clip) {
    if (auto* anim = GetComponent<eng::Animation>()) anim->Play(clip);
}

void Cube::Update() {
    auto* renderer = _renderer.Get(node());
    if (!renderer) return;
    // Set only when it changes: the same material again would still count a share up and
    // down every frame, for every cube.
    const auto& material = Flipped() ? _flippedMaterial : NormalMaterial;
    if (renderer->material != material) renderer->material = material;
}
