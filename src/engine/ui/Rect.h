#pragma once
#include "engine/system/Math.h"

namespace eng {

// An axis-aligned rectangle: (x, y) is the lower-left corner (y up), width and height
// may be negative only if someone writes them so; xMin/xMax always sort the edges.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    Rect(glm::vec2 position, glm::vec2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    float xMin() const { return width < 0 ? x + width : x; }
    float xMax() const { return width < 0 ? x : x + width; }
    float yMin() const { return height < 0 ? y + height : y; }
    float yMax() const { return height < 0 ? y : y + height; }
    glm::vec2 min() const { return {xMin(), yMin()}; }
    glm::vec2 max() const { return {xMax(), yMax()}; }
    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Edges included, so a point on the border of two touching rectangles is in both.
    bool Contains(glm::vec2 p) const {
        return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax();
    }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect& o) const = default;
};

}  // namespace eng
