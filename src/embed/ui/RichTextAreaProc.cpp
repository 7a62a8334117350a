/*
 * Answers the canvas messages of a rich text on behalf of its window. Focus changes go to the host
 * first, even without a text; drags, drops and notices need one. Work that must wait for the
 * current event is posted with the canvas instead of the area, and the area is looked up again
 * when it runs, since it may have gone or taken another text by then. The file inserter and the
 * mark of a pending double click are shared by all areas.
 */
#include "embed/ui/RichTextAreaProc.h"
#include "embed/ui/CRichText.h"
#include "embed/ui/RichTextHost.h"

#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/fields/NumberFields.h"
#include "model/graphics/EmbedDisplay.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "widgets/CommandIDs.h"
#include "widgets/VWindow.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

GraphicFileInserter graphicFileInserter;

// Null when the window has no host as its wrapper, so callers test it before use.
RichTextHost* hostOf(const CRichTextWidget& area) {
    return getWrapper<RichTextHost>(&area.canvas().window());
}

// The host must also be a VWindow; the reference cast throws std::bad_cast otherwise.
VWindow& windowOf(RichTextHost& host) {
    return dynamic_cast<VWindow&>(host);
}

void editEmbedAt(CRichTextWidget& area, gfx::Point point) {
    RtDocument& doc = *area.document();
    RtSubref* object = embedAtPoint(doc, point);
    const TemplateCode code = getEmbedType(object);
    if (!isResourceCode(code) || area.isClickClaimed() || area.isReadOnly()) return;
    area.setClickClaimed(true);
    // One double click may be told twice, by the press and by the release; it edits the object once.
    static bool editPending = false;
    if (std::exchange(editPending, true)) return;
    // Later, when the click has finished moving the selection.
    kit::post([text = area.getText(), canvas = &area.canvas(), offset = findEmbedOffset(doc, *object), code] {
        // Cleared before the checks below, because an early return would otherwise block every
        // later double click.
        editPending = false;
        CRichTextWidget* still = CRichTextWidget::of(canvas);
        // The offset was found in the old text and means nothing in another one.
        if (!still || still->getText() != text) return;
        // The object takes up one position: at offset 12 the selection runs from 12 to 13.
        rtSelectInSubref(*still->document(), nullptr, offset, offset + 1);
        still->invalidate();
        canvas->window().sendCommand(code == TemplateCode::Graphic ? Cmd::EditGraphic : Cmd::EditPlot);
    });
}

void scrollTowards(const CRichTextWidget& area, gfx::Point point) {
    for (kit::Widget* each = &area.canvas(); each; each = each->parent())
        if (auto* panel = dynamic_cast<kit::ScrollPanel*>(each)) {
            // Only the innermost panel scrolls, which may be the canvas itself. The point goes
            // through screen coordinates because the two widgets can have different origins.
            panel->scrollAtEdge(panel->fromScreen(area.canvas().toScreen(point)));
            return;
        }
}

/// After the height check and the new layout that a change may bring.
void showCaretSoon(const CRichTextWidget& area) {
    kit::post([canvas = &area.canvas()] {
        // The second post lets work that the first round of events has queued go ahead.
        kit::post([canvas] {
            CRichTextWidget* still = CRichTextWidget::of(canvas);
            // A selection is left alone, so that the view does not jump while the user has a range
            // marked.
            if (still && still->hasText() && canvas->hasFocus() && !still->getText()->hasSelection())
                still->scrollCaretIntoView();
        });
    });
}

/// The rest of a panel's canvas is its host's.
bool takesDrop(CRichTextWidget& area, const kit::Drag& drag, gfx::Point point) {
    if (area.isReadOnly() || !(dynamic_cast<CRichText*>(&area) || area.containsPoint(point))) return false;
    // Files take precedence over text in the same drag, and are refused while no inserter is set.
    return drag.files.empty() ? !drag.text.empty() : static_cast<bool>(graphicFileInserter);
}

