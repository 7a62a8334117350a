#pragma once

#include "embed/EmbedTree.h"
#include "embed/equations/TemplateLayout.h"
#include "model/text/TextEngine.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/printing/PageRecorder.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Input.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"

#include <vector>

namespace quillet::test {

/// Draws a document on `port` as it is drawn for its owner.
inline void drawOn(RtDocument& doc, gfx::Port& port) {
    const RtDevice own = doc.device;
    doc.device.port = doc.device.drawingPort = &port;
    rtSetAreaRects(doc, port.bounds(), port.bounds());
    rtDisplay(doc, {}, RtDrawMode::Erase);
    doc.device = own;
}

/// What a document looks like on a clean image.
inline gfx::Image drawn(RtDocument& doc, gfx::Size size = {200, 120}, double scale = 1) {
    gfx::ImagePort port{size, scale};
    drawOn(doc, port);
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
    /// What a sheet of paper of the window's size is given.
    gfx::PageMarks printed() {
        rtSetFocus(nullptr);
        gfx::PageRecorder paper{port_.size()};
        drawOn(doc(), paper);
        rtSetFocus(&window_);
        return paper.take();
    }

    Guides guides = Guides::Hidden;
    /// The kinds of the parts that the program was asked to draw over, in order.
    std::vector<TemplateCode> drawnOver;

private:
    std::int32_t notify(RtDocument& doc, const RtNotification& notification) {
        if (notification.id == RtNotice::TakesClicks) return 1;
        if (notification.id != RtNotice::DrawSubref) return embedEventHandler(doc, notification);
        const RtEmbedRecord& record = notification.as<RtNotification::Record>().record;
        drawnOver.push_back(getEmbedType(record.subref));
        drawTemplateDecorations(record, guides);
        return 0;
    }

    gfx::ImagePort port_;
    RtWindowControl window_;
};

} // namespace quillet::test
