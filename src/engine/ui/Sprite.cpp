/*
 * Describes a pixel region of a shared texture and normalises it on request, from the texture's
 * size at that moment.
 */
#include "engine/ui/Sprite.h"

namespace eng {

Sprite::Sprite(std::string spriteName, std::shared_ptr<Texture> tex)
    : name(std::move(spriteName)), texture(std::move(tex)) {
    if (texture) rect = Rect(0, 0, float(texture->Width()), float(texture->Height()));
}

Sprite::Sprite(std::string spriteName, std::shared_ptr<Texture> tex, const Rect& pixelRect)
    : name(std::move(spriteName)), texture(std::move(tex)), rect(pixelRect) {}

Rect Sprite::UVRect() const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
    const float w = float(texture->Width()), h = float(texture->Height());
    // Not clamped: x 64 and width 32 in a 256-pixel-wide texture give 0.25 and 0.125.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace eng
