/*
 * Turns a testbank's chapters or a selection of its rows into pages. The paginate entry points fix
 * the list of nodes, and buildPages walks it in order, descending through sections to the
 * questions. Two queues sit between that walk and the pages: headings and rules wait for the next
 * question so that they are placed together, and neighbouring matching questions wait to become
 * one block. The matching queue is emptied before anything later is queued or placed, which keeps
 * the order of the outline.
 */
#include "render/pages/BookLayout.h"

#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "render/elements/FlowBlock.h"
#include "render/elements/SimpleElements.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/MatchingGroupBlock.h"
#include "render/pages/PageFurniture.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr int kChapterLevel = 2;
constexpr int kHeadingRuleHeight = 12;
constexpr int kChapterRuleHeight = 24;
constexpr int kEndlessPageHeight = 11000 * kRenderResolution;

/// The air above and below a heading.
ElementPtr makeGap() {
    return std::make_unique<RuleElement>(kRenderResolution / 12, 0, 0);
}

} // namespace

BookLayout::BookLayout(LayoutHost& host, ItemDisplayContext* context)
    : PageLayout(host, context ? context : &host.getDisplayContext()), host_(host) {}

BookLayout::~BookLayout() = default;

void BookLayout::setOptions(BookStyle style, bool useTestbankHeaderOnFirstPage, bool printHeadings) {
    style_ = style;
    useTestbankHeaderOnFirstPage_ = useTestbankHeaderOnFirstPage;
    printHeadings_ = printHeadings;
    setNeedsLayout();
}

void BookLayout::paginateChapters(int firstPageNumber, int first, int last, Progress& progress) {
    firstPageNumber_ = firstPageNumber;
    byChapters_ = true;
    // Engaged even when no chapter is found, so that buildPages sees an empty list and does not
    // fall back to every chapter.
    nodes_.emplace();
    if (const auto top = host_.getProblemSet().getTopNode()) {
        // With four chapters, first 5 and last 2 give the range 2 to 4, which is then reversed to
        // 4, 3, 2.
        const int end = std::min(std::max(first, last), top->getChildCount());
        for (int chapter = std::max(std::min(first, last), 1); chapter <= end; ++chapter)
            nodes_->append(top->getChild(chapter));
    }
    if (last < first) std::ranges::reverse(*nodes_);
    paginate(progress);
}

void BookLayout::paginateSelection(int firstPageNumber, const NodeList& selection, Progress& progress) {
    firstPageNumber_ = firstPageNumber;
    byChapters_ = false;
    nodes_.emplace();
    for (const auto& node : selection.items()) {
        if (node->getClassID() != ModelClass::AnswerNode)
            nodes_->append(node);
        else if (const auto question = node->getParent(); question && !selection.contains(question))
            nodes_->appendUnique(question);
    }
    paginate(progress);
}

void BookLayout::buildPages(Progress& progress) {
    const auto top = host_.getProblemSet().getTopNode();
    const MRefArray<MNode> nodes = nodes_ ? *nodes_ : top ? top->getChildren() : MRefArray<MNode>{};
    int steps = 0;
    for (const auto& node : nodes) steps += node->questionCount();
    progress.setStatusText("Paginating...");
    progress.setStepCount(steps);
    // The object belongs to the caller, so the pointer is only good during this call and goes back
    // to the idle one at the end.
    progress_ = &progress;
    pendingElements_.clear();
    pendingMatching_.removeAll();

    for (const auto& node : nodes) {
        if (byChapters_ && node != nodes.first()) {
            // The headings of a chapter without questions stay on its own page.
            if (!pendingElements_.empty()) placeAfterPending(nullptr);
            // Chapters of a key follow each other on the page, parted by a rule. It waits with the
            // headings, so it moves with them to the next page.
            if (isKey()) {
                pendingElements_.push_back(std::make_unique<RuleElement>(kChapterRuleHeight));
                pendingElements_.push_back(makeGap());
            } else if (paged_) {
                closePage();
            }
        }
        const auto chapter = node->getLevel() == kChapterLevel ? node : node->getChapterNode();
        // Comes before the node is laid out, because preparePage copies the chapter number into
        // the fields of each page that opens.
        if (chapter) setCurrentChapter(chapter->getChapterNumber());
        layoutNode(*node);
    }
    // Matching questions go first, as their block takes the waiting headings along. What still
    // waits after that has no question to follow.
    flushMatchingGroup();
    if (!pendingElements_.empty()) placeAfterPending(nullptr);
    progress_ = &noProgress();
}

