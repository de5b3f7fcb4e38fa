#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/Math.h"

namespace render {

// Lays a label's text out in its rectangle: UTF-8 decoding, the rich-text tags <color>,
// <size>, <b> and <i> (bold and italic have no face of their own and are dropped), line
// breaks at '\n', word wrap at blanks and between CJK characters, and the nine
// alignments. Units are the rectangle's; y grows upwards. With `balance` a wrapped paragraph
// is broken as evenly as its line count allows (no word left alone on the last line).
class TextLayout {
  public:
    struct Metrics {  // of the font at a size in layout units
        std::function<float(uint32_t cp, float size)> advance;
        float ascent;      // per unit of size
        float lineHeight;  // per unit of size
    };
    struct Placed {
        uint32_t codepoint;
        glm::vec2 pen;  // baseline origin
        float size;
        glm::vec4 color;
    };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Upper, Middle, Lower };

    static std::vector<uint32_t> DecodeUtf8(const std::string& s);
    static std::vector<Placed> Layout(const std::string& text, bool richText, float size,
                                      glm::vec4 color, float lineSpacing, float width, float height,
                                      HAlign h, VAlign v, const Metrics& m, bool balance = false);
};

}  // namespace render
