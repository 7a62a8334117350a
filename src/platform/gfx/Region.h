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

    [[nodiscard]] bool isEmpty() const { return several_.empty() && one_.isEmpty(); }
    [[nodiscard]] bool isRectangular() const { return several_.empty(); }
    [[nodiscard]] Rect bounds() const;
    /// Disjoint and never empty, from top to bottom and from left to right.
    [[nodiscard]] std::span<const Rect> rects() const {
        if (!several_.empty()) return several_;
        return one_.isEmpty() ? std::span<const Rect>{} : std::span<const Rect>{&one_, 1};
    }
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
    void assign(std::vector<Rect> rects);
    void append(const Rect& rect);

    // A region of one rectangle, as most are, holds no memory: it is `one_`. A region of more has them all in
    // `several_` and leaves `one_` empty, so that equal areas are stored alike.
    Rect one_{};
    std::vector<Rect> several_;
};

} // namespace quillet::gfx
