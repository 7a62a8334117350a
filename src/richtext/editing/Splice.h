#pragma once

#include "richtext/format/Runs.h"

/// The steps from which every edit is made. They keep all that hangs on text offsets in step, but neither draw nor
/// count a change.
namespace quillet {

/// The units that an inserted object takes in the text.
inline constexpr RtOffset kRtEmbedLength = 2;

/// Inserts into the block that holds `offset`, however long that gets. With `kRtNoStyle` the text joins the run there.
void rtInsertInBlock(RtDocument& doc, std::u16string_view text, RtOffset offset, RtRecordIndex style);

/// Removes a range, with the sub-documents and links in it. A paragraph that two are joined into has the format of the
/// first. True when the blocks had to be rearranged.
bool rtRemoveRange(RtDocument& doc, RtRange range);

/// The style that text inserted at `offset` goes on in: that of its neighbour, but never an embedded object's.
[[nodiscard]] RtRecordIndex rtStyleForInsertion(RtDocument& doc, RtOffset offset);

/// Gives a range one record. A paragraph range must cover whole paragraphs.
void rtAssignRecord(RtDocument& doc, RtRunKind kind, RtRange range, RtRecordIndex index);

/// Gives the paragraphs that start in `starts` one format. An end past the text takes in its last, empty paragraph.
void rtAssignParagraphs(RtDocument& doc, RtRange starts, RtRecordIndex index);

/// Ends a run of insertions made under `RtFlags2::Building`: balances the blocks, cleans the runs and marks the
/// paragraphs that meet `range` for layout.
void rtFinishBuilding(RtDocument& doc, RtRange range);

} // namespace quillet
