/*
 * Changes a control's settings and passes requests and notices between the program and the
 * document as a whole. Functions that need the control obtain it through `rtAttachControl`. The
 * object, paragraph and style setters finish with `textChanged` from here.
 */
#include "richtext/control/messages/State.h"

#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"

namespace quillet::rtmsg {

void setOptions(RtDocument& doc, std::uint32_t options, bool draw) {
    RtControl& control = rtAttachControl(doc);
    // Options that bring no change end the call here, without new areas or a redraw.
    if (!rtApplyControlOptions(control, options)) return;
    rtApplyControlAreas(control);
    if (draw) rtFinishControlChange(control, RtRedrawTime::Now);
}

void setNotifyFlags(RtDocument& doc, std::uint32_t flags) {
    // Replaces the whole set, so `ObjectCall`, which inserting an object switches on, goes off
    // unless `flags` includes it.
    rtAttachControl(doc).notifyFlags = flags;
    rtSetFlag(doc.flags2, RtFlags2::OverflowIndicator, flags & RtNotifyFlag::HeightChanged);
}

void setSettings(RtDocument& doc, const RtControlSettings& settings, bool draw) {
    RtControl& control = rtAttachControl(doc);
    RtControlSettings withOldOptions = settings;
    // The assignment below must not bring in the new options, or `rtApplyControlOptions` would
    // find no difference. If the control has 1 and the settings 5, `withOldOptions` carries 1 and
    // `options` is 5.
    const std::uint32_t options = std::exchange(withOldOptions.options, control.options);
    static_cast<RtControlSettings&>(control) = withOldOptions;
    const bool optionsChanged = rtApplyControlOptions(control, options);
    // Kept out of the condition below, where `||` would skip this call once the options had
    // changed.
    const bool areasChanged = rtApplyControlAreas(control);
    if (draw && (optionsChanged || areasChanged)) rtFinishControlChange(control, RtRedrawTime::Later);
}

unsigned hitTest(RtDocument& doc, RtPoint point) {
    return rtClassifyPoint(doc, point) | (rtEmbedRefAtPoint(doc, point) ? kRtOverObject : 0);
}

void display(RtDocument& doc, RtDrawMode drawMode, std::optional<RtRect> area) {
    rtClearFlag(doc.attributes, RtAttr::CaretShown);
    if (area)
        rtRedrawArea(doc, *area, drawMode);
    else
        rtRedraw(doc, drawMode);
}

void layOutToEnd(RtDocument& doc) {
    // Layout comes first because it can change the height that is reported next.
    rtLayoutToOffset(doc, doc.textSize);
    rtReportHeightChange(doc);
}

void refreshView(RtDocument& doc, bool scrollIntoView) {
    rtUpdateScrollBars(rtAttachControl(doc), scrollIntoView);
    rtReportHeightChange(doc);
}

void textChanged(RtDocument& doc, bool reportHeight) {
    rtNotify(doc, RtNotice::TextChanged);
    if (reportHeight) rtReportHeightChange(doc);
}

RtOwner* owner(RtDocument& doc) {
    RtOwner* result = rtAttachControl(doc).owner;
    // The program's answer arrives through `result`; the return value of the notification plays no
    // part.
    rtNotify(doc, RtNotice::WhoOwns, RtNotification::Owner{result});
    return result;
}

void setOwner(RtDocument& doc, RtOwner* owner) {
    rtAttachControl(doc).owner = owner;
}

bool linkClicked(RtDocument& doc, std::int32_t linkID) {
    return rtNotify(doc, RtNotice::LinkClicked, RtNotification::Number{linkID}) != 0;
}

} // namespace quillet::rtmsg
