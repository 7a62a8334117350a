#pragma once

#include "render/pages/PageLayout.h"

namespace quillet {

/// One rich text on as many pages as it takes.
class MessagePrintout final : public PageLayout {
public:
    MessagePrintout(const VPrintableDocument& paper, MRefPtr<MFormattedText> text);
    ~MessagePrintout() override;

    /// A view of a single page is only as tall as the text.
    gfx::Rect getTotalRect() const override;

private:
    void buildPages(Progress& progress) override;

    MRefPtr<MFormattedText> text_;
};

} // namespace quillet
