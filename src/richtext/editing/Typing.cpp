/*
 * Turns keys into edits, at once or later. Keys that may wait gather in the document's
 * `keyBuffer`, with their draw mode in `pendingKeys`, until `rtFlushKeys` sends them down the same
 * path as keys typed directly. That path cuts them into plain stretches, which are inserted, and
 * editing keys or quotes, which are handled one by one in between. Waiting keys have to be flushed
 * before newer ones are typed or the selection is set, or they would land in the wrong place.
 */
#include "richtext/editing/Typing.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/EditDisplay.h"
#include "richtext/editing/Splice.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quillet {
namespace {

enum class EditKey { None, Backspace, ForwardDelete, Left, Right, Up, Down, NextCell };

// The answer depends on the selection: a tab or area break moves between cells only in a table and
// is plain text elsewhere. `typeKeys` therefore asks anew for each key, as the one before may have
// moved the caret into or out of a table.
EditKey editKeyOf(RtDocument& doc, char16_t key) {
    const RtGlobals& globals = doc.globals;
    if (key == globals.backspaceChar) return EditKey::Backspace;
    if (key == globals.forwardDeleteChar) return EditKey::ForwardDelete;
    if (key == globals.leftArrowChar) return EditKey::Left;
    if (key == globals.rightArrowChar) return EditKey::Right;
    if (key == globals.upArrowChar) return EditKey::Up;
    if (key == globals.downArrowChar) return EditKey::Down;
    const bool movesInTable = key == globals.tabChar || key == globals.areaBreakChar;
    return movesInTable && rtIsInTable(doc, rtGetSelection(doc).begin) ? EditKey::NextCell : EditKey::None;
}

void deleteByKey(RtDocument& doc, bool forward, RtDrawMode drawMode) {
    if (doc.selectCount > 0) return rtDeleteText(doc, std::nullopt, drawMode);
    const RtRange range = rtKeyDeleteRange(doc, forward);
    RtEditDisplay display{doc, drawMode};
    // The caret moves to the front of the range before the text goes, so it is not left behind the
    // units that remain. With an empty range no change is counted and nothing is shown.
    rtSetCaretOffset(doc, range.begin);
    if (!range.empty()) {
        ++doc.changeCount;
        display.widen(rtRemoveRange(doc, range));
    }
    rtUpdateInsertionStyle(doc);
    if (!range.empty()) display.show({range.begin, range.begin});
}

void moveToCell(RtDocument& doc, bool backward, RtDrawMode drawMode) {
    // Read before the move, which may change the selection.
    const bool wasHighlighted = doc.selectCount > 0;
    RtEditDisplay display{doc, drawMode};
    rtMoveToAdjacentCell(doc, backward);
    rtUpdateInsertionStyle(doc);
    if (wasHighlighted) display.showEverything();
}

void obey(RtDocument& doc, EditKey key, RtModifiers modifiers, RtDrawMode drawMode) {
    const bool draw = drawMode != RtDrawMode::None;
    switch (key) {
    case EditKey::Backspace:
    case EditKey::ForwardDelete: deleteByKey(doc, key == EditKey::ForwardDelete, drawMode); break;
    case EditKey::Left:
    case EditKey::Right: rtMoveByChar(doc, key == EditKey::Left ? -1 : 1, modifiers, draw); break;
    case EditKey::Up:
    case EditKey::Down: rtMoveByLine(doc, modifiers, key == EditKey::Up ? -1 : 1); break;
    case EditKey::NextCell: moveToCell(doc, modifiers & RtSelect::Extend, drawMode); break;
    case EditKey::None: return;
    }
    doc.caretMemo = {};
    if (draw) rtDrawCaret(doc, RtCaretVerb::Show);
}

/// Inserts keys none of which is an editing key.
void insertTyped(RtDocument& doc, std::u16string_view keys, RtDrawMode drawMode) {
    const RtGlobals& globals = doc.globals;
    // Empty stretches are usual: `typeKeys` passes one wherever two editing keys adjoin or one
    // ends the string.
    if (keys.empty() || keys.front() == globals.nullChar) return;
    std::u16string text{keys};
    // A paragraph end would end the row.
    if (rtIsInTable(doc, rtGetSelection(doc).begin))
        std::ranges::replace(text, globals.paragraphEndChar, globals.lineBreakChar);
    rtInsertText(doc, text, kRtSelection, RtInsertMode::Plain, 0, drawMode);
}

/// The quote classes of a key, when the document replaces quotes.
std::uint32_t replaceableClasses(RtDocument& doc, std::u16string_view keys, std::size_t index) {
    if (!doc.has(RtAttr::SmartQuotes)) return 0;
    RtStyleWalker walker = rtPrepareWalker(doc, rtGetInsertionOffset(doc));
    // Typed text takes the insertion style, which may differ from the style at the offset, so that
    // style's procs must judge the key.
    walker.style = &rtGetStyleRecord(doc, doc.insertStyle);
    return walker.style->procs.charInfo(doc, walker, keys, walker.position, static_cast<std::int32_t>(index),
                                        RtCharClass::AnyQuote);
}

void typeKeys(RtDocument& doc, std::u16string_view keys, RtModifiers modifiers, RtDrawMode drawMode) {
    // The start of the plain keys not yet inserted. For "ab", Left, "c", the Left at index 2
    // inserts "ab" and sets this to 3; the "c" left at the end then goes between the two letters.
    std::size_t stretch = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const EditKey key = editKeyOf(doc, keys[i]);
        const std::uint32_t classes = key == EditKey::None ? replaceableClasses(doc, keys, i) : 0;
        if (key == EditKey::None && classes == 0) continue;

        insertTyped(doc, keys.substr(stretch, i - stretch), drawMode);
        stretch = i + 1;
        if (key != EditKey::None) {
            obey(doc, key, modifiers, drawMode);
        } else {
            RtText character{keys[i]};
            // The stretch before the quote is in the text by now, so the hook can look at the
            // character ahead of it. Whatever it leaves in `character` is inserted.
            doc.procs->replaceTyped(doc, rtGetSelection(doc).begin, classes, character);
            insertTyped(doc, rtView(character), drawMode);
        }
    }
    insertTyped(doc, keys.substr(stretch), drawMode);
}

