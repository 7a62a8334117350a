#pragma once

#include "richtext/document/Types.h"

#include <optional>
#include <span>

/// Rich text moves between documents as whole documents.
namespace quillet {

/// A new document with the text, formats, links, embedded objects and sub-documents of the range (by default every
/// selected range). Null when nothing is selected or memory runs out.
[[nodiscard]] RtDocumentPtr rtCopyRange(RtDocument& doc, RtOptionalRange range = std::nullopt);

/// Copies, then deletes. Without a copy nothing is deleted.
[[nodiscard]] RtDocumentPtr rtCutRange(RtDocument& doc, RtOptionalRange range = std::nullopt,
                                       RtDrawMode drawMode = RtDrawMode::None);

/// Which runs a plain-text copy leaves out. Hidden text counts as such only while the document hides it.
enum class RtTextFilter : std::int16_t {
    All = 0,
    NoGroups = 1,  ///< Runs whose units form groups, such as embedded objects.
    NoObjects = 2, ///< Runs with an object's units or double-byte script.
    NoHidden = 3,
    NoHiddenOrGroups = 4,
    NoHiddenOrObjects = 5,
};

/// The characters alone. Nothing when nothing is selected or memory runs out.
[[nodiscard]] std::optional<RtText> rtCopyText(RtDocument& doc, RtOptionalRange range = std::nullopt,
                                               RtTextFilter filter = RtTextFilter::All);

/// Inserts the contents of `source` at `offset`, after deleting what is selected. With `textOnly` the characters take
/// the formats of their new place. Counts as one change.
void rtPasteDocument(RtDocument& doc, RtDocument& source, RtOffset offset = kRtSelection, bool textOnly = false,
                     RtDrawMode drawMode = RtDrawMode::None);

/// As `rtPasteDocument`; with `firstParagraphToo` the paragraph that the paste begins in takes the source's format even
/// when it starts earlier.
void rtPasteDocumentEx(RtDocument& doc, RtDocument& source, RtOffset offset, bool textOnly, RtDrawMode drawMode,
                       bool firstParagraphToo);

[[nodiscard]] RtOffset rtSumRangeLengths(std::span<const RtRange> ranges);

} // namespace quillet
