/*
 * Lays an editorial report out on pages, either by chapter or by question, and can give the same
 * pages back as plain text. buildPages() picks the view, which makes paragraphs and hands them to
 * place(), and from there they flow onto pages that preparePage() has headed and numbered. In the
 * question view each paragraph carries its question, which is how questionAt() gets from a point
 * to a node. Text output draws the finished pages into a text sink, so it follows the view that is
 * set.
 */
#include "tools/checks/CheckReportLayout.h"

#include "model/base/Progress.h"
#include "model/prefs/Product.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/ParagraphFormat.h"
#include "platform/os/FileSystem.h"
#include "render/devices/TextSinks.h"
#include "render/elements/SimpleElements.h"
#include "render/elements/TextElements.h"
#include "render/pages/PrintPage.h"
#include "tools/checks/CheckReport.h"
#include "util/Dates.h"

#include <algorithm>
#include <ranges>

namespace quillet {
namespace {

constexpr const char* kLineBreak = "\r";
constexpr int kRuleHeight = 8;
/// Tab stops in eighths of an inch: two for the indented labels, then the columns of short IDs.
constexpr std::array kIndentStops{3, 6};
// Only the stops from 26 on serve the ID columns: the first lies at 26/8 = 3.25 inches, and each
// next one is 5/8 inch further right.
constexpr std::array kColumnStops{26, 31, 36, 41, 46, 51, 56, 61};
constexpr int kEighthsPerInch = 8;
/// A step for each row a chapter may show.
constexpr int kStepsPerChapter = 30;

/// The row label of each check in the chapter view; checks 26 and 27 have none.
constexpr std::array<const char*, 32> kRowLabels{
    "\t\tTopic\t",
    "\t\tSkill\t",
    "\t\tObjective\t",
    "\t\tPage Ref\t",
    "\t\tExplanation\t",
    "\t\tDifficulty\t",
    "\t\tWorkspace\t",
    "\t\tUser 1\t",
    "\t\tUser 2\t",
    "\t\tInstruction\t",
    "\tDifficulty Out of Range\t",
    "\tEmpty Answer Fields\t",
    "\tNo Correct Answer\t",
    "\tMore Than One Correct Answer\t",
    "\tDuplicate Answer Choices\t",
    "\tEvaluated Answers\t",
    "\tOnly 1 Instruction Per Title\t",
    "\tAll Instructions Bold\t",
    "\tUnused Generate Variables\t",
    "\tUndefined Variables\t",
    "\tMissing Graphics\t",
    "\tUnboxed Transparent Images\t",
    "\tInvalid Transparent Image Position\t",
    "\tFuntion Plot Height\t",
    "\tNumber Regenerations\t",
    "\tMissing Lock\t",
    "",
    "",
    "\tBad Variable Calculation\t",
    "\tBad Boolean Calculation\t",
    "\tMissing Parenthesis\t",
    "\tMisplaced Boolean\t",
};

// The heading is placed once, before the first of its rows that has something to show.
struct RowGroup {
    const char* heading;
    std::vector<int> rows;
};

/// The groups of the chapter view, in order.
const std::array<RowGroup, 5>& rowGroups() {
    // The groups hold 11 + 1 + 4 + 13 + 1 = 30 checks, which is the number kStepsPerChapter
    // promises to the progress display; a row added here must be counted there. Checks 26 and 27
    // are in no group, so only the question view shows them.
    static const std::array<RowGroup, 5> groups{{
        {"\rDESCRIPTORS\r\tMissing Descriptors", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Empty choices of multiple-choice and bimodal questions are found here too.
        {"\rANSWERS", {11}},
        {"\rMC/BI ONLY", {12, 13, 14, 15}},
        {"\rMATH", {16, 17, 18, 19, 28, 29, 30, 31, 20, 21, 22, 23, 24}},
        {"\rLOCKS", {25}},
    }};
    return groups;
}

/// A paragraph of the report; one that stands for a question answers it to a click. A page takes as many of its
/// lines as fit, and the next page the rest.
class ReportTextElement final : public TextElement {
public:
    ReportTextElement(MRefPtr<MFormattedText> text, MRefPtr<MNode> question)
        : TextElement(std::move(text)), question_(std::move(question)) {}

    ElementPtr clone() const override { return std::make_unique<ReportTextElement>(*this); }
    MNode* getNode() const override { return question_.get(); }
    int keepTogetherPercent() const override { return 0; }

protected:
    /// A text sink takes the whole paragraph from its first piece: every piece would hand it all.
    void drawContent(OutputDevice& device) override {
        // A paragraph split over pages 1 and 2 thus stands complete in the text of page 1 and is
        // absent from that of page 2. Other devices draw each piece where it lies.
        if (!isLaterPiece() || !dynamic_cast<PlainTextSink*>(&device)) TextElement::drawContent(device);
    }

private:
    MRefPtr<MNode> question_;
};

// Keeps the order of the input, so the IDs under a check appear as the findings list them.
std::vector<MRefPtr<MNode>> inChapter(const std::vector<MRefPtr<MNode>>& questions, int chapter) {
    std::vector<MRefPtr<MNode>> found;
    std::ranges::copy_if(questions, std::back_inserter(found),
                         [chapter](const auto& node) { return node->getChapterNumber() == chapter; });
    return found;
}

} // namespace

// Each check gets its own step count, and its steps are made after its list has been sorted in one
// go.
void sortByChapter(CheckFindings& findings) {
    Progress& progress = currentProgress();
    for (auto& nodes : findings | std::views::values) {
        progress.setStatusText("Saving results...");
        progress.setStepCount(static_cast<int>(nodes.size()));
        std::ranges::stable_sort(nodes, {}, [](const MRefPtr<MNode>& node) { return node->getChapterNumber(); });
        for (std::size_t sorted = 0; sorted < nodes.size(); ++sorted) progress.step();
    }
}

MString reportTitle(const MString& planName) {
    MString title = MString::concat("RESULTS OF ", getProductTitle(), " EDITORIAL TEST");
    // Capitals are applied before the plan's name is added, so the name keeps the spelling the
    // user gave it.
    title.toUpper();
    return MString::concat(title, ": ", planName);
}

CheckReportLayout::CheckReportLayout(const VPrintableDocument& paper, const EditorialReport& report)
    : PageLayout(paper), report_(report), date_(currentDateText()) {}

void CheckReportLayout::setByChapter(bool byChapter) {
    byChapter_ = byChapter;
    setNeedsLayout();
}

MRefPtr<MFormattedText> CheckReportLayout::makeText(const MString& text, bool bold, bool centred,
                                                    bool indentStops) const {
    auto formatted = dbNew<MFormattedText>(text);
    formatted->applyTextStyle(MFont{kDefaultFontName, MFont::kDefaultSize, bold ? TextStyle::Bold : TextStyle::Plain});
    ParagraphFormat format;
    format.justification = centred ? Justification::Center : Justification::Left;
    std::vector<TabStop> stops;
    const auto addStops = [&](const auto& eighths) {
        // Multiplying first keeps the integer division from losing the fraction: at a resolution
        // of 72, stop 3 gives 72 * 3 / 8 = 27, whereas 3 / 8 on its own would be 0.
        for (const int eighth : eighths) stops.push_back({TabKind::Left, kRenderResolution * eighth / kEighthsPerInch});
    };
    if (indentStops) addStops(kIndentStops);
    addStops(kColumnStops);
    format.tabs = stops;
    // The whole text is selected for the paragraph format to cover it, and the selection is then
    // collapsed so that no text is left selected.
    formatted->selectAll();
    formatted->setParagraphFormat(format);
    formatted->setSelection(0, 0);
    return formatted;
}

// Sets up the fixed parts of a page: the heading blocks in the order they are placed, and the page
// number at the foot. The heading texts do not go through makeText(), so they have none of the
// report's tab stops.
void CheckReportLayout::preparePage(PrintPage& page) {
    page.setColumnCount(1);
    currentProgress().setStatusText(MString::concat("Paginating...", MString(page.getPageNumber())));
    page.placeOnPage(std::make_unique<RuleElement>(kRuleHeight));
    // A report without a testbank is allowed and leaves the name after "BOOK:" blank.
    const MString name = report_.problemSet ? report_.problemSet->getName() : MString();
    const MFont bold{kDefaultFontName, MFont::kDefaultSize, TextStyle::Bold};
    auto title = dbNew<MFormattedText>(MString::concat(report_.title, kLineBreak, kLineBreak));
    title->applyTextStyle(bold);
    title->setJustification(Justification::Center);
    auto lines = dbNew<MFormattedText>(MString::concat("BOOK:\t", name, kLineBreak, "DATE:\t", date_));
    lines->applyTextStyle(bold);
    page.placeOnPage(std::make_unique<TextElement>(title));
    page.placeOnPage(std::make_unique<TextElement>(lines));
    page.placeOnPage(std::make_unique<RuleElement>(kRuleHeight));
    page.placeOnPage(std::make_unique<RuleElement>(kRuleHeight, 0, 0));
    page.addBottomBlock(std::make_unique<TextElement>(makeText(MString(page.getPageNumber()), false, true, false)));
}

// The way into the page flow for both views. Body text is always plain; a paragraph chooses only
// its centring, its indent stops and its question.
void CheckReportLayout::place(const Paragraph& paragraph) {
    flow(std::make_unique<ReportTextElement>(makeText(paragraph.text, false, paragraph.centred, paragraph.indentStops),
                                             paragraph.question));
}

void CheckReportLayout::buildPages(Progress& progress) {
    progress.setStatusText("Paginating...");
    if (byChapter_)
        buildChapterView(progress);
    else
        buildQuestionView(progress);
}

void CheckReportLayout::buildChapterView(Progress& progress) {
    progress.setStepCount(static_cast<int>(report_.chapters.size()) * kStepsPerChapter);
    for (const int chapter : report_.chapters) {
        // The chapter line is placed even if nothing failed in it. Findings from a chapter that is
        // not in report_.chapters do not appear in this view.
        place({MString::concat(kLineBreak, kLineBreak, "CHAPTER ", MString(chapter))});
        for (const auto& [heading, rows] : rowGroups()) {
            bool headingPlaced = false;
            for (const int check : rows) {
                // Stepping before the tests below keeps the count exact: two chapters make 60
                // steps, however few rows are shown.
                progress.step();
                const auto found = report_.findings.find(check);
                if (found == report_.findings.end()) continue;
                const auto failing = inChapter(found->second, chapter);
                if (failing.empty()) continue;
                // If only check 13 fails in a chapter, "MC/BI ONLY" is placed, then "More Than One
                // Correct Answer" with "ERRORS FOUND:", then the line of IDs. The other groups
                // leave no trace.
                if (!headingPlaced) place({heading});
                headingPlaced = true;
                place({MString::concat(kRowLabels[static_cast<std::size_t>(check)], "ERRORS FOUND:")});
                MString ids;
                for (const auto& node : failing) ids += MString::concat("\t", shortQuestionId(*node));
                // Without the indent stops the first tab goes straight to the first ID column;
                // with them the first two IDs would land under the row labels.
                place({ids, nullptr, false});
            }
        }
    }
}

void CheckReportLayout::buildQuestionView(Progress& progress) {
    const auto questions = problemsByQuestion(
        report_.findings, report_.problemSet ? descriptorLabelsOf(*report_.problemSet) : DescriptorNames{});
    if (questions.empty()) {
        place({"No Errors Found"});
        return;
    }
    progress.setStepCount(static_cast<int>(questions.size()));
    for (const auto& [question, problems] : questions) {
        // The ID and all its problems form one paragraph, so a click on any of its lines leads to
        // the question. The closing line break sets it off from the next block.
        MString text = MString::concat(shortQuestionId(*question), kLineBreak);
        for (const MString& problem : problems) text += MString::concat("\t\t", problem, kLineBreak);
        place({text, question});
        progress.step();
    }
}

MRefPtr<MNode> CheckReportLayout::questionAt(gfx::Point point) {
    // Paragraphs of the chapter view carry no question, since one line there can list many.
    if (byChapter_) return nullptr;
    PrintElement* element = elementAt(point);
    return element ? MRefPtr<MNode>(element->getEnclosingNode()) : nullptr;
}

MString CheckReportLayout::getPlainText() {
    MString text;
    // Pages count from 1. Each is drawn into a sink of its own and closed with a line feed.
    for (int index = 1; index <= getPageCount(); ++index) {
        PlainTextSink sink{getPageRect(index)};
        drawPage(index, sink);
        text += sink.getCollectedText() + u'\n';
    }
    text.replace("\t", " ");
    return text;
}

void CheckReportLayout::saveAsText(const std::string& path) {
    // The temporary text lives until the end of this statement, so its characters remain valid
    // throughout the write.
    os::writeFile(path, asBytes(getPlainText().getCString()));
}

} // namespace quillet