/// With the engine's paragraph ends, and without other control characters.
std::u16string asTypedText(std::u16string_view text) {
    std::u16string typed;
    char16_t previous = 0;
    for (const char16_t unit : text) {
        // A line feed counts only when no carriage return precedes it: "a\r\nb" and "a\nb" both
        // become "a\rb", while "\n\n" gives two paragraph ends.
        if (unit == u'\n' && previous != u'\r') typed += u'\r';
        if (unit >= u' ' || unit == u'\r' || unit == u'\t') typed += unit;
        previous = unit;
    }
    return typed;
}

void drop(CRichTextWidget& area, const kit::Drag& drag, gfx::Point point) {
    RtDocument& doc = *area.document();
    // Leaves any subref that was being edited before the point is turned into an offset for the
    // selection.
    rtSelectInSubref(doc, nullptr, 0, 0);
    const RtOffset offset = rtPointToOffset(doc, point);
    area.getText()->setSelection(offset, offset);
    area.requestFocus();
    if (drag.files.empty()) return area.insertPlainText(asTypedText(drag.text));
    // A refused file beeps and the remaining ones are still tried.
    for (const std::string& path : drag.files)
        if (!graphicFileInserter(area, path)) kit::beep();
}

void answerNotice(CRichTextWidget& area, kit::Message& message) {
    RichTextHost* host = hostOf(area);
    switch (static_cast<int>(message.id)) {
    case kMeasureEmbed.number: measureEmbed(kMeasureEmbed.argumentOf(message), area.getText().get()); break;
    case kDrawEmbed.number: drawResourceEmbed(kDrawEmbed.argumentOf(message), area.getText().get()); break;
    case kTextDoubleClicked.number: editEmbedAt(area, kTextDoubleClicked.argumentOf(message)); break;
    case kSelectionDragged.number: scrollTowards(area, kSelectionDragged.argumentOf(message)); break;
    case kInsertDateField.number: area.edit(insertDateField); break;
    case kInsertPageNumberField.number: area.edit(insertPageNumberField); break;
    case kInsertNumberField.number: area.edit(insertNumberField); break;
    case kCommandKey.number:
        if (host) host->commandKeyPressed(kCommandKey.argumentOf(message));
        break;
    // Falls through because a change of the text also needs the caret shown and the window
    // updated.
    case kTextChanged.number:
        if (host) host->textChanged();
        [[fallthrough]];
    case kSelectionMoved.number:
        showCaretSoon(area);
        if (host) windowOf(*host).window().scheduleUpdate();
        break;
    }
}

void followFocus(CRichTextWidget& area, bool gained) {
    RichTextHost* host = hostOf(area);
    if (!host || windowOf(*host).getStatus() != VWindow::Status::Open) return;
    // A toolbar box works on this text, so the host remembers the area and is not told of a focus
    // change. Gaining the focus forgets that area, and both other cases report the change.
    if (!gained && isFocusInToolbar()) return host->rememberFocus(area);
    if (gained) host->forgetFocus();
    host->focusChanged();
}

} // namespace

void richTextAreaProc(CRichTextWidget& area, kit::Message& message) {
    if (message.id == kit::Msg::FocusGained || message.id == kit::Msg::FocusLost)
        return followFocus(area, message.id == kit::Msg::FocusGained);
    if (!area.hasText()) return;
    if (message.id == kit::Msg::DragOver && takesDrop(area, *message.drag, message.point))
        message.drag->accepted = true;
    if (message.id == kit::Msg::Drop && takesDrop(area, *message.drag, message.point))
        drop(area, *message.drag, message.point);
    answerNotice(area, message);
}

// Walks up from the focused widget, since the focus is usually on a box inside the toolbar; false
// when nothing has the focus.
bool isFocusInToolbar() {
    for (const kit::Widget* each = kit::focusedWidget(); each; each = each->parent())
        if (dynamic_cast<const kit::Toolbar*>(each)) return true;
    return false;
}

void setGraphicFileInserter(GraphicFileInserter inserter) {
    graphicFileInserter = std::move(inserter);
}

} // namespace quillet
