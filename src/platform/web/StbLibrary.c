// The parts of stb the game uses, compiled once for the browser build (the desktop build
// links Debian's precompiled libstb instead).
#define STB_IMAGE_IMPLEMENTATION
// The game's pictures are PNG; the other decoders would only add to the download.
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
