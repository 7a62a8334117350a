#pragma once

#include "platform/gfx/ImagePort.h"
#include "support/RtFixture.h"

namespace quillet::test {

/// A document in real fonts that shows itself in an image, as it would in a window.
class RtViewFixture : public testing::Test, public RtEngine {
protected:
    RtViewFixture() : RtEngine(Fonts::Real) {}

    /// Makes and draws the document: 12-point text as wide as the view, which is `scale` pixels to the point.
    RtDocument& show(std::u16string_view text, gfx::Size view = {200, 120}, double scale = 1);

    [[nodiscard]] gfx::Image shown() const { return port_->image(); }
    /// Whether what is shown equals the document drawn from scratch on a clean port.
    [[nodiscard]] testing::AssertionResult showsAFullRedraw();

private:
    std::unique_ptr<gfx::ImagePort> port_;
    RtDocumentPtr doc_;
};

} // namespace quillet::test
