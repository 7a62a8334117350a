#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

struct RtDocument;
struct RtScale;

/// An area made of rectangles. `bounds` is the union of `parts`, and there is always at least one part: the empty
/// shape holds a single zero rectangle. Parts may overlap unless the shape was built by union or subtraction.
struct RtShape {
    gfx::Rect bounds{};
    std::vector<gfx::Rect> parts{gfx::Rect{}};

    friend bool operator==(const RtShape&, const RtShape&) = default;
};

/// What rtShapeKind tells about a shape of several parts.
namespace RtShapeKind {
inline constexpr unsigned SeveralParts = 0x01;
inline constexpr unsigned UnequalWidths = 0x02;
inline constexpr unsigned Columns = 0x04;     ///< a part begins above the bottom of the one before it
inline constexpr unsigned Overlapping = 0x08; ///< two consecutive parts overlap
inline constexpr unsigned Contiguous = 0x10;  ///< a part starts at the bottom or right edge of the one before it
} // namespace RtShapeKind

/// The shape that is exactly `rect`. A rectangle without height or width keeps its place and its other extent.
[[nodiscard]] RtShape rtNewRectShape(const gfx::Rect& rect = {});
void rtSetShapeRect(RtShape& shape, const gfx::Rect& rect = {});

[[nodiscard]] bool rtShapeIsEmpty(const RtShape& shape);
[[nodiscard]] inline gfx::Rect rtGetShapeBounds(const RtShape& shape) {
    return shape.bounds;
}

/// Restores the invariant after `parts` was changed directly.
void rtRecalcShapeBounds(RtShape& shape);

/// Appends a part, unless an existing one can grow to take it in. An empty rectangle is ignored.
void rtAddRectToShape(RtShape& shape, const gfx::Rect& rect);

/// Adds `rect` and leaves the parts disjoint and sorted by their tops.
void rtUnionRectWithShape(RtShape& shape, const gfx::Rect& rect);

/// `from` without `removed`, in disjoint parts.
[[nodiscard]] RtShape rtSubtractShape(const RtShape& removed, const RtShape& from);

void rtOffsetShape(RtShape& shape, std::int32_t dh, std::int32_t dv);

/// Scales every part about the document's scaling origin.
void rtScaleShape(const RtDocument& doc, RtShape& shape, std::int16_t numerator, std::int16_t denominator);

/// The overlap of `rect`, moved by `offset`, with the first part it cuts. Touching edges do not count.
[[nodiscard]] std::optional<gfx::Rect> rtShapeIntersectsRect(const RtShape& shape, const gfx::Rect& rect,
                                                             gfx::Point offset = {});

/// The 1-based number of the first part that, scaled and then inset, holds `point` minus `offset`; 0 when none does.
[[nodiscard]] int rtPointInShape(const RtShape& shape, gfx::Point point, gfx::Point offset = {}, gfx::Point inset = {},
                                 const RtScale* scale = nullptr);

/// The 1-based number of the first part that overlaps `rect` or shares a vertical edge with it; 0 when none does.
[[nodiscard]] int rtFindTouchingPart(const RtShape& shape, const gfx::Rect& rect);

/// RtShapeKind bits; 0 for a single rectangle.
[[nodiscard]] unsigned rtShapeKind(const RtShape& shape);

/// `rect` moved by `offset`, with every coordinate clamped to what 16-bit picture formats can hold.
[[nodiscard]] gfx::Rect rtRectToQDRect(const gfx::Rect& rect, gfx::Point offset = {});

} // namespace quillet
