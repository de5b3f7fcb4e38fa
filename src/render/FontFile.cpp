/*
 * Checks the offsets and counts inside a TrueType font against the size of the file before
 * anything follows them. Parse has to succeed first: it stores the face, the two glyph tables, the
 * glyph count and the location format, then makes one state per glyph. GlyphUsable goes through
 * CheckGlyph, which finds an outline with GlyphRange and hands it to SimpleGlyph or CompoundGlyph;
 * the latter calls CheckGlyph again for its parts, and verdicts stay in the states. The byte
 * readers test no bounds, so an earlier test must cover what they read.
 */
#include "render/FontFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace render {
namespace {

// Fonts larger than this are not taken (the Chinese font is a few megabytes).
constexpr size_t kMaxFileBytes = 64u << 20;
// Compound glyphs nest their parts at most this deep, and make at most this many points.
constexpr int kMaxDepth = 8;
constexpr uint32_t kMaxPoints = 100000;

// Compares exactly four bytes, so a tag may contain zeros, as "1\0\0\0" does; the caller makes
// sure that four bytes are there.
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

FontFile::Table FontFile::Find(const char* tag) const {
    // The first table of that tag, as the rasteriser takes it.
    const uint32_t count = U16(uint64_t(_face) + 4);
    // Parse has already checked that all these 16-byte records lie in the file, so it must do that
    // before it calls Find.
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = uint64_t(_face) + 12 + 16 * uint64_t(i);
        if (Tag(_data + record, tag)) return {U32(record + 8), U32(record + 12), true};
    }
    return {};
}

