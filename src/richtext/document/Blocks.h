#pragma once

#include "richtext/document/TextBlock.h"

#include <string>

/// Finding, loading and balancing the blocks of a document's current text.
namespace quillet {

/// The longest text that a block's 16-bit line offsets can describe.
inline constexpr RtOffset kRtBlockLengthLimit = 0xFFFF;

/// A block at `begin` that holds `text` and waits for its layout.
[[nodiscard]] RtTextBlock rtInitTextBlock(RtOffset begin, RtText text = {});

/// The index of the first block that ends after `offset`, or of the last one.
[[nodiscard]] std::int32_t rtFindBlockIndex(const RtArray<RtTextBlock>& blocks, RtOffset offset);

/// What a block must have when it is handed out.
enum class RtBlockNeed { Nothing, Text, Lines /**< and the text */ };

/// The block that holds `offset`, or the last one. The reference lasts until the text is next edited.
[[nodiscard]] RtTextBlock& rtFindTextBlock(RtDocument& doc, RtOffset offset, RtBlockNeed need = RtBlockNeed::Text);

/// The text from `offset` to the end of its block; empty at or past the end of the text.
[[nodiscard]] std::u16string_view rtGetTextAt(RtDocument& doc, RtOffset offset);
/// The unit at `offset`; 0 outside the text.
[[nodiscard]] char16_t rtGetCharAt(RtDocument& doc, RtOffset offset);
/// The units of the range as far as it lies in the text.
[[nodiscard]] std::u16string rtGetText(RtDocument& doc, RtRange range);
[[nodiscard]] std::u16string rtGetText(RtDocument& doc);

/// Splits each over-long block once, merges those marked for it and drops empty ones. True when anything changed.
bool rtNormalizeTextBlocks(RtDocument& doc);

/// Normalizes until no block is too long.
bool rtBalanceTextBlocks(RtDocument& doc);

/// The default split hook: a place near the middle, after a paragraph end if there is one, else after a word.
[[nodiscard]] RtOffset rtFindBlockSplit(RtDocument& doc, RtTextBlock& block);

/// The default load hook: reads a deferred block's text from the document's source file.
void rtLoadBlockText(RtDocument& doc, RtTextBlock& block);

/// Gives the block the text that `stored` spells, in the form of a stream: UTF-16 after a byte-order mark, or else
/// 8-bit text in the encodings of the runs' fonts. Throws when that is not the block's length.
void rtSetStoredBlockText(RtDocument& doc, RtTextBlock& block, std::span<const std::uint8_t> stored);
/// The block's text in the 8-bit encodings of its runs' fonts.
[[nodiscard]] RtBytes rtBlockTextToBytes(RtDocument& doc, RtTextBlock& block);

/// Marks every selection point for recomputation.
void rtInvalidateSelectionPoints(RtDocument& doc);

/// Hands `tail` the entries of `previous.subrefs` whose anchors lie at or after its begin.
void rtMoveSubrefEntries(RtTextBlock& previous, RtTextBlock& tail);

} // namespace quillet
