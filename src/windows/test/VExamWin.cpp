/*
 * Shows a test as laid-out pages and keeps the title and status line in step with it.
 * setDocument() builds layout_ for an exam and onClosed() drops it; in between it may be null, so
 * methods that use the pages check for it or rely on a page count of 0. Changes to the test run
 * through applyOrderAndRefresh(), then layOutAgain(), which empties the element cache, and
 * layOutPages(), which paginates and updates the view and status. Question and page numbers start
 * at 1.
 */
#include "windows/test/VExamWin.h"

#include "model/question/MQuestion.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Theme.h"
#include "render/devices/WidgetDevices.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kShadowWidth = 2;
constexpr int kRoomAbovePage = kRenderResolution / 8;

struct PlatformName {
    int bits;
    const char* name;
};

// An entry may cover several bits, as "BB" does, and one of them is enough to show it. Names
// appear in the order of this table.
constexpr PlatformName kPlatformNames[] = {
    {WebPlugIn, "QL Plug-in"}, {WebBlackboardOld | WebBlackboard, "BB"}, {WebCT, "WCT"}, {WebQti, "QTI"},
    {WebTressal, "Tressal"},   {WebPracticeTest, "HTML Practice"}};

// A web test for WebCT and WebQti gives " (WCT, QTI)". The platform bits are ignored for the other
// types, and an unspecified type reads as paper.
MString kindSuffix(TestType type, int platform) {
    if (type == TestType::Delivery) return " (Kavelhouse)";
    if (type != TestType::Web) return " (Paper)";
    MString names;
    for (const PlatformName& each : kPlatformNames)
        if (platform & each.bits) names += MString::concat(names.isEmpty() ? "" : ", ", each.name);
    return MString::concat(" (", names, ")");
}

const char* iconOf(TestType type) {
    return type == TestType::Web        ? "IconSmallWebTest"
           : type == TestType::Delivery ? "IconSmallKVTest"
                                        : "IconSmallPaperTest";
}

// Pages 2 to 3 of 5 give " -- pages 2-3 of 5"; a single page gives " -- page 2 of 5".
MString pagesText(int first, int last, int count) {
    const MString shown =
        first == last ? "page " + MString{first} : MString::concat("pages ", MString{first}, '-', MString{last});
    return MString::concat(" -- ", shown, " of ", MString{count});
}

void drawSheet(gfx::Port& port, const gfx::Rect& sheet) {
    // A negative inset enlarges, so the border shows one unit around the sheet. The fills go from
    // back to front: shadow, border, paper.
    const gfx::Rect edge = sheet.inset(-1, -1);
    port.fill(edge.translated({kShadowWidth, kShadowWidth}), kit::theme::kDisabledText);
    port.fill(edge, kit::theme::kNoteText);
    port.fill(sheet, gfx::kWhite);
}

} // namespace

VExamWin::VExamWin() : VPrintableWindow("VExamWin", "CExam", "SPanl1") {
    // Runs after the view's own handling, so the page numbers in the status come from the new
    // scroll position.
    for (const kit::Msg change : {kit::Msg::Scrolled, kit::Msg::Layout})
        getView().after(change, [this] {
            updateStatus();
            window().scheduleUpdate();
        });
}

VExamWin::~VExamWin() = default;

void VExamWin::setDocument(MRefPtr<MDocument> document) {
    // Editing ends while the old layout still exists, and that layout goes before its document is
    // replaced.
    endEditing();
    layout_.reset();
    VPrintableWindow::setDocument(std::move(document));
    if (getExam()) {
        if (isEditable()) splitInstructionRuns();
        layout_ = std::make_unique<ExamLayout>(getLayoutHost());
        layout_->setView(this);
    }
    // Also paginates a new layout, because updateTitle() calls layOutPages().
    updateTitle();
    updateMenus();
}

void VExamWin::onRealized() {
    VPrintableWindow::onRealized();
    getView().setFocus();
}

void VExamWin::onClosed() {
    if (layout_) {
        // Nothing more is asked or saved now.
        getLayoutHost().getDisplayContext().view.editingEnded = {};
        layout_->endEdit();
        layout_.reset();
    }
    VPrintableWindow::onClosed();
}

// The test

MRefPtr<MExam> VExamWin::getExam() const {
    return getProblemSet().as<MExam>();
}

MRefPtr<MNode> VExamWin::getTopNode() const {
    const auto exam = getExam();
    return exam ? exam->getTopNode() : nullptr;
}

MRefPtr<MNode> VExamWin::getQuestionNodeAt(int number) const {
    // Without an exam the count is 0, so the range check also keeps a null top node from being
    // dereferenced.
    return number >= 1 && number <= getQuestionCount() ? getTopNode()->getChild(number) : nullptr;
}

int VExamWin::getQuestionCount() const {
    const auto top = getTopNode();
    return top ? top->getChildCount() : 0;
}

MString VExamWin::getDocumentName() const {
    return getDocument() ? getDocument()->getFileName() : MString{};
}

TestType VExamWin::getTestType() const {
    const auto exam = getExam();
    return exam ? exam->getTestType() : TestType::Unspecified;
}

int VExamWin::getWebPlatform() const {
    const auto exam = getExam();
    return exam ? exam->getWebPlatform() : 0;
}

void VExamWin::setTestType(TestType type, int platform) {
    const auto exam = getExam();
    if (!exam) return;
    exam->setTestType(type);
    if (type == TestType::Web) exam->setWebPlatform(platform);
    applyOrderAndRefresh();
}

