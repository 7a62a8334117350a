/*
 * Provides the headers and footers of a page and the marker that shows a page break on screen. A
 * header decides on its bottom gap when it is created and adds it whenever it is measured.
 * Selecting one adornment selects those in the whole element tree, and the marker acts on the
 * question it was made for.
 */
#include "render/pages/PageFurniture.h"

#include "model/outline/MNode.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Port.h"
#include "render/devices/ScreenDevice.h"
#include "render/elements/ElementRoot.h"

namespace quillet {

namespace {

/// Whether nothing shows after the text's last line break, as after a closing Return or a line of spaces.
bool endsWithBlankLine(MFormattedText& text) {
    // Scans backwards over spaces and tabs: "Title\r  " gives true, "Title" gives false. Text that
    // is empty or all blanks gives true as well.
    const MString plain = text.getPlainText();
    for (int index = plain.length() - 1; index >= 0; --index) {
        const char16_t unit = plain[index];
        if (unit == u'\r' || unit == u'\n') return true;
        if (unit != u' ' && unit != u'\t') return false;
    }
    return true;
}

} // namespace

AdornmentBlock::AdornmentBlock(MRefPtr<MFormattedText> text, const HeaderFieldContext& fields)
    : TextElement(std::move(text)) {
    setHeaderContext(fields);
    setKind(kAdornmentKind);
    setSelectable(true);
    setEditable(false);
}

std::unique_ptr<AdornmentBlock> AdornmentBlock::header(MRefPtr<MFormattedText> text, const HeaderFieldContext& fields) {
    if (!text) return nullptr;
    // Must come before the text is moved into the block, which leaves the pointer unusable here.
    const int gap = endsWithBlankLine(*text) ? 0 : kGapBelowHeader;
    auto block = std::make_unique<AdornmentBlock>(std::move(text), fields);
    block->gapBelow_ = gap;
    return block;
}

int AdornmentBlock::measureContent(int width) {
    // The gap is part of the block's own height, so what follows is placed below it.
    return TextElement::measureContent(width) + gapBelow_;
}

void AdornmentBlock::selectAll(bool selected) {
    // Stops at once when this block already has the wanted state.
    if (isSelected() == selected) return;
    // A block that is not in a tree yet has no root and starts from itself.
    PrintElement* root = getRoot();
    (root ? root : this)->forEach([selected](PrintElement& element) {
        // The qualified calls below bypass the overrides, which would come back to selectAll
        // before anything was marked and never end.
        if (element.getKind() != kAdornmentKind) return;
        if (selected)
            element.PrintElement::select();
        else
            element.PrintElement::deselect();
    });
}

PageBreakMarker::PageBreakMarker(MNode& question) : question_(&question) {
    setSelectable(true);
}

PageBreakMarker::PageBreakMarker(const PageBreakMarker& other) = default;
PageBreakMarker::~PageBreakMarker() = default;

bool PageBreakMarker::querySelected() {
    // More than a query: calling this clears the question's page break.
    question_->setPageBreak(false);
    return true;
}

void PageBreakMarker::drawContent(OutputDevice& device) {
    const auto* screen = dynamic_cast<ScreenDevice*>(&device);
    // Draws nothing on paper or on a device that is not a screen.
    if (!screen || screen->getPort().isPaper()) return;
    const MString label = "Page break";
    const MFont style{kDefaultFontName, 9, TextStyle::Italic, ColorCode::Gray};
    // Half of what the label leaves free, less a small space. With a width of 400 and a label of
    // 60, each rule gets 170 less that space.
    const int ruleWidth = (device.getWidth() - device.measureTextWidth(label, style)) / 2 - kRenderResolution / 12;
    OutputDevice& upper = device.splitRows(device.getHeight() / 2).first;
    upper.splitColumns(ruleWidth).first.drawAnswerLine();
    upper.splitColumns(device.getWidth() - ruleWidth).rest.drawAnswerLine();
    device.drawTextAligned(label, style, TextAlign::Center, upper.getHeight() + 2);
}

} // namespace quillet
