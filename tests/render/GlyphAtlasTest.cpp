#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "LogCapture.h"
#include "render/GlyphAtlas.h"
#include "render/Renderer.h"

using render::GlyphAtlas;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fonts the game draws with (Debian packages the build installs).
const std::vector<uint8_t>& Latin() {
    static const auto bytes = ReadFile(render::Renderer::DefaultFontPaths()[0]);
    return bytes;
}
const std::vector<uint8_t>& Chinese() {
    static const auto bytes = ReadFile(render::Renderer::DefaultFontPaths()[1]);
    return bytes;
}

// Draws a few glyphs of every kind the game shows: Latin letters, digits, accented and
// composed letters, Chinese, a missing one.
int DrawSome(GlyphAtlas& atlas) {
    int drawn = 0;
    for (uint32_t cp : {0x41u, 0x67u, 0x39u, 0xe9u, 0x1e69u, 0x7e41u, 0x4f53u, 0x10ffffu})
        for (int px : {12, 48, 256}) drawn += atlas.Get(cp, px).valid;
    return drawn;
}

TEST(GlyphAtlas, RealFontsDrawLatinAndChinese) {
    ASSERT_FALSE(Latin().empty());
    ASSERT_FALSE(Chinese().empty());
    GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.AddFontData("latin", Latin(), error)) << error;
    ASSERT_TRUE(atlas.AddFontData("chinese", Chinese(), error)) << error;
    LogCapture log;
    EXPECT_EQ(DrawSome(atlas), 24);
    EXPECT_GT(atlas.Get('A', 48).x1, atlas.Get('A', 48).x0);
    EXPECT_GT(atlas.Get(0x4f53, 48).advance, 20.0f);
    EXPECT_TRUE(log.lines.empty());
}

// Every cut of a real font, and its bytes overwritten in places, is either refused with a
// reason naming the file or draws without reading outside the file (the sanitizer watches).
TEST(GlyphAtlas, TruncatedOrDamagedFontsAreRefusedOrDrawSafely) {
    LogCapture log;
    for (const auto* font : {&Latin(), &Chinese()}) {
        const size_t size = font->size();
        std::vector<size_t> cuts = {0, 1, 4, 11, 12, 16, 100, 300, 1000, 5000};
        for (int i = 1; i < 48; ++i) cuts.push_back(size * size_t(i) / 48);
        cuts.push_back(size - 1);
        for (size_t cut : cuts) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            GlyphAtlas atlas;
            std::string error;
            std::vector<uint8_t> bytes(font->begin(), font->begin() + long(cut));
            if (!atlas.AddFontData("cut.ttf", bytes, error)) {
                EXPECT_NE(error.find("cut.ttf"), std::string::npos) << error;
                continue;
            }
            DrawSome(atlas);
        }
        std::mt19937 rng(7);
        for (int round = 0; round < 60; ++round) {
            std::vector<uint8_t> bytes = *font;
            // Damage the front of the file, where the directory and the maps are.
            const size_t reach = std::min<size_t>(size, round < 30 ? 4096 : size);
            for (int k = 0; k < 8; ++k) bytes[rng() % reach] = uint8_t(rng());
            GlyphAtlas atlas;
            std::string error;
            if (atlas.AddFontData("damaged.ttf", std::move(bytes), error)) DrawSome(atlas);
        }
    }
}

TEST(GlyphAtlas, AFontThatIsNotOneIsRefusedAndTheNextFontDraws) {
    const std::pair<const char*, std::vector<uint8_t>> bad[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        // A TrueType header that claims 65535 tables in a 12-byte file.
        {"directory", {0, 1, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0}},
        // A collection whose first face lies far outside the file.
        {"collection", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7f, 0xff, 0xff, 0xff}},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        GlyphAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.AddFontData(name, bytes, error));
        EXPECT_EQ(error.rfind(std::string("unusable font ") + name + ": ", 0), 0u) << error;
        EXPECT_TRUE(atlas.AddFontData("latin", Latin(), error)) << error;
        EXPECT_EQ(atlas.FontCount(), 1u);
        EXPECT_TRUE(atlas.Get('A', 32).valid);
    }
    GlyphAtlas none;
    std::string error;
    EXPECT_FALSE(none.AddFont("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    // Without any font, text takes no room and nothing is drawn; the game runs on.
    EXPECT_FALSE(none.Get('A', 32).valid);
    EXPECT_GT(none.LineHeight(32), 0.0f);
}

}  // namespace
