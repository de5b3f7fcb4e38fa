// Line breaking and alignment of labels, with a font whose every character is one unit
// wide, so that the lines can be read off the pen positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/TextLayout.h"

namespace {

using render::TextLayout;

TextLayout::Metrics UnitFont() {
    TextLayout::Metrics m;
    m.advance = [](uint32_t, float size) { return size; };
    m.ascent = 0.8f;
    m.lineHeight = 1.0f;
    return m;
}

// The text of each laid-out line, in UTF-8, top line first.
std::vector<std::string> Lines(const std::string& text, float width, bool balance = false) {
    const auto placed = TextLayout::Layout(text, false, 1.0f, glm::vec4(1), 1.0f, width, 10.0f,
                                           TextLayout::HAlign::Left, TextLayout::VAlign::Upper,
                                           UnitFont(), balance);
    std::vector<std::string> lines;
    float y = 1e9f;
    for (const auto& p : placed) {
        if (p.pen.y < y - 0.5f) {
            lines.emplace_back();
            y = p.pen.y;
        }
        uint32_t c = p.codepoint;
        std::string& s = lines.back();
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return lines;
}

TEST(TextLayout, BreaksLinesAtBlanksAndBetweenChineseCharactersButNotBeforeClosingMarks) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"words wrap at blanks", "tap two cubes", 9, {"tap two ", "cubes"}},
        {"a word longer than the line is cut", "abcdef", 4, {"abcd", "ef"}},
        {"Chinese wraps between any two characters", "两个方块消失", 4, {"两个方块", "消失"}},
        // Without the rule the second line would start with the full stop.
        {"a full stop stays with the character before it",
         "新的方块。在所有",
         4,
         {"新的方", "块。在所", "有"}},
        {"so does an exclamation mark", "就会消失！", 4, {"就会消", "失！"}},
        {"an opening quote goes with what it opens",
         "点击「下一步」",
         3,
         {"点击", "「下一", "步」"}},
        {"a number before Chinese may end a line", "关卡2关卡", 3, {"关卡2", "关卡"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, c.width), c.lines);
    }
}

// Balanced breaking keeps the line count of the greedy one but leaves no word (or Chinese
// character with its punctuation) alone on the last line.
TEST(TextLayoutBalance, EvenLinesWithTheSameCount) {
    const struct {
        const char* text;
        float width;
        std::vector<std::string> greedy, balanced;
    } cases[] = {
        {"Two cubes of the same color match and disappear!",
         40,
         {"Two cubes of the same color match and ", "disappear!"},
         {"Two cubes of the same ", "color match and disappear!"}},
        {"aaa bbb ccc", 20, {"aaa bbb ccc"}, {"aaa bbb ccc"}},  // one line stays as it is
        {"两个颜色相同的方块配对成功，就会消失！",
         17,
         {"两个颜色相同的方块配对成功，就会消", "失！"},
         {"两个颜色相同的方块配", "对成功，就会消失！"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(c.text, c.width), c.greedy) << c.text;
        EXPECT_EQ(Lines(c.text, c.width, true), c.balanced) << c.text;
    }
}

}  // namespace
