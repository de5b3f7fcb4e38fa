#include "scene/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/system/Math.h"
#include "engine/ui/Sprite.h"

namespace scene_art {
namespace {

using glm::vec2;
using glm::vec4;

// Signed distances in pixels (negative inside).
float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
float Ring(vec2 p, vec2 c, float r, float half) {
    return std::fabs(glm::length(p - c) - r) - half;
}
float Box(vec2 p, vec2 c, vec2 half, float round) {
    const vec2 q = glm::abs(p - c) - half + vec2(round);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float Segment(vec2 p, vec2 a, vec2 b, float half) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - half;
}
// A closed polygon (even-odd inside test, distance to the nearest edge).
float Polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}
std::vector<vec2> StarCorners(vec2 c, float outer, float inner) {
    std::vector<vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = eng::math::kPi * 0.5f + float(i) * eng::math::kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// Paints layers of shapes over a transparent square, each with its colour; coverage is
// taken from the distance over one pixel, so edges are smooth at any size the image is
// shown at down to about half of the picture's.
//
// A shape's function must change by at most one per pixel moved (a true distance, or one
// shrunk), never jump: the painter takes a block of pixels whole when the distance at its
// middle puts every pixel of it outside the shape (left as it is) or inside (covered), and
// asks the function pixel by pixel only along the edges. Pictures are painted while the
// first frame that shows them waits.
class Painter {
  public:
    Painter(int width, int height) : _w(width), _h(height), _px(size_t(width * height), vec4(0)) {}

    void Fill(const std::function<float(vec2)>& sdf, vec4 color) {
        Cover(sdf, [&](vec4& dst, float cover) {
            const float a = cover * color.a;
            if (a <= 0) return;
            // Straight alpha "over".
            const float outA = a + dst.a * (1 - a);
            const glm::vec3 rgb =
                (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1 - a)) / std::max(outA, 1e-6f);
            dst = vec4(rgb, outA);
        });
    }
    // Cuts a shape out of what is painted.
    void Erase(const std::function<float(vec2)>& sdf) {
        Cover(sdf, [](vec4& dst, float cover) { dst.a *= 1 - cover; });
    }
    std::vector<uint8_t> Pixels() const {
        std::vector<uint8_t> rgba(size_t(_w * _h * 4));
        for (size_t i = 0; i < _px.size(); ++i) {
            const vec4 c = glm::clamp(_px[i], vec4(0), vec4(1));
            // Transparent pixels keep the colour, so filtering does not darken the edges.
            for (int k = 0; k < 4; ++k) rgba[i * 4 + size_t(k)] = uint8_t(std::lround(c[k] * 255));
        }
        return rgba;
    }
    // Rows run bottom to top, as texture rows do: y up.
    vec2 Centre() const { return vec2(float(_w), float(_h)) * 0.5f; }

  private:
    static constexpr int kBlock = 8;

    // Calls paint(pixel, coverage) for every pixel the shape covers at all.
    template <class Paint>
    void Cover(const std::function<float(vec2)>& sdf, Paint paint) {
        // Farther than this from a block's middle, no pixel centre of the block is within
        // half a pixel of the edge (with a little to spare for rounding).
        const float reach = float(kBlock - 1) * 0.5f * std::sqrt(2.0f) + 1.0f;
        for (int by = 0; by < _h; by += kBlock)
            for (int bx = 0; bx < _w; bx += kBlock) {
                const int x1 = std::min(bx + kBlock, _w), y1 = std::min(by + kBlock, _h);
                const float middle = sdf(vec2(float(bx + x1), float(by + y1)) * 0.5f);
                if (middle > reach) continue;
                const bool inside = middle < -reach;
                for (int y = by; y < y1; ++y)
                    for (int x = bx; x < x1; ++x) {
                        const float cover =
                            inside ? 1.0f
                                   : std::clamp(0.5f - sdf(vec2(float(x) + 0.5f, float(y) + 0.5f)),
                                                0.0f, 1.0f);
                        if (cover > 0) paint(_px[size_t(y * _w + x)], cover);
                    }
            }
    }

    int _w, _h;
    std::vector<vec4> _px;
};

// A picture of the given size whose painting waits until it is first shown (or its pixels
// are read): start-up makes none of them.
std::shared_ptr<eng::Sprite> Drawn(const std::string& name, int w, int h,
                                   std::function<void(Painter&)> draw) {
    auto tex = std::make_shared<eng::Texture>(name, 0, 0);
    tex->PaintLater(w, h, [w, h, draw = std::move(draw)] {
        Painter p(w, h);
        draw(p);
        return p.Pixels();
    });
    return std::make_shared<eng::Sprite>(name, tex);
}

const vec4 kWhite{1, 1, 1, 1};
const vec4 kGold{1.0f, 0.77f, 0.16f, 1};
const vec4 kGoldEdge{0.86f, 0.55f, 0.05f, 1};
const vec4 kGrey{0.72f, 0.74f, 0.78f, 1};

}  // namespace

