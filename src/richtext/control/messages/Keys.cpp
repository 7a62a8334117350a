/*
 * Turns keystrokes into caret movement and edits. Nearly everything passes through `typeUnit`,
 * which notes the modifiers, settles a pending accent, offers the unit to the program and only
 * then sends it to the engine, as an arrow or as an edit with undo. `editingKey` translates window
 * keys into the units the document's globals assign, but moves the caret itself for Home and End.
 * `accentKey` inserts a provisional accent, and the next call of `typeUnit` removes it; a unit of
 * 0 does just that and types nothing.
 */
#include "platform/os/Unicode.h"
#include "richtext/control/Control.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Input.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"

namespace quillet::rtmsg {
namespace {

// `accentKey` leads to `Shown`. From there a real unit leads to `None` and a unit of 0 to
// `Cancelled`, which lasts until the next real unit or accent.
enum class Accent {
    None,
    Shown,    ///< It stands before the caret and waits for its letter.
    Cancelled ///< The window system still has it, and will put it on the next letter.
};

// Shared by all documents, so it has to be settled before another one takes the keys; `loseFocus`
// sees to that.
Accent accent = Accent::None;

bool isAccent(char16_t unit) {
    return std::u16string_view(u"`´¨ˆ˜").find(unit) != std::u16string_view::npos;
}

// The two strings run in parallel: é stands at index 14 and so does its e. The assertion checks
// only the lengths, so a new pair must go in at the same place in both. A unit not listed comes
// back unchanged.
char16_t stripAccent(char16_t unit) {
    constexpr std::u16string_view accented = u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûüØøƒÀÃÕÿŸÂÊÁËÈÍÎÏÌÓÔÒÚÛÙ";
    constexpr std::u16string_view plain = u"AACENOUaaaaaaceeeeiiiinooooouuuuOofAAOyYAEAEEIIIIOOOUUU";
    static_assert(accented.size() == plain.size());
    const std::size_t index = accented.find(unit);
    return index == accented.npos ? unit : plain[index];
}

// The mask limits the change to the underline; the other style items stay as they are.
void markAsComposing(RtDocument& doc, bool composing) {
    RtStyleInfo style;
    style.item(RtStyleItem::DottedUnderline) = composing ? kRtItemOn : 0;
    rtSetStyleInfo(doc, std::nullopt, style, RtStyleMask::of(RtStyleItem::DottedUnderline));
}

/// Takes a shown accent away, and answers what is left to type: 0 for nothing.
char16_t settleAccent(RtControl& control, char16_t unit) {
    RtDocument& doc = control.document;
    if (accent == Accent::Shown) {
        // The accent is the one character before the caret: with the caret at 5, the range 4 to 5
        // goes. At 0 there is nothing to delete.
        const RtOffset caret = rtGetSelection(doc).begin;
        if (caret > 0) rtDeleteText(doc, RtRange{caret - 1, caret}, control.editMode);
        markAsComposing(doc, false);
        accent = unit == 0 ? Accent::Cancelled : Accent::None;
    } else if (accent == Accent::Cancelled && unit != 0) {
        accent = Accent::None;
        // The letter arrives already combined, so é is typed as e. A bare accent becomes 0, which
        // `typeUnit` drops.
        return isAccent(unit) ? u'\0' : stripAccent(unit);
    }
    return unit;
}

// Bits outside `All` are left alone, since the field holds more than the keyboard's modifiers.
void noteModifiers(RtDocument& doc, RtModifiers modifiers) {
    doc.globals.modifiers = (doc.globals.modifiers & ~RtKeyModifier::All) | (modifiers & RtKeyModifier::All);
}

bool isArrow(const RtGlobals& globals, char16_t unit) {
    return unit == globals.leftArrowChar || unit == globals.rightArrowChar || unit == globals.upArrowChar ||
           unit == globals.downArrowChar;
}

// Whatever is not a deletion counts as typing, arrows too, which is why `typeUnit` tests for
// arrows separately.
RtUndoVerb undoVerbOf(const RtGlobals& globals, char16_t unit) {
    if (unit == globals.backspaceChar) return RtUndoVerb::Backspace;
    return unit == globals.forwardDeleteChar ? RtUndoVerb::ForwardDelete : RtUndoVerb::Typing;
}

// Only units that add text are held to the limit, so deleting and moving still work in a full
// control. The selection is subtracted because it will be replaced: with a maximum of 10 and 10
// units of text, a selection of 3 leaves 7 and the key passes, while a bare caret is refused. A
// maximum of 0 means no limit.
bool exceedsMaximum(const RtControl& control, char16_t unit) {
    const RtDocument& doc = control.document;
    const RtGlobals& globals = doc.globals;
    const bool isText =
        unit >= u' ' ? unit != globals.forwardDeleteChar
                     : unit == globals.paragraphEndChar || unit == globals.lineBreakChar || unit == globals.tabChar;
    return isText && control.maxTextLength > 0 && doc.textSize - rtGetSelection(doc).length() >= control.maxTextLength;
}

// Changes ASCII letters only. With both styles set, lower case wins.
char16_t inControlsCase(const RtControl& control, char16_t unit) {
    if (unit >= 0x80) return unit;
    if (control.hasStyle(RtControlStyle::LowerCase)) return toLowerCase(unit);
    return control.hasStyle(RtControlStyle::UpperCase) ? toUpperCase(unit) : unit;
}

void sendToEngine(RtControl& control, char16_t unit) {
    RtDocument& doc = control.document;
    rtInsertText(doc, {&unit, 1}, kRtSelection, RtInsertMode::Flushed, doc.globals.modifiers, control.editMode);
}

void moveWithArrow(RtControl& control, char16_t arrow) {
    RtDocument& doc = control.document;
    const bool extends = (doc.globals.modifiers & RtKeyModifier::Shift) != 0;
    // With Shift the selection grows instead, so sub-documents are not entered.
    if (!extends && arrowIntoSubref(doc, arrow)) return;
    const RtRange before = rtGetSelection(doc);
    sendToEngine(control, arrow);
    // Shows the end that moved: from 4–8 to 4–9 it scrolls to 9, from 4–8 to 3–8 it scrolls to 3.
    if (const RtRange after = rtGetSelection(doc); extends)
        rtScrollToShowOffset(doc, after.end != before.end ? after.end : after.begin, control.scrollSlop, true,
                             control.scrollMode);
    rtUpdateScrollBars(control, true);
}

void editWithKey(RtControl& control, char16_t unit) {
    RtDocument& doc = control.document;
    // The engine refuses such a key, and undoing a key that was never typed would delete something else.
    if (doc.has(RtAttr::ReadOnly | RtAttr::Inactive)) return;
    // Both values must be taken before the key reaches the engine, which changes them.
    const bool hadSelection = doc.selectCount > 0;
    const std::int32_t changesBefore = doc.changeCount;
    // Pushed before the edit, while the text that the key will replace or delete is still there.
    if (!control.hasOption(RtOption::NoUndo)) control.undo.pushKey(doc, undoVerbOf(doc.globals, unit));
    sendToEngine(control, unit);

    // Replacing a selection can shorten the text and leave the scroll position beyond its end.
    if (hadSelection) rtClampScroll(doc, control.scrollMode);
    rtUpdateScrollBars(control, true);
    rtReportHeightChange(doc);
    // A key that leaves the change count alone is not reported as a change.
    if (doc.changeCount != changesBefore) rtNotify(doc, RtNotice::TextChanged);
}

void setScrollBarsActive(const RtControl& control, bool active) {
    if (!control.window) return;
    for (RtScrollBar* bar : {control.window->verticalBar, control.window->horizontalBar}) {
        if (bar) bar->setActive(active);
    }
}

} // namespace

bool typeUnit(RtDocument& doc, char16_t unit, RtModifiers modifiers) {
    RtControl& control = rtAttachControl(doc);
    noteModifiers(doc, modifiers);
    unit = settleAccent(control, unit);
    if (unit == 0) return false;
    // Any answer but 0 keeps the key from the engine. An odd one, such as 1, makes the result
    // true; an even one, such as 2, makes it false.
    if (const std::int32_t answer = rtNotify(doc, RtNotice::KeyTyped, RtNotification::Key{unit, modifiers}))
        return answer % 2 != 0;
    if (unit == kRtSubrefChar || exceedsMaximum(control, unit)) return false;

    const bool arrow = isArrow(doc.globals, unit);
    if (arrow)
        moveWithArrow(control, unit);
    else
        editWithKey(control, inControlsCase(control, unit));
    // Arrows and the two deletions are reported here, ordinary typing is not.
    if (arrow || undoVerbOf(doc.globals, unit) != RtUndoVerb::Typing)
        rtNotify(doc, RtNotice::KeyDone, RtNotification::Number{unit});
    return true;
}

bool typeCharacter(RtDocument& doc, std::uint8_t byte, RtModifiers modifiers) {
    return typeUnit(doc, decodeByte(CodePage::MacRoman, byte), modifiers);
}

bool editingKey(RtDocument& doc, char16_t key, RtModifiers modifiers) {
    RtControl& control = rtAttachControl(doc);
    const RtGlobals& globals = doc.globals;
    noteModifiers(doc, modifiers);
    // Control widens the jump from the line to the whole text, and Shift extends the selection.
    const auto jump = [&](RtCaretMove inLine, RtCaretMove inText) {
        rtMoveCaret(doc, modifiers & RtKeyModifier::Control ? inText : inLine, modifiers & RtKeyModifier::Shift, true);
        if (doc.selectCount == 0) rtUpdateScrollBars(control, true);
        rtNotify(doc, RtNotice::KeyDone, RtNotification::Number{key});
        return true;
    };
    switch (key) {
    case RtKeyCode::Home: return jump(RtCaretMove::LineStart, RtCaretMove::TextStart);
    case RtKeyCode::End: return jump(RtCaretMove::LineEnd, RtCaretMove::TextEnd);
    case RtKeyCode::PageUp:
    case RtKeyCode::PageDown: return typeUnit(doc, key);
    case RtKeyCode::Backspace: return typeUnit(doc, globals.backspaceChar);
    case RtKeyCode::ForwardDelete: return typeUnit(doc, globals.forwardDeleteChar);
    case RtKeyCode::Left: return typeUnit(doc, globals.leftArrowChar);
    case RtKeyCode::Right: return typeUnit(doc, globals.rightArrowChar);
    case RtKeyCode::Up: return typeUnit(doc, globals.upArrowChar);
    case RtKeyCode::Down: return typeUnit(doc, globals.downArrowChar);
    default: return false;
    }
}

void accentKey(RtDocument& doc, std::uint8_t byte, RtModifiers modifiers) {
    const char16_t unit = decodeByte(CodePage::MacRoman, byte);
    if (!(modifiers & RtKeyModifier::Option)) return;
    doc.globals.modifiers |= RtKeyModifier::Option;
    // The accent needs a bare caret: it must not replace a selection, and `settleAccent` later
    // finds it just before the caret.
    if (!isAccent(unit) || accent == Accent::Shown || doc.selectCount > 0 || doc.has(RtAttr::ReadOnly)) return;
    // Set before the insertion, so that the accent itself comes out underlined.
    markAsComposing(doc, true);
    // Goes around `editWithKey`: the accent is provisional, so no undo is pushed and no change is
    // reported.
    rtInsertText(doc, {&unit, 1}, kRtSelection, RtInsertMode::Plain, 0, rtAttachControl(doc).editMode);
    accent = Accent::Shown;
}

void takeFocus(RtDocument& doc) {
    const RtControl& control = rtAttachControl(doc);
    rtNotify(doc, RtNotice::FocusTaken);
    rtActivateDocument(doc, RtActivation::Active, RtActivation::Unchanged, true);
    setScrollBarsActive(control, true);
}

void loseFocus(RtDocument& doc) {
    const RtControl& control = rtAttachControl(doc);
    // Settles a shown accent while the document is still active.
    typeUnit(doc, 0);
    // The document and its scroll bars then stay active as well, not just the highlight.
    if (control.hasStyle(RtControlStyle::KeepHighlight) && doc.selectCount > 0) return;
    rtActivateDocument(doc, RtActivation::Inactive, RtActivation::Unchanged, true);
    setScrollBarsActive(control, false);
}

} // namespace quillet::rtmsg
