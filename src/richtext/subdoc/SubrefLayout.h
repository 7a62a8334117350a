#pragma once

#include "richtext/subdoc/Subref.h"

/// A sub-document's box is measured from its own lines; the enclosing line makes room for it; then its lines are moved
/// to where that line put the anchor.
namespace quillet {

/// Works out the box and the baseline of the entered sub-document, whose blocks have just been laid out.
void rtMeasureSubref(RtDocument& doc);

struct RtStyleWalker;

/// Measures a block of the current text like `rtMeasureBlock`; in a grid, all cells of a column then have one width.
[[nodiscard]] RtMeasure rtLayoutGridLine(RtDocument& doc, RtTextBlock& block, const RtStyleWalker* atStart = nullptr);

/// Moves the sub-documents of a laid-out block of the current text, at every depth, to their anchors. Doing it again
/// changes nothing.
void rtPlaceBlockSubrefs(RtDocument& doc, RtTextBlock& block);
/// Whether a block of the root text has its sub-documents where its last placing put them: it was the last block
/// placed, and no sub-document has been laid out nor the block moved since.
[[nodiscard]] bool rtBlockSubrefsPlaced(const RtDocument& doc, const RtTextBlock& block);

/// The sub-document of the current text whose box, less its insets, holds a point of the window.
[[nodiscard]] RtSubref* rtFindSubrefAtPoint(RtDocument& doc, RtPoint point);

} // namespace quillet
