/*
 * Turns a UTF-8 string into a row of cloned letter nodes. The text is decoded into 16-bit units,
 * each unit's code picks a template from the store, and a running x position places the clones one
 * after another. Only when the whole row stands is it shifted for the alignment. A missing
 * template or a failed clone ends the layout at that point, so the letters placed before it stay
 * unshifted.
 */
#include "mesh/QorMeshString.h"

#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/system/Log.h"

namespace {

// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The length test comes first, so no byte past the end is read. On failure only the lead
        // byte is consumed and decoding resumes at the next one: a string ending in E2 82 yields
        // two U+FFFD, one for each byte.
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Code points above 16 bits become a surrogate pair. U+1F600 leaves 0xF600 after the
        // subtraction, giving D83D and DE00, so the layout looks for two templates, ord_55357 and
        // ord_56832.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// One code unit as printable UTF-8 (a lone surrogate half shows as U+FFFD).
std::string UnitToUtf8(char16_t u) {
    // A lone half has no valid UTF-8 form. A 16-bit value never needs more than three bytes, so
    // there is no four-byte branch below.
    char32_t cp = (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u;
    std::string out;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

}  // namespace

void QorMeshString::RebuildMesh() {
    if (!node()) return;
    // The child pointers are copied first, so the loop that destroys them does not walk the node's
    // own list.
    std::vector<eng::Node*> children;
    for (auto& c : node()->Children()) children.push_back(c.get());
    for (eng::Node* c : children) node()->world()->Destroy(c);
    _BuildMesh();
}

void QorMeshString::_BuildMesh() {
    eng::World* world = node()->world();
    eng::Node* store = AlphabetStore.Get();
    float x = 0;
    for (char16_t unit : ToUtf16(String)) {
        // A space needs no template and advances by SpaceSize alone, without LetterSpacing.
        if (unit == u' ') {
            x += SpaceSize;
            continue;
        }
        // The code is written in decimal, so 'A' looks for a child named ord_65.
        const std::string code = std::to_string(static_cast<int>(unit));
        eng::Node* letter = store ? store->Find("ord_" + code) : nullptr;
        if (!letter) {
            eng::Log::Message("AlphabetStore missing letter '" + UnitToUtf8(unit) +
                              "' with name ord_" + code + ".");
            return;
        }
        eng::Node* clone = world->Instantiate(letter, node());
        if (!clone) return;
        clone->localScale = glm::vec3(1.0f);
        clone->localRotation = eng::math::Euler(0, 180, 0);
        clone->localPosition = glm::vec3(x, 0, 0);
        if (Material)
            if (auto* r = clone->GetComponent<eng::MeshRenderer>()) r->material = Material;
        float advance;
        if (FixedWidth) {
            advance = SpaceSize + LetterSpacing;
        } else {
            // Without a mesh the width stays 0 and the letter advances by LetterSpacing only.
            float width = 0;
            if (auto* f = clone->GetComponent<eng::MeshFilter>())
                if (f->sharedMesh()) width = f->sharedMesh()->GetBounds().Size().x;
            advance = width + LetterSpacing;
        }
        x += advance;
    }

    // The row length x includes the spacing after the last letter. Two letters of width 2 with
    // spacing 0.5 give x = 5, so Right shifts by -5 and Center by -2.5.
    float shift;
    switch (Alignment) {
        case AlignmentEnum::Right:
            shift = -x;
            break;
        case AlignmentEnum::Center:
            shift = -x / 2.0f;
            break;
        case AlignmentEnum::Left:
            shift = 0;
            break;
        default:
            return;
    }
    if (shift != 0)
        for (auto& c : node()->Children()) c->localPosition.x += shift;
}
