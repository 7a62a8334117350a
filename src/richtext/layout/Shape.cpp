/*
 * Keeps areas as lists of rectangles with a bounding rectangle around them. Adding a rectangle the
 * quick way may leave parts that overlap, while union and subtraction first cut the parts into
 * disjoint pieces, then drop empty ones, join neighbours and sort by top. Whatever changes the
 * parts must also bring `bounds` up to date, since the emptiness test and the early exits read
 * only that. The queries at the end go through the parts in order, so the order decides which one
 * is reported.
 */
#include "richtext/layout/Shape.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

using Parts = std::vector<RtRect>;

// True only where the union of both covers nothing besides the two. In one column, 0 to 10 and 10
// to 20 join into 0 to 20, but 0 to 10 and 5 to 15 do not, as they have no edge in common.
bool canAbsorb(const RtRect& part, const RtRect& rect) {
    const bool sameColumn = part.left == rect.left && part.right == rect.right;
    const bool sameRow = part.top == rect.top && part.bottom == rect.bottom;
    const auto meet = [](std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
        return a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1;
    };
    return rtRectContains(part, rect) || (sameColumn && meet(part.top, part.bottom, rect.top, rect.bottom)) ||
           (sameRow && meet(part.left, part.right, rect.left, rect.right));
}

/// Appends what is left of `rect` outside `hole`: the strips above, left of, right of and below it.
void appendDifference(Parts& out, const RtRect& rect, const RtRect& hole) {
    const auto cut = rtSectRect(rect, hole);
    if (!cut) {
        out.push_back(rect);
        return;
    }
    // The side strips are only as high as the cut, so no two strips overlap. A hole from 10 to 20
    // both ways in a square from 0 to 30 leaves two full strips, 0 to 10 and 20 to 30, and two
    // blocks of 10 by 10 beside the hole.
    const RtRect strips[] = {
        {rect.left, rect.top, rect.right, cut->top},
        {rect.left, cut->top, cut->left, cut->bottom},
        {cut->right, cut->top, rect.right, cut->bottom},
        {rect.left, cut->bottom, rect.right, rect.bottom},
    };
    for (const RtRect& strip : strips) {
        if (!rtEmptyRect(strip)) out.push_back(strip);
    }
}

Parts without(Parts parts, const Parts& holes) {
    // Each hole cuts what the ones before it left, so holes may overlap one another.
    for (const RtRect& hole : holes) {
        Parts rest;
        for (const RtRect& part : parts) appendDifference(rest, part, hole);
        parts = std::move(rest);
    }
    return parts;
}

bool absorbLastPossible(Parts& parts) {
    for (auto part = parts.end(); part != parts.begin();) {
        --part;
        for (RtRect& other : parts) {
            if (&other != &*part && canAbsorb(other, *part)) {
                other = rtUnionRect(other, *part);
                // The erase invalidates the iterators of both loops, hence the return after one
                // merge.
                parts.erase(part);
                return true;
            }
        }
    }
    return false;
}

RtShape normalized(Parts parts) {
    std::erase_if(parts, [](const RtRect& part) { return rtEmptyRect(part); });
    // A merge can make another possible: the quarters of a square first become two columns, then
    // one square. Each round removes a part, so the loop ends.
    while (absorbLastPossible(parts)) {
    }
    std::ranges::stable_sort(parts, {}, &RtRect::top);
    RtShape shape{.parts = std::move(parts)};
    rtRecalcShapeBounds(shape);
    return shape;
}

