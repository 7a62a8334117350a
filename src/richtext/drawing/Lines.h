#pragma once

#include "richtext/document/TextBlock.h"
#include "util/ShortArray.h"

#include <span>

/// Finding and drawing the laid-out lines of the current text.
namespace quillet {

/// What is drawn, or left out, as one: a line, or all the lines of a table row.
struct RtRow {
    RtTextBlock* block = nullptr;
    std::span<const RtLineRecord> pieces; ///< Another record always follows them, if only the terminator.
    RtRange range;
    RtRect bounds{};

    /// The bounds with room above and below for accents, tails and borders that stick out of them.
    [[nodiscard]] RtRect reach() const;
};

/// Rows in order. Every text that is drawn lists its rows, and a text of a test has a few: they stand in the list
/// itself unless there are more than eight.
using RtRows = ShortArray<RtRow, 8>;

/// The rows of a block, which is laid out first. None when it is hidden or lies below the pages.
[[nodiscard]] RtRows rtBlockRows(RtDocument& doc, RtTextBlock& block);

/// Draws the rows on the document's device, which is set up: all fills, then all text, all borders and last the
/// highlight, so that no row wipes out what sticks out of its neighbour. Rows of the root text first have their
/// sub-documents put at their anchors; those of a sub-document are drawn where that left them.
void rtDrawRows(RtDocument& doc, std::span<const RtRow> rows, RtDrawMode drawMode);

} // namespace quillet
