/*
 * Flows one formatted text through the pages of a layout, and trims the view when a single page
 * holds it all.
 */
#include "render/pages/reports/MessagePrintout.h"

#include "model/text/MFormattedText.h"
#include "render/elements/TextElements.h"

namespace quillet {

MessagePrintout::MessagePrintout(const VPrintableDocument& paper, MRefPtr<MFormattedText> text)
    : PageLayout(paper), text_(std::move(text)) {}

MessagePrintout::~MessagePrintout() = default;

void MessagePrintout::buildPages(Progress&) {
    flow(std::make_unique<TextElement>(text_));
}

gfx::Rect MessagePrintout::getTotalRect() const {
    gfx::Rect total = PageLayout::getTotalRect();
    // In print mode, with several pages, or on a page without a column, the full area stands.
    if (!isPrintMode() && getPageCount() == 1)
        if (const PrintColumn* column = getPage(1)->getCurrentColumn())
            total.bottom = column->getFreeRect().top + pageGap();
    return total;
}

} // namespace quillet
