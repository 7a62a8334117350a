#pragma once

#include "richtext/document/Types.h"

/// Moving a document under its visible area. Positions run from 0, at the top and left, to the maximum.
namespace quillet {

/// The laid-out text, or all the pages that it needs.
[[nodiscard]] RtRect rtGetDocExtent(RtDocument& doc);
[[nodiscard]] RtPoint rtGetMaxScroll(RtDocument& doc);
[[nodiscard]] RtPoint rtGetScrollPosition(const RtDocument& doc);

struct RtScrollRange {
    RtPoint maximum{};
    RtPoint scale{}; ///< Units for each step of a scroll bar, whose values must fit in 14 bits.
    RtPoint barMaximum{};
};
[[nodiscard]] RtScrollRange rtGetScrollRange(RtDocument& doc);

struct RtScrollBarValues {
    RtPoint value{};
    RtPoint maximum{};
    bool changed = false; ///< Since they were last asked for.
};
RtScrollBarValues rtGetScrollBarValues(RtDocument& doc);

/// Scrolls to where the bars' values stand; `alignLines` then goes on to the next line boundary.
void rtSetScrollBarValues(RtDocument& doc, RtPoint value, bool alignLines, RtDrawMode drawMode);

/// Positive amounts move the content right and down.
void rtScrollBy(RtDocument& doc, std::int32_t dh, std::int32_t dv, RtDrawMode drawMode);

enum class RtScrollCode : std::int16_t {
    PageForward = -2,
    LineForward = -1,
    None = 0,
    LineBack = 1,
    PageBack = 2,
    ToStart = 3,
    ToEnd = 4,
};
void rtScrollByCodes(RtDocument& doc, RtScrollCode horizontal, RtScrollCode vertical, RtDrawMode drawMode);

/// Brings the caret's place at `offset` (or `kRtSelection`) into view, `margin` inside the edge. True when it scrolled.
bool rtScrollToShowOffset(RtDocument& doc, RtOffset offset, RtPoint margin, bool alignLines, RtDrawMode drawMode);

/// Scrolls back after the document has shrunk. True when it did.
bool rtClampScroll(RtDocument& doc, RtDrawMode drawMode);

/// The default `autoScroll` hook: one line in each direction given, positive towards the start.
void rtDefaultScrollProc(RtDocument& doc, int directionH, int directionV, RtPoint& point, RtDrawMode drawMode);

} // namespace quillet
