/*
 * Intersects, joins and scales rectangles in integer arithmetic. Every scaling function comes down
 * to rtScaleValue, which works in 64 bits, rounds once and saturates the result to 32 bits. Points
 * scale by coordinate and rectangles by their two corners, so edges that coincide before scaling
 * with the same scale and offset coincide after it.
 */
#include "richtext/document/Geometry.h"

#include "platform/os/Fixed.h"

#include <utility>

namespace quillet {
namespace {

RtRect hull(const RtRect& a, const RtRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Callers must first rule out rectangles that lie apart, for which this would give sides in
// reverse order.
RtRect overlap(const RtRect& a, const RtRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

/// Halves go up for either sign, so that distances survive a move across the origin.
std::int64_t roundedQuotient(std::int64_t dividend, std::int64_t divisor) {
    // For -7 / 4, doubled is -10, the truncated quotient -1 and the remainder -2, so the answer is
    // -2. For -5 / 2 the remainder is 0 and -2 stands.
    const std::int64_t doubled = 2 * dividend + divisor;
    const std::int64_t quotient = doubled / (2 * divisor);
    return doubled % (2 * divisor) < 0 ? quotient - 1 : quotient;
}

} // namespace

std::optional<RtRect> rtSectRect(const RtRect& a, const RtRect& b) {
    if (a.top >= b.bottom || b.top >= a.bottom || a.left >= b.right || b.left >= a.right) return std::nullopt;
    return overlap(a, b);
}

std::optional<RtRect> rtSectRectTouching(const RtRect& a, const RtRect& b) {
    if (a.top >= b.bottom || b.top >= a.bottom || a.left > b.right || b.left > a.right) return std::nullopt;
    return overlap(a, b);
}

RtRect rtUnionRect(const RtRect& a, const RtRect& b) {
    if (rtIsPointRect(a)) return b;
    return rtEmptyRect(b) ? a : hull(a, b);
}

RtRect rtUnionRectPoints(const RtRect& a, const RtRect& b) {
    if (rtIsPointRect(a)) return b;
    return rtIsPointRect(b) ? a : hull(a, b);
}

bool rtPtInRectScaled(RtPoint p, RtRect r, RtPoint inset, const RtScale& scale) {
    return rtPtInRect(p, rtScaleRect(scale, r).inset(inset.x, inset.y));
}

// With factor 3:2 and origin 10, 20 becomes 10 + 15 = 25. The negated factor swaps the halves and
// takes 25 back to 20.
std::int32_t rtScaleValue(std::int32_t factor, std::int32_t origin, std::int32_t value) {
    const std::int64_t magnitude = factor < 0 ? -std::int64_t{factor} : factor;
    std::int64_t numerator = magnitude >> 16;
    std::int64_t denominator = magnitude & 0xFFFF;
    if (numerator == 0 || denominator == 0) return value;
    if (factor < 0) std::swap(numerator, denominator);
    const std::int64_t centre = value < 0 ? -std::int64_t{origin} : origin;
    return saturate32(centre + roundedQuotient((value - centre) * numerator, denominator));
}

std::int16_t rtScaleShort(std::int32_t factor, std::int32_t origin, std::int16_t value) {
    return static_cast<std::int16_t>(std::clamp(rtScaleValue(factor, origin, value), INT16_MIN, INT16_MAX));
}

RtPoint rtScalePoint(const RtScale& scale, RtPoint point, RtPoint offset) {
    if (scale.factor == 0) return point;
    const auto scaled = [&](std::int32_t origin, std::int32_t value, std::int32_t shift) {
        // The parts are rounded separately: at 1:2 about 0, a point at 2 with offset 1 gives 1 + 1
        // = 2, not 1.
        return saturate32(std::int64_t{rtScaleValue(scale.factor, origin, saturate32(std::int64_t{value} - shift))} +
                          rtScaleValue(scale.factor, 0, shift));
    };
    return {scaled(scale.origin.x, point.x, offset.x), scaled(scale.origin.y, point.y, offset.y)};
}

RtRect rtScaleRect(const RtScale& scale, const RtRect& rect, RtPoint offset) {
    const RtPoint first = rtScalePoint(scale, rect.topLeft(), offset);
    const RtPoint last = rtScalePoint(scale, rect.bottomRight(), offset);
    return {first.x, first.y, last.x, last.y};
}

RtRect rtCopyScaleRect(const RtScale& scale, RtRect rect, RtPoint offset) {
    return rtScaleRect(scale, rect.translated(offset));
}

RtRect rtScaleRectOffset(const RtScale& scale, RtPoint offset, RtRect rect, bool offsetUnscaled) {
    // At 2:1 about 0, a left edge of 10 with offset 5 lands on 25 if the offset is unscaled, else
    // on 30.
    return offsetUnscaled ? rtScaleRect(scale, rect).translated(offset)
                          : rtScaleRect(scale, rect.translated(offset), offset);
}

} // namespace quillet
