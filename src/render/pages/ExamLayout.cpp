#include "render/pages/ExamLayout.h"

#include "model/fields/Fields.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "render/context/SharedInstructions.h"
#include "render/elements/AnswerElements.h"
#include "render/elements/FlowBlock.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/MatchingGroupBlock.h"
#include "render/pages/PageFurniture.h"
#include "render/pages/QuestionMarks.h"

#include <algorithm>
#include <array>

namespace quillet {

/// A finished element of a question, which is only ever copied. One that was just built goes to its page itself, and is
/// copied from there when the pages are laid out again with the cache kept: until then it is held only by its page.
class ExamLayout::CachedElement {
public:
    /// Null when there is none, or the one lent has gone with its page.
    const PrintElement* get() const { return kept_ ? kept_.get() : lent_.get(); }
    void keep(ElementPtr element) {
        kept_ = std::move(element);
        lent_ = {};
    }
    /// For as long as its page lasts.
    void lend(PrintElement& element) {
        kept_.reset();
        lent_ = &element;
    }
    /// Before the page of the one lent goes.
    void takeBack() {
        if (const PrintElement* shown = std::exchange(lent_, {}).get()) {
            kept_ = shown->clone();
            kept_->setRect(gfx::Rect::at({}, shown->getRect().size()));
        }
    }

private:
    ElementPtr kept_;
    ElementLink lent_;
};

/// Finished elements of one question.
struct ExamLayout::CachedQuestion {
    MRefPtr<MNode> node;
    CachedElement header{};
    std::array<CachedElement, 3> byPart{};

