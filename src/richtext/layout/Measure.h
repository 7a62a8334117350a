#pragma once

#include "richtext/document/Types.h"
#include "richtext/layout/MeasuredText.h"

namespace quillet {

struct RtLineRecord;
struct RtStyleWalker;
struct RtTextBlock;

/// The positions and classes of a block of the current text, from the position cache or measured now. Measuring
/// lays out the sub-documents anchored in the block. `atStart`, when given, is a walker with paragraphs at the
/// block's start, which the measurement takes a copy of instead of preparing its own.
[[nodiscard]] RtMeasure rtMeasureBlock(RtDocument& doc, RtTextBlock& block, const RtStyleWalker* atStart = nullptr);

/// Forgets every measurement of the current text.
void rtFlushMeasureCache(RtDocument& doc);
/// Forgets the measurements of the current text's blocks that meet `range`.
void rtDropPositionSlots(RtDocument& doc, RtRange range);
/// Forgets the measurement of one block.
void rtFreeMeasureSlot(RtDocument& doc, const RtTextBlock& block);
/// Follows an edit that moved the blocks beginning at or after `from` (their old offsets) by `delta`.
void rtShiftMeasureSlots(RtDocument& doc, RtOffset from, RtOffset delta);

/// Patches the cached measurement after `count` characters were inserted at `blockOffset`. The block's text, its
/// end and the style runs must already include them.
void rtRemeasureRange(RtDocument& doc, RtOffset blockOffset, RtOffset count, RtTextBlock& block);
/// Patches the cached measurement for a deletion of `count` characters at `blockOffset`; call it before or after
/// the block itself changes.
void rtRemoveMeasuredRange(RtDocument& doc, RtOffset blockOffset, RtOffset count, const RtTextBlock& block);

/// The `count` + 1 character edges of a line piece from its left edge, in whole units, as they are drawn:
/// `justifyExtra` is spread over them and blanks that hang past the end of the line take no room.
[[nodiscard]] std::vector<std::int32_t> rtMeasurePiece(RtDocument& doc, RtTextBlock& block, const RtLineRecord& piece,
                                                       RtOffset count, std::int32_t justifyExtra);

/// The width of the block's `objectIndex`-th sub-document, which is laid out if need be.
[[nodiscard]] std::int32_t rtMeasureObjectWidth(RtDocument& doc, std::int32_t objectIndex, RtTextBlock& block);

} // namespace quillet