std::shared_ptr<eng::Sprite> StarFull() {
    return Drawn("StarFull", 128, 128, [](Painter& p) {
        const vec2 c = p.Centre() - vec2(0, 4);
        const auto outer = StarCorners(c, 62, 26), inner = StarCorners(c, 50, 21);
        p.Fill([&](vec2 q) { return Polygon(q, outer) - 2.0f; }, kGoldEdge);
        p.Fill([&](vec2 q) { return Polygon(q, inner) - 2.0f; }, kGold);
    });
}

std::shared_ptr<eng::Sprite> StarEmpty() {
    // A grey outline around a faint fill, so a star not earned still reads as a star slot
    // on the dark background at the small sizes the level tiles show it.
    return Drawn("StarEmpty", 128, 128, [](Painter& p) {
        const vec2 c = p.Centre() - vec2(0, 4);
        const auto outer = StarCorners(c, 62, 26), inner = StarCorners(c, 44, 18);
        p.Fill([&](vec2 q) { return Polygon(q, outer) - 2.0f; }, kGrey);
        p.Erase([&](vec2 q) { return Polygon(q, inner); });
        p.Fill([&](vec2 q) { return Polygon(q, inner); }, vec4(kGrey.r, kGrey.g, kGrey.b, 0.28f));
    });
}

std::shared_ptr<eng::Sprite> TapHint() {
    // A tap ripple at the centre with an arrow coming in from the lower right. The image
    // is centred on the cube to tap and shown mirrored for a cube on the other side, so
    // everything that matters sits at the centre. Gold with a dark rim, so that it stands
    // out on the cubes' grey as well as on the colours and the background.
    return Drawn("TapHint", 160, 160, [](Painter& p) {
        const vec2 c = p.Centre();
        const vec4 rim{0.08f, 0.09f, 0.16f, 0.8f};
        p.Fill([&](vec2 q) { return Ring(q, c, 42, 8); }, rim);
        p.Fill([&](vec2 q) { return Ring(q, c, 42, 5); }, kGold);
        p.Fill([&](vec2 q) { return Circle(q, c, 18); }, rim);
        p.Fill([&](vec2 q) { return Circle(q, c, 15); }, kGold);
        const vec2 tip = c + vec2(36, -36), tail(156, 4);
        const vec2 dir = glm::normalize(tip - tail), side(-dir.y, dir.x);
        const std::vector<vec2> head = {tip, tip - dir * 30.0f + side * 18.0f,
                                        tip - dir * 30.0f - side * 18.0f};
        auto arrow = [&](vec2 q) {
            return std::min(Segment(q, tail, tip - dir * 20.0f, 6.5f), Polygon(q, head) - 2.0f);
        };
        p.Fill([&](vec2 q) { return arrow(q) - 3.0f; }, rim);
        p.Fill(arrow, kGold);
    });
}

std::shared_ptr<eng::Sprite> Podium() {
    return Drawn("Podium", 96, 96, [](Painter& p) {
        p.Fill([](vec2 q) { return Box(q, vec2(22, 30), vec2(13, 18), 3); }, kWhite);
        p.Fill([](vec2 q) { return Box(q, vec2(48, 38), vec2(13, 26), 3); }, kWhite);
        p.Fill([](vec2 q) { return Box(q, vec2(74, 24), vec2(13, 12), 3); }, kWhite);
        const auto star = StarCorners(vec2(48, 80), 12, 5);
        p.Fill([&](vec2 q) { return Polygon(q, star); }, kWhite);
    });
}

