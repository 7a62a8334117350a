#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillet::gfx {

/// Any area made of rectangles. Equal areas compare equal, however they were built.
class Region {
public:
    /// Coordinates are cut to this distance from zero, so that offsets and sizes cannot overflow.
    static constexpr std::int32_t kLimit = 1 << 29;

    Region() = default;
    Region(const Rect& rect); // implicit: a rectangle is a region

    [[nodiscard]] bool isEmpty() const { return rects_.empty(); }
    [[nodiscard]] bool isRectangular() const { return rects_.size() <= 1; }
    [[nodiscard]] Rect bounds() const;
    /// Disjoint and never empty, from top to bottom and from left to right.
    [[nodiscard]] std::span<const Rect> rects() const { return rects_; }
    [[nodiscard]] bool contains(Point point) const;
    [[nodiscard]] bool intersects(const Rect& rect) const;
    [[nodiscard]] Region translated(Point by) const;

    Region& operator|=(const Region& other);
    Region& operator&=(const Region& other);
    Region& operator-=(const Region& other);
    Region& operator^=(const Region& other);

    friend Region operator|(Region a, const Region& b) { return a |= b; }
    friend Region operator&(Region a, const Region& b) { return a &= b; }
    friend Region operator-(Region a, const Region& b) { return a -= b; }
    friend Region operator^(Region a, const Region& b) { return a ^= b; }
    friend bool operator==(const Region&, const Region&) = default;

private:
    template <class Keep>
    Region& combine(const Region& other, Keep keep);

    std::vector<Rect> rects_;
};

} // namespace quillet::gfx