bool VExamWin::retainsPoints() const {
    // The qualifier is needed because the member hides the free function of the same name.
    return quillet::retainsPoints(getTestType(), getWebPlatform());
}

bool VExamWin::hasWeightedPoints() const {
    // A question counts for at least 1 point, so three questions with 0, 1 and 1 points total 3
    // and are not weighted, while 0, 1 and 5 total 7 and are.
    return retainsPoints() && getTotalPoints() > getQuestionCount();
}

int VExamWin::getTotalPoints() const {
    int total = 0;
    for (int number = 1; number <= getQuestionCount(); ++number)
        if (const auto question = getQuestionNodeAt(number)->getQuestion()) total += std::max(question->getPoints(), 1);
    return total;
}

// The selection

int VExamWin::getSelectedQuestionIndex() const {
    const auto node = getCurrentQuestionNode();
    return node ? getTopNode()->indexOfChild(*node) : -1;
}

void VExamWin::selectQuestionAt(int number) {
    if (const auto node = getQuestionNodeAt(number)) selectNodes(NodeList{node}, node);
}

void VExamWin::selectAllQuestions() {
    NodeList all;
    if (const auto top = getTopNode()) top->collectContentNodes(all);
    selectNodes(all);
}

// The pages

ElementRoot* VExamWin::getElements() const {
    return layout_.get();
}

int VExamWin::getPageCount() const {
    return layout_ ? layout_->getPageCount() : 0;
}

int VExamWin::getFirstShownPage() const {
    // The border and shadow below a sheet belong to its page: with a sheet bottom at 500, the page
    // counts as shown until the view's top reaches 503. Above a sheet there is just the border,
    // hence the 1 in getLastShownPage().
    const int top = getView().visibleRect().top;
    for (int page = 1; page <= getPageCount(); ++page)
        if (layout_->getPageRect(page).bottom + 1 + kShadowWidth > top) return page;
    return 1;
}

int VExamWin::getLastShownPage() const {
    const int bottom = getView().visibleRect().bottom;
    for (int page = getPageCount(); page >= 1; --page)
        if (layout_->getPageRect(page).top - 1 < bottom) return page;
    return 1;
}

void VExamWin::scrollToPage(int page) {
    if (layout_) getView().scrollToY(layout_->getPageRect(page).top - kRoomAbovePage);
}

void VExamWin::turnPage(Cmd command) {
    const int first = getFirstShownPage();
    // With pages 2 and 3 of 5 in view, NextPage goes to page 3. Once the last page is in view it
    // falls through and scrolls to the very end, as PreviousPage on page 1 scrolls to the very
    // top.
    if (command == Cmd::PreviousPage && first > 1) return scrollToPage(first - 1);
    if (command == Cmd::NextPage && getLastShownPage() < getPageCount()) return scrollToPage(first + 1);
    const bool toTop = command == Cmd::FirstPage || command == Cmd::PreviousPage;
    getView().scrollToY(toTop ? 0 : getView().contentSize().height);
}

void VExamWin::drawView(gfx::Port& port, const gfx::Rect& area) {
    for (int page = 1; page <= getPageCount(); ++page) {
        const gfx::Rect sheet = layout_->getPageRect(page);
        // Enlarged by border and shadow, so a page is redrawn even if just its frame touches the
        // area.
        if (!sheet.inset(-1 - kShadowWidth, -1 - kShadowWidth).intersects(area)) continue;
        drawSheet(port, sheet);
        ScrollAreaDevice device{getView()};
        layout_->drawPage(page, device);
    }
}

bool VExamWin::isPageView() const {
    return layout_ && getLayoutHost().fullPageStyle;
}

void VExamWin::togglePageView() {
    endEditing();
    getLayoutHost().fullPageStyle = !isPageView();
    layOutAgain();
}

void VExamWin::refresh() {
    if (!layout_) return;
    getLayoutHost().reinitPrintJob();
    applyOrderAndRefresh();
}

void VExamWin::applyOrderAndRefresh() {
    const auto exam = getExam();
    if (!exam) return;
    // A window that cannot be edited is laid out again but leaves the question order and
    // modification date alone.
    if (isEditable()) {
        exam->applyOrdering();
        exam->touchModificationDate();
    }
    layOutAgain();
}

void VExamWin::layOutAgain() {
    if (!layout_) return;
    // Without this, paginate() could reuse elements made before the change. updateTitle() skips
    // it, since the questions are the same.
    layout_->clearElementCache();
    layOutPages();
}

void VExamWin::layOutPages() {
    // Pagination comes first, because the content size and the page numbers in the status depend
    // on its result.
    layout_->paginate();
    getView().setContentSize(layout_->getTotalRect().size());
    getView().invalidate();
    updateStatus();
}

void VExamWin::updateTitle() {
    setTitle(getDocumentName());
    // The pages are laid out again for the answer key, which is headed with the name.
    if (layout_) layOutPages();
}

void VExamWin::updateStatus() {
    if (!layout_) return;
    const int count = getQuestionCount();
    MString status = MString::concat(getDocumentName(), kindSuffix(getTestType(), getWebPlatform()), "     ",
                                     MString{count}, count == 1 ? " question" : " questions");
    // Points appear only if some question is worth more than 1, and page numbers only in page
    // view.
    if (hasWeightedPoints()) status += MString::concat(' ', MString{getTotalPoints()}, " pts");
    if (isPageView()) status += pagesText(getFirstShownPage(), getLastShownPage(), getPageCount());
    label("TATestName").setText(status);
    get<kit::Image>("CIAreaTestMode").setIcon(kit::Icon{iconOf(getTestType())});
}

} // namespace quillet
