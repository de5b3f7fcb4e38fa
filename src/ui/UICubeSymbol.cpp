/*
 * Keeps a symbol node in step with the cube on its parent: each frame it decides whether to draw,
 * and it picks mesh and ink only when the colour index differs from the last one shown. The
 * setting is read once and then followed through its change event.
 */
#include "ui/UICubeSymbol.h"

#include "core/Cube.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Bound.h"
#include "engine/scene/Node.h"
#include "locale/PlayerSettings.h"

void UICubeSymbol::Awake() {
    _on = PlayerSettings::Symbols();
    _settingChanged = PlayerSettings::Changed.Subscribe([this](PlayerSettings::Name name, bool on) {
        if (name == PlayerSettings::Name::Symbols) _on = on;
    });
}

void UICubeSymbol::Update() {
    auto* renderer = _renderer.Get(node());
    const Cube* cube = _cube.Get(node()->Parent());
    if (!renderer || !cube) return;
    const int index = cube->ColorIndex();
    const bool show =
        _on && cube->Flipped() && index >= 0 && Meshes && size_t(index) < Meshes->size();
    renderer->SetEnabled(show);
    if (!show || index == _shownIndex) return;
    _shownIndex = index;
    if (auto* filter = _filter.Get(node())) filter->SetSharedMesh((*Meshes)[size_t(index)]);
    // Ink that stands out from the colour under it.
    glm::vec4 colour(0.5f);
    if (const auto& m = cube->FlippedMaterial()) colour = m->color;
    renderer->material = DarkInkOn(colour) ? DarkInk : LightInk;
}

bool UICubeSymbol::DarkInkOn(const glm::vec4& colour) {
    // Green weighs most: pure green gives 0.7152 and takes dark ink, pure red gives 0.2126 and
    // takes light.
    return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b > 0.45f;
}