// An editing key keeps the whole string from waiting, even when the mode is `Buffered`. The hook
// is asked last, and only when the mode has not settled the matter.
bool mayWait(RtDocument& doc, std::u16string_view keys, RtInsertMode mode) {
    if (mode == RtInsertMode::Flushed) return false;
    if (std::ranges::any_of(keys, [&](char16_t key) { return editKeyOf(doc, key) != EditKey::None; })) return false;
    return mode == RtInsertMode::Buffered || doc.procs->holdKeys(doc, keys);
}

} // namespace

bool rtAcceptsKeys(const RtDocument& doc) {
    return !doc.has(RtAttr::ReadOnly | RtAttr::Inactive) && !doc.has2(RtFlags2::Tracking);
}

bool rtTypeText(RtDocument& doc, std::u16string_view keys, RtOffset offset, RtInsertMode mode, RtModifiers modifiers,
                RtDrawMode drawMode) {
    if (!rtAcceptsKeys(doc) || keys.front() == doc.globals.nullChar) return false;
    // The buffer keeps neither an offset nor modifiers, and a flush types at the selection with
    // none, so only keys that need neither may wait. `keys` must not be empty, since its first
    // unit is read above.
    if (offset == kRtSelection && drawMode != RtDrawMode::None && modifiers == 0 && mayWait(doc, keys, mode)) {
        doc.keyBuffer.append(keys);
        if (doc.pendingKeys == RtDrawMode::None) doc.pendingKeys = drawMode;
        return false;
    }
    // Flushed before the selection is set, so that the waiting keys still go in at the old one.
    const bool flushed = rtFlushKeys(doc);
    if (offset != kRtSelection) rtSetSelection(doc, offset, offset, 0, drawMode);
    typeKeys(doc, keys, modifiers, drawMode);
    return flushed || drawMode != RtDrawMode::None;
}

// The buffer is emptied before its keys are typed, so a flush made meanwhile finds nothing and
// cannot type them twice.
bool rtFlushKeys(RtDocument& doc) {
    if (doc.keyBuffer.empty()) return false;
    // The keys were accepted when they were typed, whatever has become of the document since.
    const RtText keys = std::exchange(doc.keyBuffer, {});
    typeKeys(doc, rtView(keys), 0, std::exchange(doc.pendingKeys, RtDrawMode::None));
    return true;
}

RtRange rtKeyDeleteRange(RtDocument& doc, bool forward) {
    const RtOffset caret = rtGetInsertionOffset(doc);
    const RtRange nothing{caret, caret};
    if (caret == (forward ? doc.textSize : 0)) return nothing;
    if (doc.has(RtAttr::HideHiddenText) && rtGetStyleAtOffset(doc, caret).has(RtStyleItem::Hidden)) return nothing;

    // One unit is taken first, then the far end moves on in the same direction to a character
    // position: from caret 10, the search starts at 11 forward and at 9 backward.
    RtRange range = forward ? RtRange{caret, rtNextCharPosition(doc, caret + 1, 1)}
                            : RtRange{rtNextCharPosition(doc, caret - 1, -1), caret};
    // Joined to the text before it, a table's first row would stop being a row.
    const bool entersTable = !rtIsInTable(doc, range.begin) && rtIsInTable(doc, range.end);
    // With a table starting at 20, Backspace there would take 19..20. That is refused unless 19
    // also starts its paragraph, which is then empty and goes as a whole.
    if (entersTable && rtGetParagraphRange(doc, range.begin).begin != range.begin) return nothing;
    rtClipToTableCell(doc, range);
    return range;
}

void rtSmartQuote(RtDocument& doc, RtOffset offset, std::uint32_t classes, RtText& character) {
    if (!(classes & RtCharClass::StraightQuote)) return;
    // In `say "hi"` the first quote follows a blank and opens; the second follows a letter and
    // closes.
    const bool opens =
        offset == 0 || rtGetCharInfo(doc, offset - 1, RtCharClass::Blank | RtCharClass::AnyBreak) & RtCharClass::Blank;
    const RtGlobals& globals = doc.globals;
    if (classes & RtCharClass::SingleQuote)
        character = {opens ? globals.openSingleQuote : globals.closeSingleQuote};
    else
        character = {opens ? globals.openDoubleQuote : globals.closeDoubleQuote};
}

} // namespace quillet
