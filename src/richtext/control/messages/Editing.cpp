#include "richtext/control/messages/Editing.h"

#include "richtext/control/Control.h"
#include "richtext/control/Scrap.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/Selection.h"

namespace quillet::rtmsg {
namespace {

/// Runs a change, and turns its failure into a notification.
template <class Change>
void guarded(RtDocument& doc, Change change) {
    try {
        change(rtAttachControl(doc));
    } catch (const Failure& failure) {
        rtNotify(doc, RtNotice::Failed, RtNotification::Number{failure.code()});
    }
}

void finishEdit(RtControl& control) {
    rtClampScroll(control.document, control.scrollMode);
    rtUpdateScrollBars(control, true);
    rtNotify(control.document, RtNotice::TextChanged);
    rtReportHeightChange(control.document);
}

void deleteSelection(RtControl& control) {
    rtPushControlUndo(control, RtUndoVerb::Delete);
    rtDeleteText(control.document, std::nullopt, control.editMode);
    finishEdit(control);
}

void copySelection(RtDocument& doc) {
    const RtDocumentPtr scrap = rtCopyRange(doc);
    if (!scrap) rtFailure(RtError::OutOfMemory);
    if (rtNotify(doc, RtNotice::Copied, RtNotification::Scrap{*scrap})) return;
    setOwner(*scrap, owner(doc));
    rtCopyToScrap(*scrap);
}

/// What the program offers, or else what the clipboard has.
RtScrap scrapToPaste(RtDocument& doc) {
    RtDocumentPtr offered;
    if (rtNotify(doc, RtNotice::PasteWanted, RtNotification::Paste{&offered}) && offered)
        return {std::move(offered), RtScrapKind::Native};
    return rtPasteFromScrap();
}

void pasteOverSelection(RtControl& control, RtDocument& source, bool textOnly, bool draw) {
    RtDocument& doc = control.document;
    rtPasteDocument(doc, source, kRtSelection, textOnly, control.drawMode(draw));
    if (draw) {
        rtScrollToShowOffset(doc, kRtSelection, control.scrollSlop, true, control.scrollMode);
        refreshView(doc);
    }
    rtNotify(doc, RtNotice::TextChanged);
}

/// Gives a document another default style while it lives.
class BorrowedStyle {
public:
    BorrowedStyle(RtDocument& doc, const RtStyleInfo& style) : doc_(doc), own_(rtGetDefaultStyle(doc)) {
        rtSetDefaultStyle(doc, style);
    }
    ~BorrowedStyle() { rtSetDefaultStyle(doc_, own_); }

private:
    RtDocument& doc_;
    RtStyleInfo own_;
};

void placeCaret(RtDocument& doc, RtOffset offset, RtDrawMode drawMode) {
    offset = std::clamp(offset, 0, doc.textSize);
    rtSetSelection(doc, offset, offset, 0, drawMode);
}

void stepCaret(RtDocument& doc, int direction, bool draw) {
    const RtOffset offset = std::clamp(rtGetSelection(doc).end + direction, 0, doc.textSize);
    placeCaret(doc, rtNextCharPosition(doc, offset, direction), draw ? RtDrawMode::Best : RtDrawMode::None);
}

} // namespace

void insertText(RtDocument& doc, std::u16string_view text, bool draw) {
    guarded(doc, [&](RtControl& control) {
        rtInsertText(doc, text, kRtSelection, RtInsertMode::Plain, 0, control.drawMode(draw));
        rtReportHeightChange(doc);
    });
}

void setText(RtDocument& doc, std::u16string_view text) {
    guarded(doc, [&](RtControl& control) {
        control.undo.clear();
        rtSelectAll(doc);
        rtDeleteText(doc, std::nullopt, control.editMode);
        rtInsertText(doc, text, 0, RtInsertMode::Plain, 0, control.editMode);
        rtClampScroll(doc, control.scrollMode);
        refreshView(doc, true);
    });
}

void clear(RtDocument& doc) {
    if (doc.selectCount > 0) guarded(doc, deleteSelection);
}

void cut(RtDocument& doc) {
    if (doc.selectCount == 0) return;
    guarded(doc, [&](RtControl& control) {
        copySelection(doc);
        deleteSelection(control);
    });
}

void copy(RtDocument& doc) {
    if (doc.selectCount > 0) guarded(doc, [&](RtControl&) { copySelection(doc); });
}

void paste(RtDocument& doc) {
    guarded(doc, [&](RtControl& control) {
        const RtScrap scrap = scrapToPaste(doc);
        if (!scrap.document) return;
        rtNotify(doc, RtNotice::WillPaste, RtNotification::Scrap{*scrap.document});
        rtPushControlUndo(control, RtUndoVerb::Paste, {.source = scrap.document.get()});
        rtPasteDocument(doc, *scrap.document, kRtSelection, scrap.kind == RtScrapKind::Text, control.editMode);
        finishEdit(control);
    });
}

bool canPaste(RtDocument& doc) {
    return rtNotify(doc, RtNotice::PasteWanted, RtNotification::Paste{}) != 0 || rtCanPaste();
}

RtDocumentPtr copyRange(RtDocument& doc, RtOptionalRange range) {
    RtDocumentPtr copy;
    guarded(doc, [&](RtControl&) { copy = rtCopyRange(doc, range); });
    return copy;
}

void pasteDocument(RtDocument& doc, RtDocument& source, bool draw) {
    guarded(doc, [&](RtControl& control) { pasteOverSelection(control, source, false, draw); });
}

void pasteDocumentText(RtDocument& doc, RtDocument& source, bool draw) {
    guarded(doc, [&](RtControl& control) { pasteOverSelection(control, source, true, draw); });
}

void pasteDocumentInStyle(RtDocument& doc, RtDocument& source, bool draw) {
    guarded(doc, [&](RtControl& control) {
        RtStyleInfo style = rtGetStyleRecord(doc, rtStyleIndexAtSelection(doc));
        style.fontIndex = rtCopyFontToDocument(doc, source, style);
        const BorrowedStyle borrowed(source, style);
        pasteOverSelection(control, source, false, draw);
    });
}

void prepareUndo(RtDocument& doc, RtUndoVerb verb, const RtUndoDetails& details) {
    guarded(doc, [&](RtControl& control) {
        if (control.hasOption(RtOption::NoUndo)) return;
        if (verb != RtUndoVerb::Paste || details.source) return rtPushControlUndo(control, verb, details);
        if (const RtScrap scrap = scrapToPaste(doc); scrap.document)
            rtPushControlUndo(control, verb, {.source = scrap.document.get()});
    });
}

void clearUndo(RtDocument& doc) {
    rtAttachControl(doc).undo.clear();
}

void undo(RtDocument& doc) {
    guarded(doc, [&](RtControl& control) {
        if (control.undo.undo(doc, control.editMode)) finishEdit(control);
    });
}

void redo(RtDocument& doc) {
    guarded(doc, [&](RtControl& control) {
        if (control.undo.redo(doc, control.editMode)) finishEdit(control);
    });
}

RtUndoVerb undoVerb(RtDocument& doc) {
    return rtAttachControl(doc).undo.nextVerb();
}

bool canUndo(RtDocument& doc) {
    return rtAttachControl(doc).undo.canUndo();
}

bool canRedo(RtDocument& doc) {
    return rtAttachControl(doc).undo.canRedo();
}

void enableUndo(RtDocument& doc, bool on) {
    rtSetFlag(rtAttachControl(doc).options, RtOption::NoUndo, !on);
}

void selectAll(RtDocument& doc, bool draw) {
    rtSelectAll(doc, rtAttachControl(doc).drawMode(draw));
}

gfx::Region selectionRegion(RtDocument& doc, RtOptionalRange range) {
    gfx::Region region;
    const RtShape outline = range ? rtGetHighlightRegion(doc, {&*range, 1}) : rtGetHighlightRegion(doc);
    for (const RtRect& part : outline.parts) region |= part;
    return region;
}

void moveCaret(RtDocument& doc, CaretTarget target, RtOffset value) {
    constexpr std::int32_t kInsideEdge = 2;
    const RtOffset caret = rtGetSelection(doc).begin;
    const RtRect view = doc.visibleArea.bounds;
    const auto goTo = [&](RtOffset offset) { placeCaret(doc, offset, RtDrawMode::Best); };
    if (doc.selectCount > 0) goTo(caret);
    switch (target) {
    case CaretTarget::Offset: return goTo(value);
    case CaretTarget::Distance: return goTo(caret + (value == -1 ? 0 : std::min(value, doc.textSize)));
    case CaretTarget::TextStart: return goTo(0);
    case CaretTarget::TextEnd: return goTo(doc.textSize);
    case CaretTarget::LineStart: return rtMoveCaret(doc, RtCaretMove::LineStart, false, true);
    case CaretTarget::LineEnd: return rtMoveCaret(doc, RtCaretMove::LineEnd, false, true);
    case CaretTarget::ViewTop: return goTo(rtPointToOffset(doc, {view.left, view.top + kInsideEdge}));
    case CaretTarget::ViewBottom: return goTo(rtPointToOffset(doc, {view.left, view.bottom - kInsideEdge}));
    }
}

void caretForward(RtDocument& doc, bool draw) {
    stepCaret(doc, 1, draw);
}

void caretBack(RtDocument& doc, bool draw) {
    stepCaret(doc, -1, draw);
}

} // namespace quillet::rtmsg
