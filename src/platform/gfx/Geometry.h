/*
 * Integer points, sizes and rectangles, and 8-bit colours, passed as plain values and usable in
 * constant expressions. `intersects` rests on `intersected`, and `intersected` and `united` rest
 * on `isEmpty`, so reversed edges count as no area for all three. Sums and differences are plain
 * 32-bit arithmetic, so coordinates have to stay well inside that range.
 */
#pragma once

#include <algorithm>
#include <cstdint>

/// Positions are in points (72 to the inch); x grows to the right and y downwards.
namespace quillet::gfx {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point& operator+=(Point other) { return *this = *this + other; }
    constexpr Point& operator-=(Point other) { return *this = *this - other; }
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend constexpr bool operator==(Size, Size) = default;
};

/// Holds its left and top edges, but not its right and bottom ones.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    static constexpr Rect at(Point origin, Size size) {
        return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    }

    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr Size size() const { return {width(), height()}; }
    constexpr Point topLeft() const { return {left, top}; }
    constexpr Point bottomRight() const { return {right, bottom}; }
    // Halving the width instead of averaging the edges rounds the offset alike wherever the
    // rectangle lies: edges 0 and 5 give 2, edges -5 and 0 give -3.
    constexpr Point center() const { return {left + width() / 2, top + height() / 2}; }
    // Reversed edges count too: a width of 10 inset by 6 has left 6 and right 4.
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Compares edges alone, so a rectangle contains itself, and an empty one may lie on the right
    // or bottom edge, where no point is contained.
    constexpr bool contains(const Rect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    // Touching is not enough: 0 to 10 and 10 to 20 share the empty span 10 to 10.
    constexpr bool intersects(const Rect& other) const { return !intersected(other).isEmpty(); }

    [[nodiscard]] constexpr Rect translated(Point by) const {
        return {left + by.x, top + by.y, right + by.x, bottom + by.y};
    }
    /// Every edge moved inwards; negative amounts grow the rectangle.
    [[nodiscard]] constexpr Rect inset(std::int32_t dx, std::int32_t dy) const {
        return {left + dx, top + dy, right - dx, bottom - dy};
    }
    /// The common part; all zeros when there is none.
    [[nodiscard]] constexpr Rect intersected(const Rect& other) const {
        const Rect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                          std::min(bottom, other.bottom)};
        // Rectangles that lie apart leave reversed edges here; zeros make all such results compare
        // equal.
        return common.isEmpty() ? Rect{} : common;
    }
    /// The smallest rectangle round both; an empty one does not count.
    [[nodiscard]] constexpr Rect united(const Rect& other) const {
        // Without these two tests, a default rectangle would stretch the result to the origin.
        if (isEmpty()) return other;
        if (other.isEmpty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// An opaque sRGB colour.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    /// From 0xRRGGBB.
    static constexpr Color fromRgb(std::uint32_t rgb) {
        // The casts drop higher bits, so an alpha in the top byte is ignored: 0xFF123456 gives
        // 0x12, 0x34, 0x56.
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    constexpr std::uint32_t rgb() const { return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue; }

    friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

} // namespace quillet::gfx
