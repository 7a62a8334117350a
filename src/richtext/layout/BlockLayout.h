#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// Brings the lines of `block` up to date, after those of the invalid blocks before it. Blocks whose lines are
/// still good are only moved; later blocks are marked for moving. In a text that does not wrap, `force` lays out
/// this block alone, and without it blocks only get an estimated height.
void rtLayoutBlocks(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report = nullptr, bool force = true);

/// Builds the lines of one block whose predecessors are laid out: only the invalid ones when that is possible.
void rtLayoutBlock(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report = nullptr);

/// Moves the valid lines of a block to where the previous block now ends.
void rtMoveBlockLines(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report = nullptr);

/// Recounts the block's lines and paragraphs and takes over the totals of the blocks before it.
void rtCountBlockLines(RtDocument& doc, RtTextBlock& block);

/// Whether the document hides hidden text and the block holds nothing else.
[[nodiscard]] bool rtBlockIsHidden(RtDocument& doc, const RtTextBlock& block);

} // namespace quillet
