#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <span>

/// The two operations through which every change of a document's characters goes. Both keep blocks, runs, links,
/// anchors and the selection in step. When memory runs out they throw, and the document is then only fit to be
/// disposed.
namespace quillet {

enum class RtInsertMode : std::int16_t {
    Typed = 0,    ///< Keys, which the document's `holdKeys` hook may have wait in the key buffer.
    Buffered = 1, ///< Keys that may always wait.
    Plain = 2,    ///< Characters as they are: none acts as an editing key, and a read-only document takes them too.
    Flushed = 3,  ///< Keys that never wait.
};

/// Inserts at `offset`, or in place of the selection. True when something was drawn.
bool rtInsertText(RtDocument& doc, std::u16string_view text, RtOffset offset = kRtSelection,
                  RtInsertMode mode = RtInsertMode::Plain, RtModifiers modifiers = 0,
                  RtDrawMode drawMode = RtDrawMode::None);

/// Deletes the range, or the selection, and leaves the insertion point there. Of a table that is only partly covered,
/// the cells are emptied and the separators stay.
void rtDeleteText(RtDocument& doc, RtOptionalRange range = std::nullopt, RtDrawMode drawMode = RtDrawMode::None);

/// Deletes exactly these ascending, disjoint ranges, whatever they hold.
void rtDeleteRanges(RtDocument& doc, std::span<const RtRange> ranges, RtDrawMode drawMode = RtDrawMode::None);

/// Inserts the keys that wait in the key buffer. True when something was drawn.
bool rtFlushKeys(RtDocument& doc);

/// The default `replaceTyped` hook: turns a straight quote into an opening or closing one.
void rtSmartQuote(RtDocument& doc, RtOffset offset, std::uint32_t classes, RtText& character);

/// Whether the document takes keys now: it is active, not read-only, and the mouse is up.
[[nodiscard]] bool rtAcceptsKeys(const RtDocument& doc);

/// What backspace (or with `forward`, forward delete) would remove at the insertion point; it may be empty.
[[nodiscard]] RtRange rtKeyDeleteRange(RtDocument& doc, bool forward);

/// Notes in the attributes whether the text ends with a paragraph end.
void rtCheckLastChar(RtDocument& doc);

/// In a document of repeated pages, follows a change in their number.
void rtAdjustPageCount(RtDocument& doc, RtDrawMode drawMode);

} // namespace quillet