    void takeBackLent() {
        header.takeBack();
        for (CachedElement& element : byPart) element.takeBack();
    }
};

namespace {

/// Shorter paginations are over before a progress bar could be read.
constexpr int kMostQuietSteps = 25;
/// A matching block that is cut leaves at least this many questions for the next, so that it is still a puzzle.
constexpr int kLeastMatchingQuestions = 3;

bool isMatching(const MQuestion* question) {
    return question && question->getType() == QuestionType::Matching;
}

/// How many of a run of `length` go into a column that holds `fitHere` of them, when an empty one holds `fitEmpty`.
int matchingQuestionsByFit(int length, int fitHere, int fitEmpty) {
    if (length < kLeastMatchingQuestions) return fitHere;
    if (fitHere > length - kLeastMatchingQuestions) return length - kLeastMatchingQuestions;
    if (fitHere != fitEmpty && (fitEmpty >= length || fitEmpty < length / 2)) return 0;
    return fitHere;
}

/// As `matchingQuestionsByFit`, but a piece shorter than the least is not left behind: a question alone with its
/// own choice is its own answer. It moves on to an empty column, or there halves the run as far as the column allows.
int matchingQuestionsToKeep(int length, int fitHere, int fitEmpty, bool columnIsEmpty) {
    const int kept = matchingQuestionsByFit(length, fitHere, fitEmpty);
    if (kept == 0 || kept >= std::min(length, kLeastMatchingQuestions)) return kept;
    return columnIsEmpty ? std::min(fitHere, std::max(kept, length / 2)) : 0;
}

bool showsPageNumber(const MRefPtr<MFormattedText>& text) {
    return text && !collectPageNumberFields(*text).empty();
}

MRefPtr<MFormattedText> makeKeyHeader(const MExam& exam) {
    const auto text =
        dbNew<MFormattedText>(MString::concat("Answer Key\rTestname: ", exam.getTitle().uppered(), "\r\r"));
    text->applyTextStyle({kDefaultFontName, 12});
    return text;
}

} // namespace

int matchingRunLength(const MRefArray<MNode>& nodes, int first) {
    const auto opening = nodes[first]->getQuestion();
    if (!isMatching(opening.get())) return 0;
    int end = first + 1;
    for (; end < nodes.count() && !nodes[end]->hasPageBreak(); ++end) {
        const auto question = nodes[end]->getQuestion();
        if (!isMatching(question.get())) break;
        if (!question->getInstructionName().isEmpty() && !shareInstruction(opening.get(), question.get())) break;
    }
    return end - first;
}

ExamLayout::ExamLayout(LayoutHost& host, ItemDisplayContext* context)
    : PageLayout(host, context ? context : &host.getDisplayContext()), host_(host) {}

ExamLayout::~ExamLayout() = default;

MExam& ExamLayout::exam() const {
    return dynamic_cast<MExam&>(host_.getProblemSet());
}

bool ExamLayout::printsTest() const {
    return partFlags_ == ExamPart::AsOptionsSay || (partFlags_ & ExamPart::Test) != 0;
}

bool ExamLayout::printsAnswerKey() const {
    if (partFlags_ != ExamPart::AsOptionsSay) return (partFlags_ & ExamPart::AnswerKey) != 0;
    return exam().getTestType() == TestType::Paper && exam().getAnswerKeyOptions().answerKeyOn;
}

bool ExamLayout::printsAnswerSheet() const {
    if (partFlags_ != ExamPart::AsOptionsSay) return (partFlags_ & ExamPart::AnswerSheet) != 0;
    return exam().getTestType() == TestType::Paper && exam().getAnswerKeyOptions().answerSheetOn;
}

void ExamLayout::buildPages(Progress& progress) {
    const auto top = exam().getTopNode();
    const MRefArray<MNode> nodes = top ? top->getChildren() : MRefArray<MNode>{};
    pruneElementCache(nodes);
    pageOffset_ = 0;
    testLetters_.reset();
    // The key and the answer sheet list the questions: without any, they add no page to the test's, and only when
    // they are all that is asked for do they print a page with just their heading.
    const bool listsQuestions =
        !printsTest() || std::ranges::any_of(nodes, [](const auto& node) { return node->getQuestion() != nullptr; });
    const bool key = printsAnswerKey() && listsQuestions;
    const bool sheet = printsAnswerSheet() && listsQuestions;
    keyHeader_ = key ? makeKeyHeader(exam()) : nullptr;
    const bool endsWithFooter = host_.fullPageStyle && getPreference(Pref::LastPageFooters) > 0;
    lastPageFooter_ = endsWithFooter ? host_.getAdornmentText(AdornmentPlace::LastPageFooter) : nullptr;

    const int steps = nodes.count() * (printsTest() + key + sheet);
    Progress& shown = steps > kMostQuietSteps ? progress : noProgress();
    shown.setStatusText("Paginating...");
    shown.setStepCount(steps);

    if (printsTest()) layOutPart(Part::Test, nodes, shown);
    testPageCount_ = getPageCount();
    if (key) layOutPart(Part::AnswerKey, nodes, shown);
    if (sheet) layOutPart(Part::AnswerSheet, nodes, shown);
    if (PrintPage* last = getPage(getPageCount()); last && lastPageFooter_)
        last->replaceBottomBlock(makeAdornment(lastPageFooter_));
    testPages_.reset();
    testLetters_.reset();
}

void ExamLayout::preparePage(PrintPage& page) {
    const AnswerKeyOptions& options = exam().getAnswerKeyOptions();
    const int position = getPageCount() - pageOffset_;
    page.setPageNumber(options.keyPageNumber + position - 1);
    if (part_ == Part::AnswerKey) page.setColumnCount(options.keyColumns);
    if (part_ == Part::AnswerSheet) page.setColumnCount(options.sheetColumns);
    if (!host_.fullPageStyle) return;

    const bool first = position == 1;
    const auto header = part_ == Part::AnswerKey ? keyHeader_
                                                 : host_.getAdornmentText(first ? AdornmentPlace::FirstPageHeader
                                                                                : AdornmentPlace::OtherPageHeader);
    if (header) page.placeOnPage(AdornmentBlock::header(header, {.form = form_}));
    addFooters(page, header,
               host_.getAdornmentText(first ? AdornmentPlace::FirstPageFooter : AdornmentPlace::OtherPageFooter));
}

ElementPtr ExamLayout::makeAdornment(MRefPtr<MFormattedText> text) const {
    if (!text) return nullptr;
    return std::make_unique<AdornmentBlock>(std::move(text), HeaderFieldContext{.form = form_});
}

/// Any page may turn out to be the last, so each keeps room for the last page's footer.
void ExamLayout::addFooters(PrintPage& page, const MRefPtr<MFormattedText>& header,
                            const MRefPtr<MFormattedText>& footer) {
    const auto footersShowNumber = [&] {
        return showsPageNumber(footer) && (!lastPageFooter_ || showsPageNumber(lastPageFooter_));
    };
    if (form_ > 0 && !showsPageNumber(header) && !footersShowNumber()) {
        const MString number = MString::concat(formLetter(form_), "-", MString{page.getPageNumber()});
        page.addBottomBlock(std::make_unique<MarkupTextElement>(number, MFont{}, TextAlign::Center));
    }
    const ElementPtr last = makeAdornment(lastPageFooter_);
    page.addBottomBlock(makeAdornment(footer), last ? page.measure(*last) : 0);
}

ItemFlags ExamLayout::displayCode() const {
    if (part_ == Part::AnswerKey) return DisplayCode::AnswerKey;
    if (part_ == Part::AnswerSheet) return DisplayCode::AnswerSheet;
    return host_.fullPageStyle ? DisplayCode::Printed : DisplayCode::Plain;
}

bool ExamLayout::keepsHeadersApart() const {
    return displayCode() == DisplayCode::Printed &&
           !(getDisplayContext().getPageColumnCount() == 2 && isPreferenceOn(Pref::InstructionsWithEachQuestion));
}

void ExamLayout::layOutPart(Part part, const MRefArray<MNode>& nodes, Progress& progress) {
    part_ = part;
    if (exam().getAnswerKeyOptions().placement == AnswerKeyOptions::kWithTestAndAnswers) pageOffset_ = getPageCount();
    addPage();
    for (int index = 0; index < nodes.count() && isComplete();) {
        MNode& node = *nodes[index];
        const auto question = node.getQuestion();
        if (question && displayCode() == DisplayCode::Printed && node.hasPageBreak()) breakPageBefore(node);

        int taken = 1;
        if (isMatching(question.get()) && host_.fullPageStyle)
            taken = layOutMatchingGroup(nodes, index);
        else if (question)
            layOutQuestion(node, index);
        else if (part == Part::Test)
            flow(std::make_unique<NoteElement>(node));
        for (; taken > 0; --taken, ++index) progress.step();
    }
}

void ExamLayout::breakPageBefore(MNode& node) {
    PrintPage* page = getOpenPage();
    if (!page || !page->getFirstNode()) return;
    if (!isPrintMode())
        for (PrintColumn* column = page->getCurrentColumn(); column; column = page->newColumn())
            if (column->getFreeHeight() >= PageBreakMarker::kHeight)
                std::ignore = column->place(std::make_unique<PageBreakMarker>(node));
    closePage();
}

void ExamLayout::layOutQuestion(MNode& node, int index) {
    PrintColumn* column = openColumn();
    if (!column) return;
    CachedQuestion& cached = cache_[static_cast<std::size_t>(index)];
    const bool apart = keepsHeadersApart();
    CachedElement& questionCache = cached.byPart[static_cast<std::size_t>(part_)];
    NewOrCopied question =
        elementFrom<QuestionElement>(questionCache, *column, node, displayCode() | (apart ? ItemFlag::NoHeader : 0));
    question.element->setSelectable(part_ == Part::Test);
    NewOrCopied header =
        apart ? elementFrom<InstructionElement>(cached.header, *column, node, displayCode(), false) : NewOrCopied{};
    // Most questions continue the heading of the one before, and their header shows nothing.
    if (header.isNew && header.element->getHeight() == 0) cached.header.keep(std::move(header.element));

    // What the column takes whole stays as it was built; what it may cut is copied first.
    const int height = question.element->getHeight() + (header.element ? header.element->getHeight() : 0);
    const bool whole = height <= column->getFreeHeight();
    const auto cacheNew = [whole](CachedElement& cache, NewOrCopied& made) {
        if (!made.isNew) return;
        if (whole)
            cache.lend(*made.element);
        else
            cache.keep(made.element->clone());
    };
    cacheNew(questionCache, question);
    if (!header.element) {
        flow(std::move(question.element));
        return;
    }
    cacheNew(cached.header, header);

    auto block = std::make_unique<FlowBlock>(*column);
    block->append(std::move(header.element));
    block->append(std::move(question.element));
    block->setMinSplitHeight(block->getHeight());
    flow(std::move(block));
}

/// Answers how many questions it took: none when the run is to start again in the next column.
int ExamLayout::layOutMatchingGroup(const MRefArray<MNode>& nodes, int first) {
    PrintColumn* column = openColumn();
    if (!column) return 0;
    const int length = matchingRunLength(nodes, first);
    auto block = std::make_unique<MatchingGroupBlock>(displayCode(), *column);
    do {
        MNode& node = *nodes[first + block->getRowCount()];
        block->addQuestion(node, part_ == Part::AnswerKey ? keyLabelOf(node) : MString{});
    } while (block->getRowCount() < length &&
             block->getHeight() - block->getInstructionHeight() <= column->getHeight());

    const int fitHere = block->fitCount(column->getFreeHeight());
    int kept = fitHere;
    if (part_ == Part::Test && fitHere < length)
        kept = matchingQuestionsToKeep(length, fitHere, block->fitCount(column->getHeight()), column->isEmpty());
    // No other column would do better. What is too tall even alone runs on into the next.
    if (kept == 0 && column->isEmpty()) kept = fitHere > 0 ? fitHere : block->getRowCount();

    if (kept > 0) {
        block->keepQuestions(kept);
        block->finishAnswers();
        if (part_ == Part::Test && !isPrintMode()) block->buildElements();
        flow(std::move(block));
    }
    if (kept < length) closeColumn();
    return kept;
}

const PageLayout& ExamLayout::labelLayout() {
    if (printsTest()) return *this;
    if (!testPages_) {
        testPages_ = std::make_unique<ExamLayout>(host_, &getDisplayContext());
        testPages_->setPartFlags(ExamPart::Test);
        testPages_->setForm(form_);
        testPages_->setPrintMode(true);
        testPages_->paginate();
    }
    return *testPages_;
}

/// The test's pages are read once for the letters of all the matches, rather than once for each.
MString ExamLayout::keyLabelOf(const MNode& node) {
    const PageLayout& pages = labelLayout();
    if (!testLetters_) {
        testLetters_.emplace();
        const int testPages = &pages == this ? testPageCount_ : pages.getPageCount();
        for (int index = 1; index <= testPages; ++index)
            pages.getPage(index)->listTextsForNodes(
                [this](const MNode& question, const MString& letter) { testLetters_->emplace(&question, letter); });
    }
    const auto found = testLetters_->find(&node);
    return found != testLetters_->end() ? found->second : questionLabelOnPages(pages, node);
}

MatchingGroupBlock* ExamLayout::findMatchingBlock(const MNode& node) {
    PrintElement* row = findElementForNode(node);
    return row ? dynamic_cast<MatchingGroupBlock*>(row->getParent()) : nullptr;
}

void ExamLayout::drawPage(int index, OutputDevice& device) {
    PageLayout::drawPage(index, device);
    if (PrintPage* page = getPage(index); page && !isPrintMode() && host_.fullPageStyle)
        drawQuestionMarks(*page, device);
}

template <class Element>
ExamLayout::NewOrCopied ExamLayout::elementFrom(const CachedElement& cached, PrintColumn& column, MNode& node,
                                                ItemFlags code, bool copiesEmpty) {
    const int width = column.getWidth();
    const auto* copied = static_cast<const Element*>(cached.get());
    if (copied && copied->getWidth() == width && copied->getDisplayCode() == code) {
        if (!copiesEmpty && copied->getHeight() == 0) return {};
        return {copied->clone(), false};
    }

    auto element = std::make_unique<Element>(node, code);
    element->setParent(&column);
    if (part_ == Part::Test && !isPrintMode()) element->buildElements(width);
    element->setRect(gfx::Rect::at({}, {width, element->measureHeight(width)}));
    element->setParent(nullptr);
    return {std::move(element), true};
}

void ExamLayout::clearPages() {
    if (cacheKept_)
        for (CachedQuestion& question : cache_) question.takeBackLent();
    PageLayout::clearPages();
}

/// From the first question that has changed its place, numbers and headers may differ.
void ExamLayout::pruneElementCache(const MRefArray<MNode>& nodes) {
    if (!std::exchange(cacheKept_, false)) cache_.clear();
    const auto stale = std::ranges::mismatch(cache_, nodes, {}, &CachedQuestion::node).in1;
    cache_.erase(stale, cache_.end());
    for (int index = static_cast<int>(cache_.size()); index < nodes.count(); ++index) cache_.push_back({nodes[index]});
}

void ExamLayout::dropCachedElements(const MNode& node) {
    const ObjectID question = node.getClassID() == ModelClass::AnswerNode ? node.getParentID() : node.getID();
    const auto cached = std::ranges::find_if(
        cache_, [question](const CachedQuestion& entry) { return entry.node->getID() == question; });
    // An instruction or a note may be shown with any question.
    if (cached == cache_.end()) return clearElementCache();
    *cached = {cached->node};
    if (cached + 1 != cache_.end()) cached[1].header = {};
    cacheKept_ = true;
}

void ExamLayout::clearElementCache() {
    cache_.clear();
}

} // namespace quillet
