/*
 * Turns images, points and rectangles into text that a failed test can show. One distance between
 * pixels serves both the sketch and the comparison, and the search for ink is itself a comparison,
 * against a fresh image of the same size. The printers stand in the namespace of the types they
 * print, because GoogleTest finds them there by argument-dependent lookup.
 */
#include "support/Pixels.h"

#include <algorithm>
#include <cstdlib>

namespace quillet::gfx {

void PrintTo(const Point& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << '{' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << '}';
}

} // namespace quillet::gfx

namespace quillet::test {
namespace {

// The largest difference in a single 8-bit channel, not the sum: 0x00102030 against 0x00132010
// gives 0x20, that is 32.
int distance(gfx::Pixel a, gfx::Pixel b) {
    int largest = 0;
    for (const int shift : {0, 8, 16, 24})
        largest =
            std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return largest;
}

// Reads b by a's width and height, so both must have one size.
gfx::Rect differenceBounds(const gfx::Image& a, const gfx::Image& b, int tolerance) {
    gfx::Rect bounds;
    for (std::int32_t y = 0; y < a.height(); ++y) {
        const auto rowA = a.row(y);
        const auto rowB = b.row(y);
        if (std::ranges::equal(rowA, rowB)) continue;
        for (std::int32_t x = 0; x < a.width(); ++x) {
            // Right and bottom are exclusive: a pixel at (3, 4) adds {3, 4, 4, 5}.
            if (distance(rowA[x], rowB[x]) > tolerance) bounds = bounds.united({x, y, x + 1, y + 1});
        }
    }
    return bounds;
}

} // namespace

std::string sketch(const gfx::Image& image) {
    std::string rows;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (const gfx::Pixel pixel : image.row(y))
            rows += pixel == gfx::kWhitePixel ? '.' : distance(pixel, gfx::kBlackPixel) < 64 ? '#' : '+';
        rows += '|';
    }
    return rows;
}

gfx::Rect inkBounds(const gfx::Image& image) {
    return differenceBounds(image, gfx::Image{image.size()}, 0);
}

testing::AssertionResult sameImage(const gfx::Image& a, const gfx::Image& b, int tolerance) {
    // Must come first, since the comparison below relies on equal sizes.
    if (a.size() != b.size())
        return testing::AssertionFailure()
               << "the bounds differ: " << testing::PrintToString(std::pair{a.bounds(), b.bounds()});
    const gfx::Rect different = differenceBounds(a, b, tolerance);
    if (different.isEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the images differ in " << testing::PrintToString(different);
}

} // namespace quillet::test
