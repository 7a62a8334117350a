#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

/// The default block-done hook. In a paged text it moves paragraphs to the next area that must be kept together or
/// would leave too few lines on one side of the break; in a sub-document it measures the box.
void rtBlockLaidOut(RtDocument& doc, RtTextBlock& block, RtLayoutReport* report, RtRange changed);

/// Recomputes the document's widest line from the blocks that are laid out.
void rtUpdateWidestLine(RtDocument& doc);

} // namespace quillet
