#pragma once

#include "richtext/document/Types.h"

#include <algorithm>
#include <optional>

/// Rectangle and scale arithmetic by the engine's rules: a rectangle without width still has a place and a height.
namespace quillet {

/// Limits a coordinate to what 16-bit picture formats can take.
[[nodiscard]] constexpr std::int16_t rtClampCoordinate(std::int32_t value) {
    constexpr std::int32_t kLimit = 16380;
    return static_cast<std::int16_t>(std::clamp(value, -kLimit, kLimit));
}

[[nodiscard]] constexpr bool rtEmptyRect(const RtRect& r) {
    return r.top == r.bottom || r.left == r.right;
}
[[nodiscard]] constexpr bool rtIsPointRect(const RtRect& r) {
    return r.top == r.bottom && r.left == r.right;
}

constexpr void rtOffsetRect(RtRect& r, std::int32_t dh, std::int32_t dv) {
    r.left += dh;
    r.right += dh;
    r.top += dv;
    r.bottom += dv;
}

constexpr void rtInsetRect(RtRect& r, std::int32_t dh, std::int32_t dv) {
    r.left += dh;
    r.right -= dh;
    r.top += dv;
    r.bottom -= dv;
}

/// The intersection; nothing when the two share no more than an edge.
[[nodiscard]] std::optional<RtRect> rtSectRect(const RtRect& a, const RtRect& b);
/// As `rtSectRect`, but rectangles that share a left or right edge meet in a rectangle without width.
[[nodiscard]] std::optional<RtRect> rtSectRectTouching(const RtRect& a, const RtRect& b);

/// The union. A point `a` or an empty `b` adds nothing.
[[nodiscard]] RtRect rtUnionRect(const RtRect& a, const RtRect& b);
/// The union. Only a point adds nothing.
[[nodiscard]] RtRect rtUnionRectPoints(const RtRect& a, const RtRect& b);

[[nodiscard]] constexpr bool rtPtInRect(RtPoint p, const RtRect& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
/// The test against the rectangle scaled and then inset.
[[nodiscard]] bool rtPtInRectScaled(RtPoint p, RtRect r, RtPoint inset = {}, const RtScale& scale = {});

[[nodiscard]] constexpr bool rtRectContains(const RtRect& outer, const RtRect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

/// The factor that multiplies by `numerator` / `denominator`.
[[nodiscard]] constexpr std::int32_t rtScaleFactor(std::int32_t numerator, std::int32_t denominator) {
    return (numerator << 16) | (denominator & 0xFFFF);
}
/// The scale that undoes `scale`.
[[nodiscard]] constexpr RtScale rtInverseScale(const RtScale& scale) {
    return {scale.origin, -scale.factor};
}

/// `value` scaled about `origin` (about its negation, for a negative value) and rounded. A factor with a zero half
/// scales nothing.
[[nodiscard]] std::int32_t rtScaleValue(std::int32_t factor, std::int32_t origin, std::int32_t value);
[[nodiscard]] std::int16_t rtScaleShort(std::int32_t factor, std::int32_t origin, std::int16_t value);

/// Scales the point without `offset` about the scale's origin, and `offset` about zero.
[[nodiscard]] RtPoint rtScalePoint(const RtScale& scale, RtPoint point, RtPoint offset = {});
[[nodiscard]] RtRect rtScaleRect(const RtScale& scale, const RtRect& rect, RtPoint offset = {});
/// Moves the rectangle by `offset`, then scales it as a whole.
[[nodiscard]] RtRect rtCopyScaleRect(const RtScale& scale, RtRect rect, RtPoint offset = {});
/// Moves and scales a rectangle; with `offsetUnscaled` it is scaled first, so the distance moved is `offset` itself.
[[nodiscard]] RtRect rtScaleRectOffset(const RtScale& scale, RtPoint offset, RtRect rect, bool offsetUnscaled = false);

} // namespace quillet
