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
    auto* renderer = GetComponent<eng::MeshRenderer>();
    if (!renderer) return;
    renderer->material = Flipped() ? _flippedMaterial : NormalMaterial;
}
