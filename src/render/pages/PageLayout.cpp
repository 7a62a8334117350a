/*
 * Breaks a stream of elements into columns and pages. paginate drives it: the subclass's
 * buildPages hands elements to flow, which takes columns from openColumn, which in turn adds pages
 * through addPage. page_ and column_ mark the place being filled and are null when the next
 * element must open a new one. complete_ turns false when pages have no room, after which addPage
 * refuses and the flow runs out. Finished pages are reported in order through finishPages, so a
 * caller can use one before the next is filled.
 */
#include "render/pages/PageLayout.h"

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"
#include "render/items/Labels.h"
#include "render/pages/VPrintableDocument.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {

namespace {

/// A first page may be all header, and odd pages may differ from even ones; two in a row will never end.
constexpr int kMostPagesWithoutRoom = 1;

} // namespace

PageLayout::PageLayout(const VPrintableDocument& paper, ItemDisplayContext* context)
    : ElementRoot(context), paper_(paper) {}

void PageLayout::paginate(Progress& progress, PageFinished finished) {
    storeEdit();
    // Remembered as nodes, because clearPages destroys the selected elements; the nodes are
    // selected again in the new pages.
    const NodeList selection = getSelectedNodes();
    clearPages();
    finished_ = std::move(finished);
    // Drops the callback on every way out, exceptions included, since it may refer to the caller's
    // local variables.
    const struct Forget {
        PageFinished& finished;
        ~Forget() { finished = nullptr; }
    } forget{finished_};
    buildPages(progress);
    if (getPageCount() == 0) addPage();
    closePage();
    // Reports the last page, which has no successor to trigger it.
    finishPages();
    needsLayout_ = false;
    if (!selection.isEmpty()) selectNodes(selection);
    followEdit();
}

void PageLayout::clearPages() {
    // The open page and column point into the children, so they are cleared before those go.
    closePage();
    takeChildren();
    pagesWithoutRoom_ = 0;
    finishedPages_ = 0;
    // Lifts an earlier stop; otherwise addPage would refuse from the start.
    complete_ = true;
    needsLayout_ = true;
}

PrintPage* PageLayout::getPage(int index) const {
    if (index < 1 || index > getPageCount()) return nullptr;
    return static_cast<PrintPage*>(getChildren()[static_cast<std::size_t>(index - 1)].get());
}

gfx::Rect PageLayout::getPageRect(int index) const {
    const int gap = pageGap();
    // With a gap of 10 and sheets 100 high, page 2 starts at 110 * 1 + 10 = 120.
    const gfx::Point origin = printMode_ ? gfx::Point{} : gfx::Point{gap, (pageHeight() + gap) * (index - 1) + gap};
    return gfx::Rect::at(origin, {pageWidth(), pageHeight()});
}

gfx::Rect PageLayout::getTotalRect() const {
    // A layout without pages still takes the room of one sheet.
    const gfx::Rect last = PageLayout::getPageRect(std::max(getPageCount(), 1));
    const int gap = printMode_ ? 0 : pageGap();
    return {0, 0, last.right + gap, last.bottom + gap};
}

int PageLayout::pageIndexAt(gfx::Point point) const {
    // In print mode the sheets all lie at the same place, so a point on them gives page 1.
    for (int index = 1; index <= getPageCount(); ++index)
        if (getPageRect(index).contains(point)) return index;
    return 0;
}

void PageLayout::drawPage(int index, OutputDevice& device) {
    if (PrintPage* page = getPage(index)) page->draw(device.createChild(page->getRect()));
}

int PageLayout::pageWidth() const {
    return paper_.paperWidth();
}

int PageLayout::pageHeight() const {
    return paper_.paperHeight();
}

int PageLayout::topMargin() const {
    return paper_.topMargin();
}

int PageLayout::leftMargin() const {
    return paper_.leftMargin();
}

int PageLayout::bottomMargin() const {
    return paper_.bottomMargin();
}

int PageLayout::rightMargin() const {
    return paper_.rightMargin();
}

bool PageLayout::flow(ElementPtr element) {
    while (PrintColumn* column = openColumn()) {
        // The column keeps what fits and hands back the rest, or null when nothing is left. A rest
        // goes on in the next column.
        element = column->place(std::move(element));
        if (!element) return true;
        closeColumn();
    }
    return false;
}

PrintColumn* PageLayout::openColumn() {
    // Passes over full columns. When the page has no further column, addPage opens a new page with
    // column_ null, and the loop asks that page for its first one.
    while (!column_ || column_->getFreeHeight() <= 0) {
        column_ = page_ ? page_->newColumn() : nullptr;
        if (!column_ && !addPage()) return nullptr;
    }
    return column_;
}

void PageLayout::closePage() {
    page_ = nullptr;
    column_ = nullptr;
}

PrintPage* PageLayout::addPage() {
    closePage();
    if (!complete_) return nullptr;
    // Runs before the new page is inserted, so the count covers just the pages that are done.
    finishPages();
    const int index = getPageCount() + 1;
    const gfx::Rect sheet = PageLayout::getPageRect(index);
    const gfx::Rect area{sheet.left + leftMargin(), sheet.top + topMargin(), sheet.right - rightMargin(),
                         sheet.bottom - bottomMargin()};
    // Margins that use up the sheet would do so on each page, so this stops without a second try.
    if (area.isEmpty()) {
        stop();
        return nullptr;
    }

    insertChild(getChildren().size(), std::make_unique<PrintPage>(area, getDisplayContext().getPageColumnCount()));
    PrintPage& page = *getPage(index);
    // Set before preparePage, which may give the page another number.
    page.setPageNumber(index);
    preparePage(page);
    // Asked after preparePage, because header and footer take their share of the page. One page
    // without room is kept; a second in a row makes the count 2, and that page is removed again. A
    // page with room sets the count back to 0.
    pagesWithoutRoom_ = page.hasRoom() ? 0 : pagesWithoutRoom_ + 1;
    if (pagesWithoutRoom_ > kMostPagesWithoutRoom) {
        removeChild(page);
        stop();
        return nullptr;
    }
    return page_ = &page;
}

/// Those after a stop are left unfinished.
void PageLayout::finishPages() {
    // With three pages and finishedPages_ at 1, the callback hears of 2 and 3. Without a callback
    // nothing is counted.
    if (!finished_) return;
    while (complete_ && finishedPages_ < getPageCount()) finished_(++finishedPages_);
}

void PageLayout::stop() {
    // From here on addPage returns null, which ends the loops in openColumn and flow.
    complete_ = false;
    report_error_alert("The margins, columns, header and footer leave no room on the page. "
                       "Please change the page setup, or shorten the header or footer.");
}

MString questionLabelOnPages(const PageLayout& layout, const MNode& node) {
    const MString label = layout.textForNode(node);
    if (!label.isEmpty()) return label;
    // A premise whose match was never given has no choice to name, though it is on the test.
    const auto question = node.getQuestion();
    // The match has to be both marked correct and filled in. A correct answer without text counts
    // as no match, so the label is then kNoCorrectAnswerText.
    const bool hasMatch = question && std::ranges::any_of(question->getAnswers(), [](const auto& answer) {
                              return answer->isCorrect() && answer->hasText();
                          });
    return hasMatch ? "Question is missing on the exam!" : kNoCorrectAnswerText;
}

} // namespace quillet
