/*
 * Turns a label's text into code points with pen positions, sizes and colours. Layout runs the
 * stages in order: DecodeUtf8, then Style, which removes the tags, then line breaking over indices
 * into the styled characters, and last the placing of each line from the top down. Nothing is kept
 * between calls, and widths come only from the caller's metrics.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace render {
namespace {
struct Styled {
    uint32_t cp;
    float size;
    glm::vec4 color;
};

// Kana, CJK punctuation and full-width forms count too, not only ideographs.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Chinese line breaking keeps closing punctuation on the line before it and opening
// punctuation with the character after it: a line never starts with "。" or "！" and
// never ends with "（" or "「".
constexpr uint32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A,
                                 0xFF1B, 0xFF09, 0x300D, 0x300F, 0x3011, 0x3009, 0x300B,
                                 0x2026, 0xFF05, 0x00B7, ',',    '.',    '!',    '?',
                                 ':',    ';',    ')',    '%'};
constexpr uint32_t kOpening[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x3008, 0x300A, '('};
// Asked about the character after a possible break. The list has ASCII marks too, so a comma typed
// after a Chinese character stays with it.
bool NoBreakBefore(uint32_t cp) {
    return std::find(std::begin(kClosing), std::end(kClosing), cp) != std::end(kClosing);
}
bool NoBreakAfter(uint32_t cp) {
    return std::find(std::begin(kOpening), std::end(kOpening), cp) != std::end(kOpening);
}

// Takes #RRGGBB or #RRGGBBAA, and leaves out untouched on failure. "#ff8000" gives 1, 0.502, 0 and
// alpha 1.
bool ParseColor(const std::string& v, glm::vec4& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // strtol would quietly stop at a bad digit, so all of them are checked first.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    auto byte = [&](size_t i) {
        return float(std::strtol(v.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out = {byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f};
    return true;
}

// Open tags are kept on two stacks whose bottom is the label's own colour and size; that bottom is
// never popped, so back() is valid even after stray closing tags. A tag that is unknown, unclosed
// or longer than 32 characters is not consumed: its '<' goes out as text and the scan resumes
// right after it.
std::vector<Styled> Style(const std::vector<uint32_t>& cps, bool rich, float size,
                          glm::vec4 color) {
    std::vector<Styled> out;
    std::vector<glm::vec4> colors{color};
    std::vector<float> sizes{size};
    for (size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == '<') {
            size_t j = i + 1;
            std::string tag;
            while (j < cps.size() && cps[j] != '>' && cps[j] < 128 && tag.size() < 32)
                tag += char(cps[j++]);
            if (j < cps.size() && cps[j] == '>') {
                bool known = true;
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                } else if (tag.rfind("color=", 0) == 0) {
                    glm::vec4 c;
                    std::string v = tag.substr(6);
                    // Drops the quotes: the nine characters of a quoted #ff0000 become seven. A
                    // lone quote leaves an empty value, which ParseColor refuses.
                    if (!v.empty() && v.front() == '"')
                        v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
                    if (ParseColor(v, c))
                        colors.push_back(c);
                    else
                        known = false;
                } else if (tag == "/color") {
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0) {
                    // Reads the leading number, so "20px" is 20; text without one gives 0 and the
                    // tag is shown as written.
                    float s = std::strtof(tag.c_str() + 5, nullptr);
                    if (s > 0)
                        sizes.push_back(s);
                    else
                        known = false;
                } else if (tag == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // Stops on the '>', which the loop's own step then passes.
                    i = j;
                    continue;
                }
            }
        }
        out.push_back({cps[i], sizes.back(), colors.back()});
    }
    return out;
}
}  // namespace

std::vector<uint32_t> TextLayout::DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        // Sequence length from the lead byte's high bits; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + size_t(n) > s.size()) {
            ++i;
            out.push_back(0xFFFD);
            continue;
        }
        cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3, then 0xC0 | 0x29 gives
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so E4 41 42 yields U+FFFD, 'A', 'B'
        // and no good character is lost.
        i += ok ? size_t(n) : 1;
    }
    return out;
}

std::vector<TextLayout::Placed> TextLayout::Layout(const std::string& text, bool rich, float size,
                                                   glm::vec4 color, float lineSpacing, float width,
                                                   float height, HAlign h, VAlign v,
                                                   const Metrics& m, bool balance) {
    std::vector<Styled> chars = Style(DecodeUtf8(text), rich, size, color);
    // Break into lines of indices.
    struct Line {
        size_t begin, end;
        float width, size;
    };
    // The width is a parameter so that balancing can try narrower ones. Even empty text gives one
    // line.
    auto breakLines = [&](float width) {
        std::vector<Line> lines;
        size_t start = 0;
        while (start <= chars.size()) {
            float w = 0, lineSize = size;
            size_t i = start, lastBreak = std::string::npos;
            float widthAtBreak = 0;
            bool hard = false;
            for (; i < chars.size(); ++i) {
                if (chars[i].cp == '\n') {
                    hard = true;
                    break;
                }
                float a = m.advance(chars[i].cp, chars[i].size);
                // The slack absorbs rounding in the summed advances. A line takes its first
                // character even if that is too wide, otherwise the loop would never move on.
                if (w + a > width + 0.01f && i > start) {
                    // Goes back to the last allowed break: at 10 a character and width 80, "hello
                    // world" overflows at 'r' and returns to index 6. With no break seen, the word
                    // is cut here.
                    if (lastBreak != std::string::npos) {
                        i = lastBreak;
                        w = widthAtBreak;
                    }
                    break;
                }
                w += a;
                lineSize = std::max(lineSize, chars[i].size);
                // A line may end after a blank, and between two characters either of which
                // is Chinese, unless punctuation holds them together.
                const bool hasNext = i + 1 < chars.size();
                const bool cjkJoint = (IsCjk(chars[i].cp) || (hasNext && IsCjk(chars[i + 1].cp))) &&
                                      !NoBreakAfter(chars[i].cp) &&
                                      !(hasNext && NoBreakBefore(chars[i + 1].cp));
                if (chars[i].cp == ' ' || cjkJoint) {
                    lastBreak = i + 1;
                    widthAtBreak = w;
                }
            }
            size_t end = i;
            // Trailing blanks do not count for alignment.
            float trimmed = w;
            for (size_t k = end; k > start && chars[k - 1].cp == ' '; --k)
                trimmed -= m.advance(' ', chars[k - 1].size);
            // The end is exclusive and leaves out a newline; trailing blanks stay in the range
            // though not in the width.
            lines.push_back({start, end, trimmed, lineSize});
            if (end >= chars.size()) break;
            // A newline is stepped over, and blanks after it are kept as indentation. After a
            // wrap, blanks are skipped so that the next line starts with its word.
            start = hard ? end + 1 : end;
            while (!hard && start < chars.size() && chars[start].cp == ' ') ++start;
            // Text ending in a newline has an empty last line: "a\n" makes two.
            if (hard && start == chars.size()) {
                lines.push_back({start, start, 0, size});
                break;
            }
        }
        return lines;
    };
    std::vector<Line> lines = breakLines(width);
    // Balanced: the narrowest width that still needs no more lines, so that a wrapped
    // paragraph does not leave one word alone on its last line. The lines are then placed
    // in the full width.
    if (balance && lines.size() >= 2) {
        // Bisection: hi is always a width known to need no more lines, so it is the one used.
        // Fourteen halvings narrow 320 units to about 0.02.
        float lo = 0.0f, hi = width;
        for (int step = 0; step < 14; ++step) {
            const float mid = 0.5f * (lo + hi);
            if (breakLines(mid).size() <= lines.size())
                hi = mid;
            else
                lo = mid;
        }
        lines = breakLines(hi);
    }

    float total = 0;
    for (auto& l : lines) total += l.size * m.lineHeight * lineSpacing;
    // Top edge of the text block, with y upwards. For height 100 and total 40 it is 100, 70 or 40;
    // the last puts the block's bottom at 0.
    float top = v == VAlign::Upper ? height : v == VAlign::Middle ? (height + total) * 0.5f : total;
    std::vector<Placed> out;
    float y = top;
    for (auto& l : lines) {
        float lh = l.size * m.lineHeight * lineSpacing;
        // Line spacing is not in the ascent, so extra spacing falls below a line's glyphs.
        float baseline = y - l.size * m.ascent;
        float x = h == HAlign::Left     ? 0
                  : h == HAlign::Center ? (width - l.width) * 0.5f
                                        : width - l.width;
        for (size_t i = l.begin; i < l.end; ++i) {
            // Blanks get an entry too.
            out.push_back({chars[i].cp, {x, baseline}, chars[i].size, chars[i].color});
            x += m.advance(chars[i].cp, chars[i].size);
        }
        y -= lh;
    }
    return out;
}

}  // namespace render
