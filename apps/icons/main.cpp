// zindle-icons: the desktop's icons, painted at build time from the game's own cube mesh and
// colours by the painter the web page's icons come from.
//   zindle-icons hicolor OUT_DIR NAME   OUT_DIR/<N>x<N>/apps/NAME.png at the theme's sizes
//   zindle-icons pixels OUT_FILE SIZE   a C++ include with one SIZE x SIZE RGBA icon, for the
//                                       window's icon
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "IconPainter.h"

namespace {

// At the smallest sizes the cube fills more of the square, so that its three sides stay
// apart; the rounded blue square keeps a clear margin at every size.
IconPainter::Style StyleFor(int size) {
    IconPainter::Style style;
    style.size = size;
    style.fullBleed = false;
    style.cubeRadius = size <= 24 ? 0.42f : size <= 48 ? 0.39f : 0.36f;
    return style;
}

int Hicolor(const std::string& outDir, const std::string& name) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir =
            outDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string path = dir + "/" + name + ".png";
        if (ec || !IconPainter::WritePng(path, IconPainter::Paint(StyleFor(size)), size)) {
            std::fprintf(stderr, "zindle-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int Pixels(const std::string& outFile, int size) {
    const auto rgba = IconPainter::Paint(StyleFor(size));
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    out << "// Made by zindle-icons at build time: the game's icon, " << size << " x " << size
        << " RGBA, top row first.\n"
        << "constexpr int kWindowIconSize = " << size << ";\n"
        << "constexpr unsigned char kWindowIconPixels[] = {";
    for (size_t i = 0; i < rgba.size(); ++i)
        out << (i % 24 == 0 ? "\n" : "") << int(rgba[i]) << ",";
    out << "\n};\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "zindle-icons: cannot write %s\n", outFile.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "hicolor") return Hicolor(argv[2], argv[3]);
    if (argc == 4 && mode == "pixels") {
        const int size = std::atoi(argv[3]);
        if (size >= 16 && size <= 512) return Pixels(argv[2], size);
    }
    std::fprintf(stderr,
                 "usage: zindle-icons hicolor OUT_DIR NAME\n"
                 "       zindle-icons pixels OUT_FILE SIZE (16 to 512)\n");
    return 2;
}