bool FontFile::Parse(const uint8_t* data, size_t size, std::string& why) {
    _data = data;
    _size = size;
    _glyphs.clear();
    // Twelve bytes cover the tag and the two numbers at 4 and 8 that a collection is judged by.
    if (size < 12) {
        why = "too short to be a font (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size > kMaxFileBytes) {
        why = "larger than the " + std::to_string(kMaxFileBytes >> 20) + " MB a font may be";
        return false;
    }
    static const uint8_t kTrueType[4] = {0, 1, 0, 0};
    if (Tag(data, "ttcf")) {
        const uint32_t version = U32(4);
        if ((version != 0x00010000 && version != 0x00020000) || int32_t(U32(8)) < 1 ||
            !Inside(12, 4)) {
            why = "a font collection without a readable first face";
            return false;
        }
        _face = U32(12);
    } else if (std::memcmp(data, kTrueType, 4) == 0 || Tag(data, "true") || Tag(data, "1\0\0\0")) {
        _face = 0;
    } else if (Tag(data, "OTTO")) {
        why = "outlines in the compact font format are not supported";
        return false;
    } else {
        why = "not a TrueType font";
        return false;
    }
    // The offset must fit an int because FaceOffset returns one. The directory is 12 bytes and 16
    // for each table: with 10 tables, 172 bytes from the start of the face.
    if (_face > uint32_t(INT_MAX) || !Inside(_face, 12) ||
        !Inside(uint64_t(_face) + 12, 16 * uint64_t(U16(uint64_t(_face) + 4)))) {
        why = "the table directory lies outside the file";
        return false;
    }

    // The minimum length covers the fixed fields read further down without another test: hhea is
    // read up to byte 36 (34 + 2), maxp up to byte 6 (4 + 2). The glyph table may have length 0,
    // since a font can consist of empty glyphs.
    struct Need {
        const char* tag;
        uint32_t minLength;
        Table* out;
    };
    Table cmap, head, hhea, hmtx, maxp;
    const Need needs[] = {{"cmap", 4, &cmap}, {"head", 54, &head}, {"hhea", 36, &hhea},
                          {"hmtx", 4, &hmtx}, {"maxp", 6, &maxp},  {"loca", 4, &_loca},
                          {"glyf", 0, &_glyf}};
    for (const Need& n : needs) {
        *n.out = Find(n.tag);
        if (!n.out->found) {
            why =
                std::string("no ") + n.tag + " table" +
                (std::strcmp(n.tag, "glyf") == 0 ? " (only TrueType outlines are supported)" : "");
            return false;
        }
        if (n.out->length < n.minLength || !Inside(n.out->offset, n.out->length)) {
            why = std::string("the ") + n.tag + " table lies outside the file";
            return false;
        }
    }

    _glyphCount = U16(uint64_t(maxp.offset) + 4);
    if (_glyphCount < 1) {
        why = "no glyphs";
        return false;
    }
    _locFormat = U16(uint64_t(head.offset) + 50);
    if (_locFormat > 1) {
        why = "unknown glyph location format " + std::to_string(_locFormat);
        return false;
    }
    // One location more than there are glyphs, because GlyphRange also reads the entry after the
    // glyph's own to find its end. 100 glyphs need 202 bytes in the short format and 404 in the
    // long one.
    if (uint64_t(_loca.length) < (uint64_t(_glyphCount) + 1) * (_locFormat ? 4 : 2)) {
        why = "the glyph locations are shorter than the glyph count";
        return false;
    }
    const int ascent = S16(uint64_t(hhea.offset) + 4);
    const int descent = S16(uint64_t(hhea.offset) + 6);
    // Descent is normally negative, so subtracting it adds: 1900 and -500 give 2400.
    _height = ascent - descent;
    if (_height < 1) {
        why = "ascent and descent leave no height";
        return false;
    }
    const uint32_t longMetrics = U16(uint64_t(hhea.offset) + 34);
    // The first glyphs have 4 bytes of metrics each and the remaining ones 2: 100 glyphs with 98
    // long entries need 392 + 4 = 396 bytes. The maximum with 0 serves fonts that list more long
    // entries than glyphs.
    const uint64_t metricsBytes =
        4 * uint64_t(longMetrics) +
        2 * uint64_t(std::max<int64_t>(0, int64_t(_glyphCount) - int64_t(longMetrics)));
    if (longMetrics < 1 || hmtx.length < metricsBytes) {
        why = "the horizontal metrics are shorter than the glyph count";
        return false;
    }
    if (!CheckCharacterMap(cmap, why)) return false;
    // Sized last, when the glyph count has passed its checks, and not resized by the glyph checks,
    // which hold references into it.
    _glyphs.assign(size_t(_glyphCount), GlyphState{});
    return true;
}

