// Font files through the glyph atlas: a damaged font is refused or draws without reading
// outside its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "render/GlyphAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEcho(false);
    render::GlyphAtlas atlas;
    std::string error;
    if (!atlas.AddFontData("fuzz.ttf", std::vector<uint8_t>(data, data + size), error)) {
        if (error.find("fuzz.ttf") == std::string::npos) __builtin_trap();
        return 0;
    }
    for (uint32_t cp : {0x41u, 0x61u, 0x30u, 0xe9u, 0xc5u, 0x4f53u, 0x7e41u, 0x20u, 0xffffu})
        for (int px : {9, 40, 256}) (void)atlas.Get(cp, px);
    (void)atlas.Ascent(30);
    (void)atlas.LineHeight(30);
    return 0;
}
