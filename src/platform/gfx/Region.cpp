/*
 * Stores an area as sorted, disjoint rectangles and combines such areas. Apart from `^=`, the set
 * operators settle simple cases at once; the rest goes to `combine`, which cuts both areas into
 * strips at every top and bottom edge, merges the edges of each strip and joins equal neighbours.
 * The outcome is stored by `assign`, and a moved area by `append`; both keep a lone rectangle in
 * `one_` and more in `several_`, on which the defaulted comparison depends.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <utility>

namespace quillet::gfx {
namespace {

/// The left and right edges, in turn, of what a region covers of one row.
using Edges = std::vector<std::int32_t>;

// Callers add in 64 bits first, as the sum of two 32-bit coordinates may not fit in 32.
std::int32_t limited(std::int64_t coordinate) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(coordinate, -Region::kLimit, Region::kLimit));
}

/// Reads a region's rows from the top down.
class RowCursor {
public:
    explicit RowCursor(std::span<const Rect> rects) : rest_(rects) {}

    // Rows that end at or above `y` are dropped for good, so `y` must not decrease between calls.
    // The rectangles are sorted by top, so the first that starts below `y` ends the row; a gap
    // gives no edges.
    Edges edgesAt(std::int32_t y) {
        while (!rest_.empty() && rest_.front().bottom <= y) rest_ = rest_.subspan(1);
        Edges edges;
        for (const Rect& rect : rest_) {
            if (rect.top > y) break;
            edges.insert(edges.end(), {rect.left, rect.right});
        }
        return edges;
    }

private:
    std::span<const Rect> rest_;
};

// An odd number of passed edges means inside. From {0, 10} and {5, 15} a union keeps {0, 15} and
// an exclusive or {0, 5, 10, 15}. `keep(false, false)` must be false, or the last span would stay
// open.
template <class Keep>
Edges combineRow(const Edges& a, const Edges& b, Keep keep) {
    Edges combined;
    for (std::size_t i = 0, j = 0; i < a.size() || j < b.size();) {
        const std::int32_t x = i == a.size() ? b[j] : j == b.size() ? a[i] : std::min(a[i], b[j]);
        // An edge found in both lists is passed in both before `keep` is asked, so {0, 5} and {5,
        // 10} unite to {0, 10} without a seam.
        if (i < a.size() && a[i] == x) ++i;
        if (j < b.size() && b[j] == x) ++j;
        const bool inside = combined.size() % 2 == 1;
        if (keep(i % 2 == 1, j % 2 == 1) != inside) combined.push_back(x);
    }
    return combined;
}

// No rectangle starts or ends between two neighbouring boundaries, so the edges at the top of a
// strip hold for all of it.
std::vector<std::int32_t> rowBoundaries(std::span<const Rect> a, std::span<const Rect> b) {
    std::vector<std::int32_t> boundaries;
    for (const auto rects : {a, b}) {
        for (const Rect& rect : rects) boundaries.insert(boundaries.end(), {rect.top, rect.bottom});
    }
    std::ranges::sort(boundaries);
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    return boundaries;
}

} // namespace

Region::Region(const Rect& rect) {
    const Rect usable = rect.intersected({-kLimit, -kLimit, kLimit, kLimit});
    // An empty rectangle leaves `one_` at its default, so that empty regions compare equal.
    if (!usable.isEmpty()) one_ = usable;
}

Rect Region::bounds() const {
    Rect all;
    for (const Rect& rect : rects()) all = all.united(rect);
    return all;
}

bool Region::contains(Point point) const {
    return std::ranges::any_of(rects(), [&](const Rect& rect) { return rect.contains(point); });
}

bool Region::intersects(const Rect& other) const {
    return std::ranges::any_of(rects(), [&](const Rect& rect) { return rect.intersects(other); });
}

Region Region::translated(Point by) const {
    const auto move = [by](const Rect& rect) {
        return Rect{limited(std::int64_t{rect.left} + by.x), limited(std::int64_t{rect.top} + by.y),
                    limited(std::int64_t{rect.right} + by.x), limited(std::int64_t{rect.bottom} + by.y)};
    };
    Region moved;
    // Clips are moved for every run of text that is drawn, and nearly all of them are one rectangle.
    if (isRectangular()) {
        if (const Rect there = move(one_); !there.isEmpty()) moved.one_ = there;
        return moved;
    }
    for (const Rect& rect : several_) {
        if (const Rect there = move(rect); !there.isEmpty()) moved.append(there);
    }
    return moved;
}

/// Rows with the same edges are joined, which leaves every area just one way to be stored.
template <class Keep>
Region& Region::combine(const Region& other, Keep keep) {
    const std::vector<std::int32_t> boundaries = rowBoundaries(rects(), other.rects());
    RowCursor mine{rects()};
    RowCursor theirs{other.rects()};
    // Gathered apart, since the cursors still look into this region's rectangles, and `other` may
    // be this same region.
    std::vector<Rect> combined;
    Edges above;
    for (std::size_t row = 0; row + 1 < boundaries.size(); ++row) {
        const std::int32_t top = boundaries[row];
        const std::int32_t bottom = boundaries[row + 1];
        Edges edges = combineRow(mine.edgesAt(top), theirs.edgesAt(top), keep);
        // The last `edges.size() / 2` rectangles are the row just above, which is stretched down.
        // An empty strip empties `above`, so equal rows on both sides of a gap stay apart.
        if (edges == above) {
            for (Rect& rect : std::span{combined}.last(edges.size() / 2)) rect.bottom = bottom;
        } else {
            for (std::size_t i = 0; i < edges.size(); i += 2) combined.push_back({edges[i], top, edges[i + 1], bottom});
            above = std::move(edges);
        }
    }
    assign(std::move(combined));
    return *this;
}

void Region::assign(std::vector<Rect> rects) {
    one_ = rects.size() == 1 ? rects.front() : Rect{};
    if (rects.size() == 1) rects.clear();
    several_ = std::move(rects);
}

// The rectangle must not be empty and must follow the stored ones in row order; neither is checked
// here.
void Region::append(const Rect& rect) {
    if (isEmpty()) {
        one_ = rect;
    } else if (several_.empty()) {
        several_ = {std::exchange(one_, Rect{}), rect};
    } else {
        several_.push_back(rect);
    }
}

// Areas that one holds the other of, or that do not meet, are left as they are: the usual cases need no new rows.

Region& Region::operator|=(const Region& other) {
    if (other.isEmpty() || (isRectangular() && one_.contains(other.bounds()))) return *this;
    if (isEmpty() || (other.isRectangular() && other.one_.contains(bounds()))) return *this = other;
    return combine(other, [](bool a, bool b) { return a || b; });
}

Region& Region::operator&=(const Region& other) {
    if (isRectangular() && other.isRectangular()) {
        one_ = one_.intersected(other.one_); // an empty result is `Rect{}`, as an empty region's must be
        return *this;
    }
    return combine(other, [](bool a, bool b) { return a && b; });
}

Region& Region::operator-=(const Region& other) {
    if (isEmpty() || !bounds().intersects(other.bounds())) return *this;
    return combine(other, [](bool a, bool b) { return a && !b; });
}

Region& Region::operator^=(const Region& other) {
    return combine(other, [](bool a, bool b) { return a != b; });
}

} // namespace quillet::gfx
