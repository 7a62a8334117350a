#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// The default block-done hook. In a paged text it moves paragraphs to the next area that must be kept together or
/// would leave too few lines on one side of the break; in a sub-document it measures the box.
void rtBlockLaidOut(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report, RtRange changed);

/// Paragraphs that are kept together are placed as one, so where `blocks` hold some that changed, this marks all the
/// blocks they lie in for placing again.
void rtReopenKeptRanges(RtDocument& doc, std::span<RtTextBlock> blocks);

/// Recomputes the document's widest line from the blocks that are laid out.
void rtUpdateWidestLine(RtDocument& doc);

} // namespace quillet
