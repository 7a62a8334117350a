#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <optional>
#include <span>

namespace quillet {

/// `offset` limited to the text; kRtSelection stands for the insertion point.
[[nodiscard]] RtOffset rtClampOffset(const RtDocument& doc, RtOffset offset);
[[nodiscard]] RtOffset rtGetInsertionOffset(const RtDocument& doc);

/// Lays the root text out up to the block that holds `offset`, or that holds the entered sub-document.
void rtLayoutToOffset(RtDocument& doc, RtOffset offset);

/// The offset under a scrolled and scaled point, to which `origin` is added first.
[[nodiscard]] RtOffset rtPointToOffset(RtDocument& doc, RtPoint point, RtPoint origin = {});

struct RtOffsetInfo {
    RtOffset offset = 0;
    std::int32_t styleIndex = 0;
    RtRange run{}; ///< the style run that holds the offset
};

/// The offset under a document point, with its style run. Off the lines it is 0 above the text and else its end.
[[nodiscard]] RtOffsetInfo rtPointToOffsetInfo(RtDocument& doc, RtPoint point, RtHitOptions options = {});

struct RtCharRect {
    RtRect rect{};            ///< as high as the line; without width at the end of the text
    std::int32_t descent = 0; ///< from the baseline to the rectangle's bottom
};

[[nodiscard]] RtCharRect rtGetCharRect(RtDocument& doc, RtOffset offset, bool scrolled = false, bool scaled = false);
/// The baseline at `offset`, where the unscrolled `rtGetCharRect` puts it (its bottom less its descent), found without
/// measuring any character.
[[nodiscard]] std::int32_t rtGetBaseline(RtDocument& doc, RtOffset offset);

/// The RtCharClass bits in `mask` of the character at `offset`; 0 outside the text.
[[nodiscard]] std::uint32_t rtGetCharInfo(RtDocument& doc, RtOffset offset, std::uint32_t mask);

/// The units of the character that starts at `offset`; empty at the end of the text. Valid until the text changes.
[[nodiscard]] std::u16string_view rtGetCharCluster(RtDocument& doc, RtOffset offset);

/// The text from `offset` to the end of its block; empty at the end of the text. Valid until the text changes.
[[nodiscard]] std::u16string_view rtGetTextPointer(RtDocument& doc, RtOffset offset);

/// The start of the line that holds `offset`, or of the next one. In a block without lines, `offset` itself.
[[nodiscard]] RtOffset rtFindLineEdge(RtDocument& doc, RtOffset offset, bool toEnd);

void rtSetOrigin(RtDocument& doc, RtPoint origin);
[[nodiscard]] RtPoint rtGetOrigin(const RtDocument& doc);

/// The selected ranges, widened to whole paragraphs on request.
[[nodiscard]] RtRangeList rtGetSelectionRanges(RtDocument& doc, bool wholeParagraphs = false);

/// Selects `ranges`, each moved by `offset`.
void rtSetSelectionRanges(RtDocument& doc, std::span<const RtRange> ranges, RtOffset offset = 0, bool draw = false);

} // namespace quillet
