#pragma once

#include "platform/gfx/Region.h"
#include "richtext/document/Types.h"
#include "richtext/editing/Undo.h"

#include <cstdint>
#include <string_view>

/// Changing the text, the clipboard commands, undo and the caret.
///
/// A change that fails inside the engine does not throw: the program hears of it as `RtNotice::Failed`.
namespace quillet::rtmsg {

/// In place of the selection; the caller prepares the undo.
void insertText(RtDocument& doc, std::u16string_view text, bool draw = false);
/// Replaces the whole text and forgets what could be undone.
void setText(RtDocument& doc, std::u16string_view text);

void clear(RtDocument& doc);
void cut(RtDocument& doc);
void copy(RtDocument& doc);
void paste(RtDocument& doc);
[[nodiscard]] bool canPaste(RtDocument& doc);

/// Null when nothing is selected or the copy failed.
[[nodiscard]] RtDocumentPtr copyRange(RtDocument& doc, RtOptionalRange range = {});
/// All three paste in place of the selection; the caller prepares the undo.
void pasteDocument(RtDocument& doc, RtDocument& source, bool draw = false);
void pasteDocumentText(RtDocument& doc, RtDocument& source, bool draw = false);
/// What the source has in its default style arrives in the style of the selection.
void pasteDocumentInStyle(RtDocument& doc, RtDocument& source, bool draw = false);

/// Records the change that the caller is about to make, unless undo is off. A paste without a source is taken to be
/// of what `paste` would insert.
void prepareUndo(RtDocument& doc, RtUndoVerb verb, const RtUndoDetails& details = {});
void clearUndo(RtDocument& doc);
void undo(RtDocument& doc);
void redo(RtDocument& doc);
[[nodiscard]] RtUndoVerb undoVerb(RtDocument& doc);
[[nodiscard]] bool canUndo(RtDocument& doc);
[[nodiscard]] bool canRedo(RtDocument& doc);
/// Turning undo off forgets nothing: whoever then edits must call `clearUndo`.
void enableUndo(RtDocument& doc, bool on);

void selectAll(RtDocument& doc, bool draw = false);
/// The outline of the range, or of the selection, in window coordinates.
[[nodiscard]] gfx::Region selectionRegion(RtDocument& doc, RtOptionalRange range = {});

enum class CaretTarget : std::int16_t {
    Offset = 0,
    Distance = 1, ///< From the caret; -1 counts as 0.
    TextStart = 2,
    TextEnd = 3,
    LineStart = 4,
    LineEnd = 5,
    ViewTop = 6,
    ViewBottom = 7,
};

/// Starts from the beginning of a selected range, and always draws.
void moveCaret(RtDocument& doc, CaretTarget target, RtOffset value = 0);
/// One character on or back from the end of the selection.
void caretForward(RtDocument& doc, bool draw = false);
void caretBack(RtDocument& doc, bool draw = false);

} // namespace quillet::rtmsg
