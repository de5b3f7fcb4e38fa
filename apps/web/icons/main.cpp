// zindle-web-icons OUT_DIR: the web page's icons, painted at build time from the game's own
// cube mesh and colours (run under node by the web build).
#include <cstdio>
#include <string>

#include "IconPainter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zindle-web-icons OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    struct Icon {
        const char* file;
        IconPainter::Style style;
        bool ico;
    };
    // The maskable icon keeps the cube inside the central circle every launcher's mask
    // leaves (80% of the size across); Apple's is opaque, since iOS rounds it itself.
    const Icon icons[] = {
        {"icon-192.png", {192, false, 0.36f}, false},
        {"icon-512.png", {512, false, 0.36f}, false},
        {"icon-maskable-512.png", {512, true, 0.30f}, false},
        {"apple-touch-icon.png", {180, true, 0.34f}, false},
        {"favicon.ico", {32, false, 0.40f}, true},
    };
    for (const Icon& icon : icons) {
        const auto rgba = IconPainter::Paint(icon.style);
        const std::string path = out + "/" + icon.file;
        const bool ok = icon.ico ? IconPainter::WriteIco(path, rgba, icon.style.size)
                                 : IconPainter::WritePng(path, rgba, icon.style.size);
        if (!ok) {
            std::fprintf(stderr, "zindle-web-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