/// The same area in parts that do not overlap.
Parts disjoint(const Parts& parts) {
    Parts result;
    for (const RtRect& part : parts) {
        // Earlier parts stay whole and later ones lose what is already covered: 0 to 10 and 5 to
        // 15 in one column become 0 to 10 and 10 to 15.
        const Parts pieces = without({part}, result);
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

template <class Predicate>
int numberOfFirstPart(const RtShape& shape, Predicate matches) {
    const auto found = std::ranges::find_if(shape.parts, matches);
    // Numbers count from 1, so that 0 can mean that no part matches.
    return found == shape.parts.end() ? 0 : static_cast<int>(found - shape.parts.begin()) + 1;
}

} // namespace

RtShape rtNewRectShape(const RtRect& rect) {
    return {.bounds = rect, .parts = {rect}};
}

void rtSetShapeRect(RtShape& shape, const RtRect& rect) {
    // Texts are given their width again for every measure, so the parts keep their room.
    shape.bounds = rect;
    shape.parts.assign(1, rect);
}

bool rtShapeIsEmpty(const RtShape& shape) {
    return rtEmptyRect(shape.bounds);
}

void rtRecalcShapeBounds(RtShape& shape) {
    // A shape keeps at least one part, if only an empty one, so that `front()` can be read even
    // after everything was subtracted.
    if (shape.parts.empty()) shape.parts.emplace_back();
    shape.bounds = shape.parts.front();
    for (const RtRect& part : shape.parts) shape.bounds = rtUnionRect(shape.bounds, part);
}

void rtAddRectToShape(RtShape& shape, const RtRect& rect) {
    if (rtEmptyRect(rect)) return;
    if (rtShapeIsEmpty(shape)) {
        rtSetShapeRect(shape, rect);
        return;
    }
    // An empty first part is a mere placeholder and is replaced rather than kept beside the new
    // rectangle.
    if (rtEmptyRect(shape.parts.front()))
        shape.parts.front() = rect;
    else if (const auto host = std::ranges::find_if(shape.parts, [&](const RtRect& p) { return canAbsorb(p, rect); });
             host != shape.parts.end())
        *host = rtUnionRect(*host, rect);
    else
        shape.parts.push_back(rect);
    shape.bounds = rtUnionRect(shape.bounds, rect);
}

void rtUnionRectWithShape(RtShape& shape, const RtRect& rect) {
    if (rtEmptyRect(rect)) return;
    Parts parts = std::move(shape.parts);
    // Parts that the new rectangle covers go first; otherwise it would be cut up around them.
    std::erase_if(parts, [&](const RtRect& part) { return rtEmptyRect(part) || rtRectContains(rect, part); });
    parts.push_back(rect);
    shape = normalized(disjoint(parts));
}

RtShape rtSubtractShape(const RtShape& removed, const RtShape& from) {
    // With nothing to remove, `from` comes back as it is, its parts neither cut nor sorted.
    if (rtShapeIsEmpty(removed) || rtShapeIsEmpty(from) || !rtSectRect(removed.bounds, from.bounds)) return from;
    return normalized(without(disjoint(from.parts), removed.parts));
}

void rtOffsetShape(RtShape& shape, std::int32_t dh, std::int32_t dv) {
    rtOffsetRect(shape.bounds, dh, dv);
    for (RtRect& part : shape.parts) rtOffsetRect(part, dh, dv);
}

void rtScaleShape(const RtDocument& doc, RtShape& shape, std::int16_t numerator, std::int16_t denominator) {
    const RtScale scale{doc.scaleOrigin, rtScaleFactor(numerator, denominator)};
    for (RtRect& part : shape.parts) part = rtScaleRect(scale, part);
    // The bounds are taken from the scaled parts, so they fit those exactly.
    rtRecalcShapeBounds(shape);
}

std::optional<RtRect> rtShapeIntersectsRect(const RtShape& shape, const RtRect& rect, RtPoint offset) {
    // The offset is added to the rectangle, and the overlap is returned in the shape's own
    // coordinates. `rtPointInShape` subtracts its offset instead, so the two expect opposite
    // signs.
    const RtRect moved = rect.translated(offset);
    for (const RtRect& part : shape.parts) {
        if (const auto overlap = rtSectRect(part, moved); overlap && !rtEmptyRect(part)) return overlap;
    }
    return std::nullopt;
}

int rtPointInShape(const RtShape& shape, RtPoint point, RtPoint offset, RtPoint inset, const RtScale* scale) {
    return numberOfFirstPart(shape, [&](const RtRect& part) {
        return rtPtInRectScaled(point - offset, part, inset, scale ? *scale : RtScale{});
    });
}

int rtFindTouchingPart(const RtShape& shape, const RtRect& rect) {
    return numberOfFirstPart(shape, [&](const RtRect& part) { return rtSectRectTouching(part, rect).has_value(); });
}

unsigned rtShapeKind(const RtShape& shape) {
    unsigned kind = 0;
    // Each part is compared with the one before it, but widths with the first. Parts (0, 0, 100,
    // 50) and (0, 50, 80, 90) give SeveralParts, UnequalWidths and Contiguous, not Columns; a
    // single part gives 0.
    for (std::size_t i = 1; i < shape.parts.size(); ++i) {
        const RtRect& before = shape.parts[i - 1];
        const RtRect& part = shape.parts[i];
        kind |= RtShapeKind::SeveralParts;
        if (part.width() != shape.parts.front().width()) kind |= RtShapeKind::UnequalWidths;
        if (part.top < before.bottom) kind |= RtShapeKind::Columns;
        if (rtSectRect(before, part)) kind |= RtShapeKind::Overlapping;
        if (part.top == before.bottom || part.left == before.right) kind |= RtShapeKind::Contiguous;
    }
    return kind;
}

RtRect rtRectToQDRect(const RtRect& rect, RtPoint offset) {
    // Moves first and clamps afterwards, so it is the final coordinates that are held to the
    // limits.
    const RtRect moved = rect.translated(offset);
    return {rtClampCoordinate(moved.left), rtClampCoordinate(moved.top), rtClampCoordinate(moved.right),
            rtClampCoordinate(moved.bottom)};
}

} // namespace quillet