bool FontFile::CheckCharacterMap(const Table& cmap, std::string& why) const {
    const uint64_t count = U16(uint64_t(cmap.offset) + 2);
    if (!Inside(uint64_t(cmap.offset) + 4, 8 * count)) {
        why = "the character map's directory lies outside the file";
        return false;
    }
    // The map the rasteriser picks: the last Unicode one listed.
    uint32_t map = 0;
    // There is no break on a match, so a later Unicode record replaces an earlier one.
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t record = uint64_t(cmap.offset) + 4 + 8 * i;
        const uint16_t platform = U16(record), encoding = U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            map = cmap.offset + U32(record + 4);  // wraps as the rasteriser's sum does
    }
    if (map == 0) {
        why = "no Unicode character map";
        return false;
    }
    // Widened to 64 bits so that the sums tested below cannot wrap round to a small offset that
    // seems to be inside.
    const uint64_t m = map;
    auto outside = [&] {
        why = "the character map lies outside the file";
        return false;
    };
    if (!Inside(m, 2)) return outside();
    const uint16_t format = U16(m);
    switch (format) {
        case 0:
            if (!Inside(m, 6) || !Inside(m, U16(m + 2))) return outside();
            return true;
        case 6:
            if (!Inside(m, 10) || !Inside(m + 10, 2 * uint64_t(U16(m + 8)))) return outside();
            return true;
        case 12:
        case 13:
            // The group count is a full 32-bit number; multiplied by 12 in 32 bits it could wrap
            // and pass the test.
            if (!Inside(m, 16) || !Inside(m + 16, 12 * uint64_t(U32(m + 12)))) return outside();
            return true;
        case 4: {
            if (!Inside(m, 14)) return outside();
            // The field holds twice the segment count. Four arrays of two bytes per segment follow
            // the 14-byte header, with two spare bytes after the first array: 3 segments need 14 +
            // 24 + 2 = 40 bytes.
            const uint64_t segments = U16(m + 6) >> 1;
            if (segments < 1 || !Inside(m, 14 + 8 * segments + 2)) return outside();
            // The lookup is a binary search steered by the map's own search fields: the
            // furthest it can reach must stay within the segments.
            uint64_t searchRange = U16(m + 8) >> 1;
            const uint64_t selector = U16(m + 10);
            const uint64_t rangeShift = U16(m + 12) >> 1;
            if (selector > 16) {
                why = "the character map's search fields do not fit its segments";
                return false;
            }
            // Follows the search as if it went right at each step, counting in bytes from one
            // entry before the first. With 5 segments, a halved range of 4, selector 2 and a
            // halved shift of 1, reach goes 0, 4, 6; (6 + 2) / 2 = 4 is the last segment's index,
            // so the map passes.
            int64_t reach = int64_t(rangeShift) * 2 - 2;
            for (uint64_t k = 0; k < selector; ++k) {
                searchRange >>= 1;
                reach += int64_t(searchRange) * 2;
            }
            if ((reach + 2) / 2 >= int64_t(segments)) {
                why = "the character map's search fields do not fit its segments";
                return false;
            }
            const uint64_t ends = m + 14, starts = ends + 2 * segments + 2;
            const uint64_t offsets = m + 14 + 6 * segments + 2;
            for (uint64_t i = 0; i < segments; ++i) {
                const uint64_t start = U16(starts + 2 * i), last = U16(ends + 2 * i);
                const uint64_t offset = U16(offsets + 2 * i);
                // With offset 0 the glyph number is computed from the character without a read
                // from the glyph array, and a segment that ends before it starts holds no
                // characters.
                if (offset == 0 || last < start) continue;
                // The offset counts from its own place in the array, two bytes per character. The
                // last character reads furthest, so testing it covers the earlier ones.
                if (!Inside(offsets + 2 * i + offset + (last - start) * 2, 2)) return outside();
            }
            return true;
        }
        default:
            why = "character map of format " + std::to_string(format) + " is not supported";
            return false;
    }
}

bool FontFile::GlyphRange(int glyph, uint64_t& at, uint64_t& end) const {
    uint64_t g1, g2;
    if (_locFormat == 0) {
        // The short format stores half the offset: a stored 50 means byte 100.
        g1 = uint64_t(U16(uint64_t(_loca.offset) + 2 * uint64_t(glyph))) * 2;
        g2 = uint64_t(U16(uint64_t(_loca.offset) + 2 * uint64_t(glyph) + 2)) * 2;
    } else {
        g1 = U32(uint64_t(_loca.offset) + 4 * uint64_t(glyph));
        g2 = U32(uint64_t(_loca.offset) + 4 * uint64_t(glyph) + 4);
    }
    at = uint64_t(_glyf.offset) + g1;
    // When the next location is not beyond this one, or lies past the table, the outline is
    // bounded by the end of the table instead.
    end = uint64_t(_glyf.offset) + (g2 > g1 && g2 <= _glyf.length ? g2 : _glyf.length);
    return g1 != g2;
}

bool FontFile::GlyphUsable(int glyph, Extent& extent) {
    // The range test comes first because CheckGlyph indexes the states directly. On failure the
    // caller's extent is left as it was.
    if (glyph < 0 || glyph >= _glyphCount || !CheckGlyph(glyph, 0)) return false;
    extent = _glyphs[size_t(glyph)].extent;
    return true;
}