// A key prefers the TestbankFooter text as header on each of its pages. Otherwise the optional
// first-page text comes before the choice by odd or even number.
MRefPtr<MFormattedText> BookLayout::headerFor(int pageNumber) const {
    MRefPtr<MFormattedText> special;
    if (isKey()) special = host_.getAdornmentText(AdornmentPlace::TestbankFooter);
    if (!special && useTestbankHeaderOnFirstPage_ && getPageCount() == 1)
        special = host_.getAdornmentText(AdornmentPlace::TestbankHeader);
    if (special) return special;
    return host_.getAdornmentText(pageNumber % 2 != 0 ? AdornmentPlace::FirstPageHeader
                                                      : AdornmentPlace::OtherPageHeader);
}

void BookLayout::preparePage(PrintPage& page) {
    // The page being prepared is already counted: starting from 5, the third page gets 5 + 3 - 1 =
    // 7 and so the odd footer.
    const int number = firstPageNumber_ + getPageCount() - 1;
    page.setPageNumber(number);
    page.applyGutter(std::max(host_.gutterWidth, 0));
    progress_->setStatusText(MString::concat("Paginating page #", MString{number}, "..."));
    if (!paged_) return;

    const HeaderFieldContext fields{.chapter = currentChapter_};
    if (auto header = headerFor(number)) page.placeOnPage(AdornmentBlock::header(std::move(header), fields));
    const auto place = number % 2 != 0 ? AdornmentPlace::FirstPageFooter : AdornmentPlace::OtherPageFooter;
    if (auto footer = host_.getAdornmentText(place))
        page.addBottomBlock(std::make_unique<AdornmentBlock>(std::move(footer), fields));
}

void BookLayout::layoutNode(MNode& node) {
    if (!isComplete()) return;
    if (!node.holdsContent()) return layoutSection(node);
    if (!host_.questionFilter || host_.questionFilter(node)) layoutQuestion(node);
    // A question turned down by the filter counts as well, since the step count was taken without
    // the filter.
    progress_->step();
}

void BookLayout::layoutQuestion(MNode& node) {
    const auto question = node.getQuestion();
    if (question && question->getType() == QuestionType::Matching && !isKey() &&
        getDisplayContext().groupMatchingQuestions()) {
        const auto first = pendingMatching_.first();
        // Compared with the first of the group, whose instruction stands for all of them. A
        // different one closes the group and starts another.
        if (first && !sameInstruction(first->getQuestion().get(), question.get())) flushMatchingGroup();
        pendingMatching_.append(&node);
        // The new order has to be there before flushMatchingGroup builds the block.
        question->shuffleMatchingAnswers();
        return;
    }
    flushMatchingGroup();
    placeAfterPending(std::make_unique<QuestionElement>(node, isKey() ? DisplayCode::AnswerKey : DisplayCode::Printed));
}

