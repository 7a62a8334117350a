/*
 * Edits one text at a time in a single panel and remembers what the last edit changed. Opening
 * keeps the text as the target, beside a copy from before any typing; storing writes the panel's
 * text back to the target. Closing hands over the pair, and does not itself call storeText, so
 * typed text has to be stored before it.
 */
#include "windows/PanelEditor.h"

#include "model/text/MFormattedText.h"
#include "platform/kit/Canvas.h"
#include "richtext/control/Events.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/HitTest.h"
#include "shell/VEditWin.h"

namespace quillet {

PanelEditor::PanelEditor(kit::Canvas& canvas) : panel_(canvas) {
    panel_.setInset(0);
    panel_.setDrawFrame(true);
}

PanelEditor::~PanelEditor() = default;

void PanelEditor::open(const Request& request) {
    target_ = request.text;
    before_ = dbNew<MFormattedText>();
    before_->copyFrom(target_);
    changed_ = {};
    if (opened_) opened_();
    MRefPtr<MFormattedText> shown = target_;
    if (request.style) {
        // The style goes onto a copy, so that merely opening a text leaves the target as it was.
        shown = dbNew<MFormattedText>();
        shown->copyFrom(target_);
        shown->applyTextStyle(*request.style);
    }
    panel_.setTextStore(target_->getStore());
    panel_.setAreaRects(request.areas);
    panel_.attachText(shown);
    panel_.setDisplayFlag(showsTextMarks_);
    VEditWin::applyEmbedDisplayMode(panel_, request.displayMode);
    panel_.requestFocus();
}

void PanelEditor::storeText() {
    if (panel_.isTextChanged()) VEditWin::storeAreaText(panel_, target_.get());
}

void PanelEditor::close() {
    // Asked while the text is still attached to the panel.
    wasChanged_ = panel_.isTextChanged();
    panel_.detachText();
    // Closing an unchanged text also drops a pair that nobody has taken.
    changed_ = wasChanged_ ? ChangedText{std::move(target_), std::move(before_)} : ChangedText{};
    target_.reset();
    before_.reset();
}

void PanelEditor::showTextMarks(bool shown) {
    showsTextMarks_ = shown;
    panel_.setDisplayFlag(shown);
}

void PanelEditor::placeCaret(gfx::Point point) {
    if (!isOpen()) return;
    const RtOffset offset = rtPointToOffset(*panel_.document(), point);
    panel_.getText()->setSelection(offset, offset);
}

void PanelEditor::doubleClickAt(gfx::Point point) {
    if (!isOpen()) return;
    constexpr int kDoubleClick = 2;
    rtHandleEvent({.kind = RtEvent::Kind::MouseDown,
                   .port = &panel_.canvas().port(),
                   .point = point,
                   .clickCount = kDoubleClick});
}

} // namespace quillet