bool FontFile::CheckGlyph(int glyph, int depth) {
    GlyphState& state = _glyphs[size_t(glyph)];
    if (state.state >= 0) return state.state == 1;
    // A part of itself, or nested deeper than any usable glyph.
    if (state.state == -2 || depth > kMaxDepth) return false;
    // Marked as in progress before any part is followed, so a glyph that reaches itself through
    // its parts meets this mark and is refused instead of recursing without end.
    state.state = -2;
    GlyphState result;
    uint64_t at = 0, end = 0;
    bool ok = true;
    // An empty glyph, or one with 0 contours, skips the outline checks and stays usable with no
    // points and a zero extent.
    if (GlyphRange(glyph, at, end)) {
        const uint64_t g1 = at - _glyf.offset;
        if (g1 > _glyf.length || at > uint64_t(INT_MAX) || end < at + 10 || !Inside(at, end - at))
            ok = false;
        else if (S16(at) > 0)
            ok = SimpleGlyph(at, end, result);
        else if (S16(at) < 0)
            ok = CompoundGlyph(at, end, depth, result);
    }
    // Depth alone misses parts whose verdict was kept from an earlier call, since those return at
    // once. Their stored height still counts: a part of height 8 makes its parent 9, which is
    // refused.
    ok = ok && result.height <= kMaxDepth;
    // The vector does not move while parts are checked: it was sized once in Parse.
    state = result;
    // Set after the copy, because result still carries the state for unknown.
    state.state = ok ? 1 : 0;
    return ok;
}

bool FontFile::SimpleGlyph(uint64_t at, uint64_t end, GlyphState& out) const {
    const uint64_t contours = uint64_t(S16(at));
    uint64_t p = at + 10;
    if (p + 2 * contours + 2 > end) return false;
    // Starting at -1 lets the first contour end at point 0. Contours ending at 3 and 7 start at 0
    // and 4 and make 8 points.
    int previous = -1;
    std::vector<uint64_t> starts;
    for (uint64_t c = 0; c < contours; ++c) {
        const int last = U16(p + 2 * c);
        if (last <= previous) return false;  // contours must follow one another
        starts.push_back(uint64_t(previous + 1));
        previous = last;
    }
    const uint64_t points = uint64_t(previous) + 1;
    p += 2 * contours;
    p += 2 + uint64_t(U16(p));  // instructions
    if (p > end) return false;

    std::vector<uint8_t> flags(points);
    uint8_t flag = 0, repeat = 0;
    for (uint64_t i = 0; i < points; ++i) {
        if (repeat == 0) {
            if (p >= end) return false;
            flag = U8(p++);
            // A repeat count of 3 makes the flag serve four points, this one and the next three.
            if (flag & 8) {
                if (p >= end) return false;
                repeat = U8(p++);
            }
        } else {
            --repeat;
        }
        flags[i] = flag;
    }
    Extent e;
    // All x steps are stored before the y steps, so p runs on from the first axis into the second.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        int32_t v = 0;
        int lo = 0, hi = 0;
        for (uint64_t i = 0; i < points; ++i) {
            // A short step is one byte whose sign comes from the other bit. Without the short bit,
            // that other bit means the coordinate does not change and takes no bytes; otherwise a
            // signed two-byte step follows.
            if (flags[i] & shortBit) {
                if (p >= end) return false;
                const int d = U8(p++);
                v += (flags[i] & sameBit) ? d : -d;
            } else if (!(flags[i] & sameBit)) {
                if (p + 2 > end) return false;
                v += S16(p);
                p += 2;
            }
            // The sum is cut to 16 bits, so 32767 + 1 counts as -32768. Up to 65536 points with
            // steps of at most 32768 keep v itself within 32 bits.
            const int stored = int16_t(uint16_t(uint32_t(v) & 0xffff));
            lo = std::min(lo, stored);
            hi = std::max(hi, stored);
        }
        (axis == 0 ? e.xMin : e.yMin) = lo;
        (axis == 0 ? e.xMax : e.yMax) = hi;
    }
    // A contour that starts off the curve is closed through its next point; the last
    // contour needs one there.
    for (uint64_t s : starts)
        if (!(flags[s] & 1) && s + 1 >= points) return false;
    out.extent = e;
    // Allows two points more per contour: one contour of 4 points counts as 6.
    out.points = uint32_t(points + 2 * contours);
    return out.points <= kMaxPoints;
}