void BookLayout::layoutSection(MNode& node) {
    // Matching questions from before this section must be placed ahead of its heading, and the
    // flush at the end keeps a group from running on into the next section.
    flushMatchingGroup();
    if (printHeadings_) {
        // Each heading ends with a gap, so only the first of several in a row needs one above it:
        // gap, chapter, gap, section, gap.
        if (pendingElements_.empty()) pendingElements_.push_back(makeGap());
        pendingElements_.push_back(std::make_unique<OutlineQuestionBlock>(node, DisplayCode::Printed));
        // With a TestbankFooter text, headerFor already heads the key's pages, and the title below
        // the chapter is left out.
        const bool namesKey =
            isKey() && node.getLevel() == kChapterLevel && !host_.getAdornmentText(AdornmentPlace::TestbankFooter);
        if (namesKey)
            pendingElements_.push_back(
                std::make_unique<MarkupTextElement>("Answer Key", getDisplayContext().getLevelStyle(node, 1)));
        if (namesKey || style_ == BookStyle::RuledHeadings)
            pendingElements_.push_back(std::make_unique<RuleElement>(kHeadingRuleHeight));
        pendingElements_.push_back(makeGap());
    }
    for (int position = 1; position <= node.getChildCount(); ++position)
        if (const auto child = node.getChild(position)) layoutNode(*child);
    flushMatchingGroup();
}

void BookLayout::flushMatchingGroup() {
    const MRefArray<MNode> questions = std::exchange(pendingMatching_, {});
    // A column is opened only when questions wait, so an empty flush never starts a page.
    PrintColumn* column = questions.isEmpty() ? nullptr : openColumn();
    if (!column) return;

    auto block = std::make_unique<MatchingGroupBlock>(DisplayCode::Printed, *column);
    for (const auto& node : questions) block->addQuestion(*node);
    block->finishAnswers();
    const bool listsAnswers = getDisplayContext().getPartCodes(nullptr).containsChar(PartCode::Answer);
    // Has to be made while the block is still held here, as the next step gives it away.
    ElementPtr answers = listsAnswers ? block->makeAnswerList() : nullptr;
    placeAfterPending(std::move(block));
    if (answers) flow(std::move(answers));
}

/// In one block with the headings that wait, so that none of them stays behind at the bottom of a page.
void BookLayout::placeAfterPending(ElementPtr element) {
    std::vector<ElementPtr> elements = std::exchange(pendingElements_, {});
    // A null element comes only from callers that have checked that headings wait, so it does not
    // reach this branch.
    if (elements.empty()) {
        flow(std::move(element));
        return;
    }
    PrintColumn* column = openColumn();
    if (!column) return;
    if (element) elements.push_back(std::move(element));
    auto block = std::make_unique<FlowBlock>(*column);
    for (ElementPtr& part : elements) block->append(std::move(part));
    // Taken after the last part is in, so that the height covers the headings and the element
    // together.
    block->setMinSplitHeight(block->getHeight());
    flow(std::move(block));
}

int BookLayout::pageHeight() const {
    return paged_ ? PageLayout::pageHeight() : kEndlessPageHeight;
}

int BookLayout::marginFor(int paperMargin) const {
    // The narrow margin is for the endless page in a view. Printing keeps the paper's margins even
    // when unpaged.
    return paged_ || isPrintMode() ? paperMargin : kRenderResolution / 16;
}

gfx::Rect BookLayout::getTotalRect() const {
    const PrintPage* page = getPage(getPageCount());
    if (paged_ || !page) return PageLayout::getTotalRect();
    const PrintColumn* column = page->getCurrentColumn();
    // The top of the free area is where the content ends so far. The result is at least as tall as
    // the view: 900 used in a view of 1200 gives 1200.
    const int used = (column ? column : page)->getFreeRect().top + bottomMargin();
    return {0, 0, pageWidth(), std::max(used, getView() ? getView()->getVisibleHeight() : 0)};
}

gfx::Rect BookLayout::getPageRect(int index) const {
    const gfx::Rect sheet = PageLayout::getPageRect(index);
    // Cuts the endless sheet down to what is used. An index past the last page keeps the full
    // sheet.
    return paged_ || index > getPageCount() ? sheet : sheet.intersected(getTotalRect());
}

} // namespace quillet