std::shared_ptr<eng::Sprite> Globe() {
    return Drawn("Globe", 96, 96, [](Painter& p) {
        const vec2 c(48, 48);
        p.Fill([&](vec2 q) { return Ring(q, c, 38, 3.5f); }, kWhite);
        // Meridian as an ellipse, the equator and two parallels.
        p.Fill(
            [&](vec2 q) {
                const vec2 d = (q - c) / vec2(0.45f, 1.0f);
                return (std::fabs(glm::length(d) - 38) - 3.5f / 0.45f) * 0.45f;
            },
            kWhite);
        p.Fill([&](vec2 q) { return Segment(q, c - vec2(0, 38), c + vec2(0, 38), 3.0f); }, kWhite);
        p.Fill([&](vec2 q) { return Segment(q, c - vec2(38, 0), c + vec2(38, 0), 3.0f); }, kWhite);
        for (float s : {-1.0f, 1.0f})
            p.Fill(
                [&](vec2 q) {
                    const float yy = c.y + s * 21;
                    return std::max(Segment(q, vec2(c.x - 32, yy), vec2(c.x + 32, yy), 3.0f),
                                    Circle(q, c, 38));
                },
                kWhite);
    });
}

std::shared_ptr<eng::Sprite> MoreGames() {
    return Drawn("MoreGames", 96, 96, [](Painter& p) {
        for (int i = 0; i < 4; ++i) {
            const vec2 c(i % 2 == 0 ? 29.0f : 67.0f, i / 2 == 0 ? 29.0f : 67.0f);
            p.Fill([&](vec2 q) { return Box(q, c, vec2(15), 5); }, kWhite);
        }
    });
}

std::shared_ptr<eng::Sprite> Info() {
    return Drawn("Info", 96, 96, [](Painter& p) {
        const vec2 c(48, 48);
        p.Fill([&](vec2 q) { return Ring(q, c, 38, 4); }, kWhite);
        p.Fill([&](vec2 q) { return Circle(q, vec2(48, 68), 6); }, kWhite);
        p.Fill([&](vec2 q) { return Segment(q, vec2(48, 24), vec2(48, 50), 5.5f); }, kWhite);
    });
}

std::shared_ptr<eng::Sprite> Pause() {
    return Drawn("Pause", 96, 96, [](Painter& p) {
        p.Fill([](vec2 q) { return Box(q, vec2(34, 48), vec2(9, 30), 4); }, kWhite);
        p.Fill([](vec2 q) { return Box(q, vec2(62, 48), vec2(9, 30), 4); }, kWhite);
    });
}

std::shared_ptr<eng::Sprite> Lock() {
    return Drawn("Lock", 96, 96, [](Painter& p) {
        p.Fill([](vec2 q) { return Box(q, vec2(48, 34), vec2(28, 22), 6); }, kWhite);
        p.Fill(
            [](vec2 q) {
                // The shackle: the upper half of a ring with two short legs. Below the
                // ring's middle the distance is to the half ring's ends, where the legs
                // start, so that it does not jump.
                const vec2 c(48, 58);
                const float arc = q.y >= c.y ? Ring(q, c, 17, 5)
                                             : std::min(Circle(q, c - vec2(17, 0), 5),
                                                        Circle(q, c + vec2(17, 0), 5));
                return std::min({arc, Segment(q, vec2(31, 50), vec2(31, 58), 5),
                                 Segment(q, vec2(65, 50), vec2(65, 58), 5)});
            },
            kWhite);
        p.Erase([](vec2 q) {
            return std::min(Circle(q, vec2(48, 38), 6), Segment(q, vec2(48, 24), vec2(48, 38), 3));
        });
    });
}

std::shared_ptr<eng::Sprite> Swatch() {
    return Drawn("Swatch", 64, 64, [](Painter& p) {
        p.Fill([](vec2 q) { return Box(q, vec2(32, 32), vec2(30, 30), 9); }, kWhite);
    });
}

std::shared_ptr<eng::Sprite> Pieces(const std::string& name,
                                    const std::vector<std::vector<vec2>>& pieces) {
    return Drawn(name, 64, 64, [pieces](Painter& p) {
        const vec2 c = p.Centre();
        const float scale = 64.0f / 1.2f;
        std::vector<std::vector<vec2>> px;
        for (const auto& piece : pieces) {
            std::vector<vec2> v;
            for (vec2 q : piece) v.push_back(c + q * scale);
            if (v.size() >= 3) px.push_back(std::move(v));
        }
        p.Fill(
            [&px](vec2 q) {
                float d = 1e9f;
                for (const auto& v : px) d = std::min(d, Polygon(q, v));
                return d;
            },
            kWhite);
    });
}

}  // namespace scene_art
