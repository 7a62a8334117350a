#pragma once

#include "embed/EmbedDisplay.h"
#include "embed/TextEngine.h"
#include "platform/gfx/ImagePort.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Input.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"

namespace quillet::test {

/// What a document looks like on a clean image, drawn as it is drawn for its owner.
inline gfx::Image drawn(RtDocument& doc, gfx::Size size = {200, 120}, double scale = 1) {
    gfx::ImagePort port{size, scale};
    const RtDevice own = doc.device;
    doc.device.port = doc.device.drawingPort = &port;
    rtSetAreaRects(doc, port.bounds(), port.bounds());
    rtDisplay(doc, {}, RtDrawMode::Erase);
    doc.device = own;
    return port.image();
}

/// A text that takes keys and clicks as in a window. It needs a `ModelFixture`.
class EquationEditor {
public:
    explicit EquationEditor(gfx::Size size = {200, 120})
        : port_(size), window_(port_, {.viewRect = port_.bounds(),
                                       .pageRect = port_.bounds(),
                                       .notify = [this](RtDocument& doc, const RtNotification& notification) {
                                           return notify(doc, notification);
                                       }}) {
        rtSetFocus(&window_);
    }

    RtDocument& doc() const { return window_.document(); }
    void type(std::u16string_view keys) {
        for (const char16_t key : keys) rtmsg::typeUnit(doc(), key);
    }
    /// Without the caret.
    gfx::Image image(double scale = 1) {
        rtSetFocus(nullptr);
        const gfx::Image shown = drawn(doc(), port_.size(), scale);
        rtSetFocus(&window_);
        return shown;
    }

    Guides guides = Guides::Hidden;

private:
    std::int32_t notify(RtDocument& doc, const RtNotification& notification) const {
        if (notification.id == RtNotice::TakesClicks) return 1;
        if (notification.id != RtNotice::DrawSubref) return embedEventHandler(doc, notification);
        drawTemplateDecorations(notification.as<RtNotification::Record>().record, guides);
        return 0;
    }

    gfx::ImagePort port_;
    RtWindowControl window_;
};

} // namespace quillet::test
