/*
 * Draws a rounded cube in software and saves pictures as PNG or ICO. Paint builds the cube's mesh,
 * turns it into view space and rasterises its triangles into colour, depth and coverage buffers
 * that are kSamples times finer than the result. It then averages each block of samples into one
 * RGBA pixel, where the background's shape decides which samples beside the cube count. WritePng
 * and WriteIco take such a buffer with its side length in pixels.
 */
#include "IconPainter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "mesh/QorCubeModel.h"

namespace {

using glm::vec3;

// The scene's colours: the camera's clear colour, the first title colours, the ambient
// light and the directional light's colour.
const vec3 kBackground{0.19f, 0.30f, 0.47f};
const vec3 kTop{0.94f, 0.89f, 0.26f};    // yellow
const vec3 kLeft{0.84f, 0.33f, 0.00f};   // vermilion
const vec3 kRight{0.34f, 0.71f, 0.91f};  // sky blue
const vec3 kAmbient{0.35f, 0.37f, 0.42f};
const vec3 kLightColour{1.0f, 0.956f, 0.839f};
constexpr int kSamples = 4;  // per pixel along each axis

// Twice the signed area of the triangle a, b, p, so the sign tells on which side of the line
// through a and b the point lies. For a (0, 0), b (2, 0), p (0, 3) it is 2 * 3 - 0 * 0 = 6.
float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

std::vector<std::uint8_t> IconPainter::Paint(const Style& style) {
    QorCubeModel model;
    model.Size = vec3(1.0f);
    model.FilletRadius = 0.16f;
    model.FilletSubdivision = 3;
    const QorMeshBuilder mesh = model.CreateMeshBuilder();

    // Seen from above and to the side, so the top and two sides show.
    const glm::mat3 view =
        glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(28.0f), vec3(1, 0, 0)) *
                  glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), vec3(0, 1, 0)));
    const vec3 light = glm::normalize(vec3(-0.1f, 0.65f, 0.75f));  // towards the light, view space

    // Side of the sample grid: a 32 pixel icon is drawn on 128 by 128 samples.
    const int n = style.size * kSamples;
    float extent = 0.0f;
    for (const vec3& v : mesh._vertices) {
        const vec3 p = view * v;
        extent = std::max(extent, glm::length(glm::vec2(p)));
    }
    // The vertex farthest from the view axis lands cubeRadius * n samples from the centre: with a
    // radius of 0.4 and n = 128 that is 51.2 samples.
    const float scale = style.cubeRadius * float(n) / extent;
    const glm::vec2 centre(0.5f * float(n), 0.5f * float(n));
    // There is no perspective: z is dropped here. y is flipped because view space points up while
    // rows count downwards.
    auto toScreen = [&](const vec3& p) {
        return glm::vec2(centre.x + p.x * scale, centre.y - p.y * scale);
    };

    std::vector<vec3> colour(size_t(n) * n, kBackground);
    std::vector<float> depth(size_t(n) * n, std::numeric_limits<float>::infinity());
    std::vector<std::uint8_t> covered(size_t(n) * n, 0);
    for (size_t t = 0; t + 2 < mesh._indices.size(); t += 3) {
        const vec3 a = mesh._vertices[mesh._indices[t]], b = mesh._vertices[mesh._indices[t + 1]],
                   c = mesh._vertices[mesh._indices[t + 2]];
        // The model-space normal picks the colour, so the colours stick to the cube's sides; the
        // turned one serves the facing test and the light.
        const vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        const vec3 viewNormal = view * normal;
        if (viewNormal.z <= 0.0f) continue;  // faces away (the viewer looks down -z)
        // Each side has its colour; on the fillets the colours meet in a short blend, by how
        // much the face points along each axis.
        const vec3 a2 = normal * normal, w = a2 * a2 * a2 / glm::dot(a2 * a2, a2);
        // w holds the sixth powers of the normal's components divided by their sum, so the weights
        // add up to 1 and the largest axis dominates: (0.8, 0.6, 0) gives about 0.85 and 0.15.
        // Even powers drop the sign, so opposite sides share a colour.
        const vec3 base = kLeft * w.x + kTop * w.y + kRight * w.z;
        const float diffuse = std::max(glm::dot(viewNormal, light), 0.0f);
        // Ambient and full direct light together exceed 1 (0.35 + 1.0 in red), so bright colours
        // need the cap to fit a byte later.
        const vec3 lit = glm::min(base * (kAmbient + kLightColour * diffuse), vec3(1.0f));

        const vec3 pa = view * a, pb = view * b, pc = view * c;
        const glm::vec2 sa = toScreen(pa), sb = toScreen(pb), sc = toScreen(pc);
        const float area = Edge(sa, sb, sc);
        // A triangle seen edge-on covers no samples, and its area is the divisor below.
        if (std::abs(area) < 1e-6f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({sa.x, sb.x, sc.x}))));
        const int x1 = std::min(n - 1, int(std::ceil(std::max({sa.x, sb.x, sc.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({sa.y, sb.y, sc.y}))));
        const int y1 = std::min(n - 1, int(std::ceil(std::max({sa.y, sb.y, sc.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                // Barycentric weights of a, b and c at the sample's centre. Dividing by the signed
                // area makes them positive inside the triangle for either winding, which matters
                // as the flip of y reverses it.
                const float e0 = Edge(sb, sc, p) / area, e1 = Edge(sc, sa, p) / area,
                            e2 = Edge(sa, sb, p) / area;
                if (e0 < 0.0f || e1 < 0.0f || e2 < 0.0f) continue;
                // View z grows towards the viewer, so it is negated to make smaller mean nearer.
                // Without perspective, plain linear weights give the exact depth.
                const float z = -(e0 * pa.z + e1 * pb.z + e2 * pc.z);
                const size_t i = size_t(y) * n + x;
                // On equal depth the triangle drawn first keeps the sample.
                if (z >= depth[i]) continue;
                depth[i] = z;
                colour[i] = lit;
                covered[i] = 1;
            }
    }

    // The rounded square behind the cube, unless the blue runs to the edges.
    const float corner = 0.2f * float(n);
    auto inside = [&](int x, int y) {
        if (style.fullBleed) return true;
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // dx and dy are non-zero only in the bands next to the edges, so the circle test cuts just
        // the corners. With n = 128 the corner is 25.6: sample (0, 0) has dx = dy = 25.1, and 1260
        // > 655 puts it outside, while halfway along an edge dy is 0 and 630 passes.
        const float dx = std::max({corner - px, px - (float(n) - corner), 0.0f});
        const float dy = std::max({corner - py, py - (float(n) - corner), 0.0f});
        return dx * dx + dy * dy <= corner * corner;
    };

    std::vector<std::uint8_t> rgba(size_t(style.size) * style.size * 4);
    for (int y = 0; y < style.size; ++y)
        for (int x = 0; x < style.size; ++x) {
            vec3 sum(0.0f);
            float alpha = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int px = x * kSamples + sx, py = y * kSamples + sy;
                    const size_t i = size_t(py) * n + px;
                    // Cube samples count even outside the rounded square; the others still hold
                    // the background colour from the buffer's start value.
                    if (!covered[i] && !inside(px, py)) continue;
                    sum += colour[i];
                    alpha += 1.0f;
                }
            const size_t o = (size_t(y) * style.size + x) * 4;
            // Divided by the samples that counted, not by all 16, so edge pixels keep their full
            // colour and only alpha fades: 4 of 16 samples give alpha 64. A pixel with none
            // becomes transparent black without a division by zero.
            const vec3 c = alpha > 0.0f ? sum / alpha : vec3(0.0f);
            for (int k = 0; k < 3; ++k) rgba[o + k] = std::uint8_t(std::lround(c[k] * 255.0f));
            rgba[o + 3] = std::uint8_t(std::lround(alpha / float(kSamples * kSamples) * 255.0f));
        }
    return rgba;
}

bool IconPainter::WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba,
                           int size) {
    return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

bool IconPainter::WriteIco(const std::string& path, const std::vector<std::uint8_t>& rgba,
                           int size) {
    std::vector<std::uint8_t> png;
    // It captures nothing, so it converts to the plain function pointer stb wants; the vector
    // travels through the context argument. Appending keeps the data whole if it comes in several
    // pieces.
    auto append = [](void* context, void* data, int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data),
                    static_cast<std::uint8_t*>(data) + length);
    };
    // Encoded in memory first, since the header written ahead of the image holds its length.
    if (!stbi_write_png_to_func(append, &png, size, size, 4, rgba.data(), size * 4)) return false;
    const std::uint32_t length = std::uint32_t(png.size());
    // Six bytes of icon directory, then one 16-byte entry: width, height, one plane, 32 bits per
    // pixel, the PNG's length and its offset, 22, right after this header. Numbers wider than a
    // byte go low byte first. A size of 256 wraps to 0, which is how the format writes 256.
    const std::uint8_t header[22] = {0,
                                     0,
                                     1,
                                     0,
                                     1,
                                     0,  // an icon file with one image
                                     std::uint8_t(size),
                                     std::uint8_t(size),
                                     0,
                                     0,
                                     1,
                                     0,
                                     32,
                                     0,
                                     std::uint8_t(length),
                                     std::uint8_t(length >> 8),
                                     std::uint8_t(length >> 16),
                                     std::uint8_t(length >> 24),
                                     22,
                                     0,
                                     0,
                                     0};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
              std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so the file is closed even after a short write, and its own result counts
    // because buffered data may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}
