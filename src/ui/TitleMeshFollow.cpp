#include "ui/TitleMeshFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/system/Screen.h"
#include "engine/ui/RectTransform.h"

namespace {
// The world size of one pixel at a depth in front of the camera.
float WorldPerPixel(const eng::Camera& cam, float depth) {
    const float h = float(std::max(1, eng::Screen::Height()));
    return 2.0f * depth * std::tan(glm::radians(cam.fieldOfView) * 0.5f) / h;
}
}  // namespace

void TitleMeshFollow::LateAlign() {
    auto* rect = Anchor.Get();
    eng::Camera* cam = eng::Camera::Main();
    if (!rect || !cam || !rect->Resolved()) return;
    const eng::Rect r = rect->ScreenRect();
    eng::Node* camNode = cam->node();
    // The rest follows from these alone: while none of them moves (the menus at rest, or
    // out of sight), the letters keep the pose worked out from them last time.
    auto in = _seen.Begin();
    in.Add(r);
    in.Add(eng::Screen::Width());
    in.Add(eng::Screen::Height());
    in.Add(cam->fieldOfView);
    in.Add(cam->lensShift);
    in.Add(Depth);
    in.Add(TextWidth);
    in.Add(TextHeight);
    in.AddPoseChain(camNode);
    in.AddPoseChain(node()->Parent());
    if (!_seen.End(in)) {
        node()->localRotation = _rotation;
        node()->localScale = _scale;
        node()->localPosition = _position;
        return;
    }
    const float wpp = WorldPerPixel(*cam, Depth);
    const float scale = std::min(r.width * 0.8f * wpp / std::max(TextWidth, 0.01f),
                                 r.height * 0.85f * wpp / TextHeight);
    const glm::vec3 centre = cam->ScreenToWorldPoint(glm::vec3(r.center(), Depth));
    node()->SetRotation(camNode->Rotation());
    node()->localScale = glm::vec3(scale);
    node()->SetPosition(centre - camNode->Up() * (TextHeight * 0.5f * scale));
    _rotation = node()->localRotation;
    _scale = node()->localScale;
    _position = node()->localPosition;
}

void TitleMeshFollow::Update() {
    if (!_coloured && !node()->Children().empty()) {
        // The letters are laid out in the string's Start, the frame before this.
        size_t i = 0;
        for (auto& letter : node()->Children())
            if (auto* r = letter->GetComponent<eng::MeshRenderer>(); r && !LetterMaterials.empty())
                r->material = LetterMaterials[i++ % LetterMaterials.size()];
        _coloured = true;
    }
    LateAlign();
}
