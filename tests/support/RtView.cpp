/*
 * Draws a document into an image port and compares the image with a fresh drawing of the same
 * document.
 */
#include "support/RtView.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Areas.h"
#include "richtext/drawing/Display.h"
#include "richtext/format/TextStyles.h"
#include "support/Pixels.h"

namespace quillet::test {

RtDocument& RtViewFixture::show(std::u16string_view text, gfx::Size view, double scale) {
    // The old document points to the old port, so it must go before the port is replaced.
    doc_.reset();
    port_ = std::make_unique<gfx::ImagePort>(view, scale);
    doc_ = makeDocument(text, view.width, port_.get());
    rtSetStyleInfo(*doc_, RtRange{0, doc_->textSize}, {.pointSize = toFixed(12)},
                   RtStyleMask::of(RtStyleField::PointSize));
    rtSetAreaRects(*doc_, std::nullopt, port_->bounds());
    rtRedraw(*doc_, RtDrawMode::Erase);
    return *doc_;
}

testing::AssertionResult RtViewFixture::showsAFullRedraw() {
    gfx::ImagePort clean{port_->size(), port_->scale()};
    const RtDevice own = doc_->device;
    // The document draws elsewhere for one redraw only; its own device is put back before the
    // images are compared.
    doc_->device.port = doc_->device.drawingPort = &clean;
    rtRedraw(*doc_, RtDrawMode::Erase);
    doc_->device = own;
    return sameImage(shown(), clean.image());
}

} // namespace quillet::test
