#include "richtext/control/WindowControl.h"

#include "richtext/control/messages/Input.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/selection/Caret.h"

#include <vector>

namespace quillet {
namespace {

constexpr RtScrollUnits kScrollUnits{.unitH = 32, .unitV = 24, .extraH = 16, .extraV = 16};
constexpr RtPoint kScrollSlop{16, 0};

std::vector<RtWindowControl*> windowControls;
RtWindowControl* focus = nullptr;

RtDocumentPtr newDocument(gfx::Port& port, const RtWindowSetup& setup) {
    std::uint32_t attributes = RtAttr::JoinLineFeed | RtAttr::CountLines | RtAttr::KeepPortClip;
    rtSetFlag(attributes, RtAttr::NoWidthLimit, (setup.options & RtOption::NoWrap) != 0);
    rtSetFlag(attributes, RtAttr::ReadOnly, (setup.styleFlags & RtControlStyle::ReadOnly) != 0);
    RtDocumentPtr doc = rtNewDocumentEx(rtGetGlobals(), {.port = &port,
                                                         .visibleArea = rtNewRectShape(setup.viewRect),
                                                         .pageArea = rtNewRectShape(setup.pageRect),
                                                         .attributes = attributes});
    if (!doc) rtFailure(RtError::OutOfMemory);
    doc->scrollUnits = kScrollUnits;
    doc->format.formatFlags |= RtFormatFlag::FillVisibleArea;
    return doc;
}

} // namespace

RtWindowControl::RtWindowControl(gfx::Port& port, RtWindowSetup setup)
    : port_(&port), document_(newDocument(port, setup)) {
    RtControl& control = rtAttachControl(*document_);
    control.window = this;
    control.styleFlags = setup.styleFlags;
    control.viewRect = setup.viewRect;
    control.pageRect = setup.pageRect;
    control.scrollSlop = kScrollSlop;
    rtSetFlag(document_->flags2, RtFlags2::NoAutoScrollH, !control.hasStyle(RtControlStyle::AutoScrollH));
    rtSetFlag(document_->flags2, RtFlags2::NoAutoScrollV, !control.hasStyle(RtControlStyle::AutoScrollV));
    rtApplyControlOptions(control, setup.options);
    rtApplyControlAreas(control);
    rtActivateDocument(*document_, RtActivation::Inactive, RtActivation::Unchanged, false);
    document_->changeCount = 0;
    // Last, so that the program hears nothing from a control that it does not hold yet.
    notify = std::move(setup.notify);
    windowControls.push_back(this);
}

RtWindowControl::~RtWindowControl() {
    if (focus == this) focus = nullptr;
    std::erase(windowControls, this);
    notify = nullptr;
}

RtControl& RtWindowControl::control() const {
    return *document_->control;
}

void RtWindowControl::setPort(gfx::Port& port) {
    port_ = &port;
    rtClearFlag(document_->attributes, RtAttr::CaretShown);
    rtInitDevice(document_->globals, port_, document_->device);
}

std::span<RtWindowControl* const> rtWindowControls() {
    return windowControls;
}

RtWindowControl* rtGetFocus() {
    return focus;
}

void rtSetFocus(RtWindowControl* window) {
    if (window == focus) return;
    if (RtWindowControl* old = std::exchange(focus, window)) {
        rtmsg::loseFocus(old->document());
        if (!window && old->setCursor) old->setCursor(RtCursor::Arrow);
    }
    if (window && focus == window) rtmsg::takeFocus(window->document());
}

} // namespace quillet