bool FontFile::CompoundGlyph(uint64_t at, uint64_t end, int depth, GlyphState& out) {
    uint64_t p = at + 10;
    Extent e;
    uint64_t points = 0;
    for (bool more = true; more;) {
        if (p + 4 > end) return false;
        const uint16_t flags = U16(p);
        const uint16_t part = U16(p + 2);
        p += 4;
        // The first four numbers scale and turn the part, the last two move it; a part with no
        // scale flag keeps the identity.
        float mtx[6] = {1, 0, 0, 1, 0, 0};
        if (!(flags & 2)) return false;  // parts placed by matching points are not supported
        if (flags & 1) {
            if (p + 4 > end) return false;
            mtx[4] = S16(p);
            mtx[5] = S16(p + 2);
            p += 4;
        } else {
            if (p + 2 > end) return false;
            mtx[4] = int8_t(U8(p));
            mtx[5] = int8_t(U8(p + 1));
            p += 2;
        }
        if (flags & 8) {
            if (p + 2 > end) return false;
            // Scales are fixed-point numbers with 14 fraction bits: 8192 is 0.5.
            mtx[0] = mtx[3] = float(S16(p)) / 16384.0f;
            mtx[1] = mtx[2] = 0;
            p += 2;
        } else if (flags & 0x40) {
            if (p + 4 > end) return false;
            mtx[0] = float(S16(p)) / 16384.0f;
            mtx[1] = mtx[2] = 0;
            mtx[3] = float(S16(p + 2)) / 16384.0f;
            p += 4;
        } else if (flags & 0x80) {
            if (p + 8 > end) return false;
            for (int k = 0; k < 4; ++k) mtx[k] = float(S16(p + 2 * uint64_t(k))) / 16384.0f;
            p += 8;
        }
        // Taken before the skips below, so that a part that draws nothing still ends the loop when
        // it is the last.
        more = flags & 0x20;
        // A part beyond the glyph count draws nothing, as the rasteriser treats it.
        if (part >= _glyphCount) continue;
        if (!CheckGlyph(part, depth + 1)) return false;
        const GlyphState& child = _glyphs[part];
        out.height = std::max(out.height, child.height + 1);
        if (child.points == 0) continue;
        // A part used several times is checked once but counted at each use, since its points are
        // made again.
        points += child.points;
        if (points > kMaxPoints) return false;
        // The parts' points are moved and scaled into short coordinates; every corner of the
        // part's extent (a linear map reaches its extremes there) must stay in range.
        const float m = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]);
        // The lengths multiply the offset as well as the corner: at scale 0.5, x = 1000 with
        // offset 100 gives 0.5 * (500 + 100) = 300.
        const float n = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
        const Extent& c = child.extent;
        for (int x : {c.xMin, c.xMax})
            for (int y : {c.yMin, c.yMax}) {
                const float tx = m * (mtx[0] * float(x) + mtx[2] * float(y) + mtx[4]);
                const float ty = n * (mtx[1] * float(x) + mtx[3] * float(y) + mtx[5]);
                if (!(std::fabs(tx) < 32767.0f && std::fabs(ty) < 32767.0f)) return false;
                // Rounded outwards so that the whole-number extent still encloses the corner.
                e.xMin = std::min(e.xMin, int(std::floor(tx)));
                e.xMax = std::max(e.xMax, int(std::ceil(tx)));
                e.yMin = std::min(e.yMin, int(std::floor(ty)));
                e.yMax = std::max(e.yMax, int(std::ceil(ty)));
            }
    }
    out.extent = e;
    out.points = uint32_t(points);
    return out.height <= kMaxDepth;
}

}  // namespace render
