#include "ui/FocusGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Orders the indices by their keys, smallest first, equal keys keeping their order: a
// stable insertion sort, since a screen has a few dozen targets at most (and the library's
// stable sort, with its buffer and merges, weighs more in the download than this does).
void SortByKey(std::vector<size_t>& indices, const std::vector<float>& key) {
    for (size_t i = 1; i < indices.size(); ++i)
        for (size_t j = i; j > 0 && key[indices[j]] < key[indices[j - 1]]; --j)
            std::swap(indices[j], indices[j - 1]);
}
}  // namespace

std::vector<size_t> FocusGeometry::ReadingOrder(const std::vector<eng::Rect>& rects) {
    std::vector<size_t> byHeight(rects.size());
    std::iota(byHeight.begin(), byHeight.end(), size_t(0));
    std::vector<float> key(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) key[i] = -rects[i].center().y;  // top first
    SortByKey(byHeight, key);
    for (size_t i = 0; i < rects.size(); ++i) key[i] = rects[i].center().x;  // then left first
    std::vector<size_t> order;
    size_t rowStart = 0;
    while (rowStart < byHeight.size()) {
        const eng::Rect& first = rects[byHeight[rowStart]];
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byHeight.size()) {
            const eng::Rect& r = rects[byHeight[rowEnd]];
            const float tolerance = 0.5f * std::min(std::fabs(first.height), std::fabs(r.height));
            if (std::fabs(first.center().y - r.center().y) >= tolerance) break;
            ++rowEnd;
        }
        std::vector<size_t> row(byHeight.begin() + long(rowStart), byHeight.begin() + long(rowEnd));
        SortByKey(row, key);
        order.insert(order.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return order;
}

std::optional<size_t> FocusGeometry::Next(const std::vector<eng::Rect>& rects, size_t from,
                                          glm::vec2 direction) {
    if (from >= rects.size()) return std::nullopt;
    const glm::vec2 origin = rects[from].center();
    std::optional<size_t> best;
    float bestScore = 0.0f;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const glm::vec2 d = rects[i].center() - origin;
        const float ahead = glm::dot(d, direction);
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        if (ahead < 1.0f || aside > 2.0f * ahead) continue;
        const float score = ahead + 2.0f * aside;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}
