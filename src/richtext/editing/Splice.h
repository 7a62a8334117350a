#pragma once

#include "richtext/format/Runs.h"

/// The steps from which every edit is made. They keep all that hangs on text offsets in step, but neither draw nor
/// count a change.
namespace quillet {

struct RtTextState;

/// The units that an inserted object takes in the text.
inline constexpr RtOffset kRtEmbedLength = 2;

/// Inserts into the block that holds `offset`, however long that gets. With `kRtNoStyle` the text joins the run there.
void rtInsertInBlock(RtDocument& doc, std::u16string_view text, RtOffset offset, RtRecordIndex style);

/// Whether `rtReplaceInBlock` takes `text` in place of `range` of `state`, which is the current text or any other text
/// of the document: the range lies in one block and one style run of a style that watches no text, the text holds no
/// links, and neither the range nor `text` holds an anchor or a paragraph end.
[[nodiscard]] bool rtCanReplaceInBlock(const RtDocument& doc, const RtTextState& state, RtRange range,
                                       std::u16string_view text);

/// Puts `text` in place of `range` of the current text, in the style of the units it replaces, and has the block's
/// lines built again. False, with nothing changed, where `rtCanReplaceInBlock` says no. Unlike the other steps it
/// leaves the sub-documents that hold the current text as they are: the caller refreshes them
/// (`rtRefreshSubrefText`) once its replacements are made.
bool rtReplaceInBlock(RtDocument& doc, RtRange range, std::u16string_view text);
/// Where a position of that text is once `rtReplaceInBlock` has put `length` units in place of `range`, as it moves the
/// selection: among the units that remain it stays, and behind them it moves along, never ahead of them.
[[nodiscard]] RtOffset rtOffsetAfterReplacing(RtOffset position, RtRange range, RtOffset length);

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
