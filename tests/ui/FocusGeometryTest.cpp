#include <gtest/gtest.h>

#include <vector>

#include "ui/FocusGeometry.h"

namespace {

using eng::Rect;

// A box of 100 x 80 pixels with its middle at (x, y).
Rect At(float x, float y, float w = 100, float h = 80) {
    return Rect(x - w / 2, y - h / 2, w, h);
}

// The level list's shape: four tiles a row, a last row of one, and a wide Back button under
// them; a row whose middles differ by less than half a box is still one row.
const std::vector<Rect> kGrid = {
    At(100, 900),           At(300, 903), At(500, 897), At(700, 900),  // 0-3
    At(100, 700),           At(300, 700), At(500, 700), At(700, 700),  // 4-7
    At(100, 500),                                                      // 8
    At(400, 300, 420, 130),                                            // 9: Back
};

}  // namespace

TEST(FocusGeometry, ReadingOrderGoesByRowsFromTheTopThenLeftToRight) {
    EXPECT_EQ(FocusGeometry::ReadingOrder(kGrid),
              (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The same boxes in another order read the same.
    const std::vector<Rect> shuffled = {kGrid[9], kGrid[3], kGrid[8], kGrid[0], kGrid[5]};
    EXPECT_EQ(FocusGeometry::ReadingOrder(shuffled), (std::vector<size_t>{3, 1, 4, 2, 0}));
    // Boxes half a height apart are two rows.
    EXPECT_EQ(FocusGeometry::ReadingOrder({At(500, 100), At(100, 141)}),
              (std::vector<size_t>{1, 0}));
    // Boxes in the same place keep their order.
    EXPECT_EQ(FocusGeometry::ReadingOrder({At(300, 100), At(300, 100), At(100, 100), At(300, 100)}),
              (std::vector<size_t>{2, 0, 1, 3}));
    EXPECT_TRUE(FocusGeometry::ReadingOrder({}).empty());
}

TEST(FocusGeometry, ArrowsGoToTheNearestBoxThatWay) {
    struct Case {
        size_t from;
        glm::vec2 direction;
        std::optional<size_t> to;
    };
    const Case cases[] = {
        {0, {1, 0}, 1},             // along a row, past a small step in height
        {3, {1, 0}, std::nullopt},  // the end of a row: nowhere to go, no wrapping
        {3, {-1, 0}, 2},
        {1, {0, -1}, 5},  // straight down a column
        {4, {0, -1}, 8},  // down the first column to the short last row
        {6, {0, -1}, 9},  // a column that ends: Back, straight below, beats the
                          // last row's box far to the side
        {8, {0, -1}, 9},
        {9, {0, 1}, 5},  // up from Back: the box nearest above, counting the
                         // sideways distance double
        {4, {0, 1}, 0},
        {0, {0, 1}, std::nullopt},  // the top row
        {7, {-1, 0}, 6},            // the nearest on the row, not the farthest
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusGeometry::Next(kGrid, c.from, c.direction), c.to)
            << "from " << c.from << " towards (" << c.direction.x << ", " << c.direction.y << ")";
    EXPECT_EQ(FocusGeometry::Next(kGrid, 42, {1, 0}), std::nullopt);
}
