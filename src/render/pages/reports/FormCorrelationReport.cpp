/*
 * Lays out a table with a row for each question and a column for each form, split both ways when
 * it is too large for a page. `buildPages` measures the columns, then takes the questions in
 * slices and repeats a slice on further pages until its forms are all shown. `firstForm_` ties the
 * parts together: it is set before a page is opened, and both the heading from `preparePage` and
 * the rows read it through `buildRow`.
 */
#include "render/pages/reports/FormCorrelationReport.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/ParagraphFormat.h"
#include "render/devices/OutputDevice.h"
#include "render/elements/SimpleElements.h"
#include "render/elements/TextElements.h"
#include "render/pages/LayoutHost.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr int kRowsPerRule = 10;
constexpr int kRuleHeight = 4;

MFont boldStyle() {
    return {kDefaultFontName, MFont::kDefaultSize, TextStyle::Bold};
}

void addText(PrintGroup& group, const MString& text, const MFont& style, TextAlign align, const gfx::Rect& area) {
    auto element = std::make_unique<MarkupTextElement>(text, style, align);
    element->setRect(area);
    group.addChild(std::move(element));
}

} // namespace

FormCorrelationReport::FormCorrelationReport(LayoutHost& host)
    : PageLayout(host, &host.getDisplayContext()), host_(host) {}

void FormCorrelationReport::setForms(std::vector<int> formTable, int formCount) {
    formTable_ = std::move(formTable);
    formCount_ = formCount;
    setNeedsLayout();
}

MString FormCorrelationReport::questionLabel(const MNode& node) const {
    const MString label = getDisplayContext().getLabelText(node);
    // "A 12" gives "12". A label without a blank, or whose first blank is its last character,
    // stays whole.
    const int blank = label.find(u' ');
    return blank >= 0 && blank < label.length() - 1 ? label.substring(blank + 1) : label;
}

// Has to run before any page is opened, since the header and the rows are built from these sizes.
// If "Form A" is 40 wide, a form column takes 60, the type 40 and the label at least 30. On 540
// printable that leaves 470, room for 7 forms.
void FormCorrelationReport::measureColumns(const MRefArray<MNode>& nodes) {
    const OutputDevice& device = getDevice();
    formColumnWidth_ = 3 * device.measureTextWidth("Form A", boldStyle()) / 2;
    rowHeight_ = device.measureHeightUnbounded("Form A", boldStyle()).height;
    labelWidth_ = formColumnWidth_ / 2;
    for (const auto& node : nodes)
        labelWidth_ = std::max(labelWidth_, device.measureTextWidth(questionLabel(*node), boldStyle()));
    const int room = getPaper().printableWidth() - formColumnWidth_ * 2 / 3 - labelWidth_;
    // At least 1, even on narrow paper, or the loop over the forms in `buildPages` would not
    // advance.
    formsPerPage_ = std::max(room / formColumnWidth_, 1);
}

void FormCorrelationReport::buildPages(Progress&) {
    const auto top = host_.getProblemSet().getTopNode();
    const MRefArray<MNode> nodes = top ? top->getChildren() : MRefArray<MNode>{};
    measureColumns(nodes);
    // The first page of a slice of questions decides how many it has; the further forms repeat those.
    for (int first = 0; first < nodes.count() && isComplete();) {
        std::optional<int> end;
        // With 9 forms and 7 to a page, this runs for 0 and 7, so the slice takes two pages.
        // Without forms it still runs once, which gives `end` the value that is read after the
        // loop.
        for (firstForm_ = 0; firstForm_ < std::max(formCount_, 1); firstForm_ += formsPerPage_) {
            // Ends the page before, so that the next column opens under a heading for the current
            // `firstForm_`.
            closePage();
            end = layOutRows(nodes, first, end);
        }
        first = *end;
    }
    firstForm_ = 0;
}

/// Up to `end` or, without it, as many as fit and at least one. Answers the first that is left.
int FormCorrelationReport::layOutRows(const MRefArray<MNode>& nodes, int first, std::optional<int> end) {
    const PrintColumn* column = openColumn();
    int index = first;
    for (; column && index < end.value_or(nodes.count()); ++index) {
        // The first row is placed without this test, so that a slice moves on even where a row
        // does not fit. Once `end` is given, the row count is fixed and the height is not asked.
        if (!end && index > first && column->getFreeHeight() < rowHeight_) break;
        const auto question = nodes[index]->getQuestion();
        // A node without a question gets no row but still counts in `index`, which keeps the
        // places in `formTable_` right.
        if (!question) continue;
        const auto numberOn = [&](int form) {
            // With 20 nodes, form 2 and index 5 read entry 45. A table that is too short leaves
            // the cell blank.
            const auto entry = static_cast<std::size_t>(form * nodes.count() + index);
            return entry < formTable_.size() ? MString{formTable_[entry]} : MString{};
        };
        flow(buildRow(question->getTypeCode(), questionLabel(*nodes[index]), numberOn, MFont{}));
        // Counts places in the test, not rows on the page: the rule follows the nodes at index 9,
        // 19 and so on. It is left out when both elements, 8 high together, would not fit in the
        // column.
        if ((index + 1) % kRowsPerRule == 0 && column->getFreeHeight() >= 2 * kRuleHeight) {
            flow(std::make_unique<RuleElement>(kRuleHeight));
            flow(std::make_unique<RuleElement>(kRuleHeight, 0, 0));
        }
    }
    return index;
}

void FormCorrelationReport::preparePage(PrintPage& page) {
    // The report's pages are numbered on from the test's first page number, as the test's own pages are.
    if (const auto* exam = dynamic_cast<const MExam*>(&host_.getProblemSet()))
        page.setPageNumber(exam->getAnswerKeyOptions().keyPageNumber + getPageCount() - 1);
    // The number has to be set by now, because `buildHeader` prints it. With a `keyPageNumber` of
    // 5, a page count of 1 gives page 5 and a count of 2 gives page 6.
    page.setColumnCount(1);
    page.placeOnPage(buildHeader(page));
    // The headings go through `buildRow` as the questions do, so they stand over the same columns.
    // Forms count from 0 here and from 1 in `formLetter`.
    page.placeOnPage(buildRow(
        "Type", "ID", [](int form) { return "Form " + formLetter(form + 1); }, boldStyle()));
    page.placeOnPage(std::make_unique<RuleElement>(kRuleHeight));
    page.placeOnPage(std::make_unique<RuleElement>(kRuleHeight, 0, 0));
}

ElementPtr FormCorrelationReport::buildHeader(const PrintPage& page) const {
    auto header = std::make_unique<PrintGroup>();
    const auto band = [&](int top, int height) { return gfx::Rect::at({0, top}, {page.getWidth(), height}); };
    const MString name =
        "Testname: " + host_.getProblemSet().getTitle().uppered() + (getPageCount() > 1 ? " (continued)" : "");
    // A name wider than the page runs on over more lines, and what follows moves down with it.
    const int nameHeight = std::max(rowHeight_, getDevice().measureText(page.getWidth(), name, boldStyle()).height);
    // Leaves an empty row under the name. With rows of 14 and a name of 28, the name runs from 14
    // to 42, "Question" starts at 56 and the header ends at 70.
    const int questionTop = 2 * rowHeight_ + nameHeight;
    header->setRect(band(0, questionTop + rowHeight_));
    addText(*header, "Correlation of Questions Used on Forms", boldStyle(), TextAlign::Left, band(0, rowHeight_));
    addText(*header, "Page " + MString{page.getPageNumber()}, boldStyle(), TextAlign::Right, band(0, rowHeight_));
    auto nameText = std::make_unique<MarkupTextElement>(name, boldStyle());
    nameText->setRect(band(rowHeight_, nameHeight));
    header->addChild(std::move(nameText));
    addText(*header, "Question", boldStyle(), TextAlign::Left, band(questionTop, rowHeight_));
    return header;
}

ElementPtr FormCorrelationReport::buildRow(const MString& type, const MString& label,
                                           const std::function<MString(int)>& formCell, const MFont& formStyle) const {
    auto row = std::make_unique<PrintGroup>();
    row->setRect({0, 0, getPaper().printableWidth(), rowHeight_});
    int left = 0;
    const auto addCell = [&](const MString& text, const MFont& style, TextAlign align, int width) {
        addText(*row, text, style, align, {left, 0, left + width, rowHeight_});
        left += width;
    };
    addCell(type, boldStyle(), TextAlign::Left, formColumnWidth_ * 2 / 3);
    addCell(label, boldStyle(), TextAlign::Left, labelWidth_);
    // The last group may be short: with 9 forms, 7 to a page and `firstForm_` at 7, the cells are
    // for forms 7 and 8.
    for (int form = firstForm_; form < std::min(firstForm_ + formsPerPage_, formCount_); ++form)
        addCell(formCell(form), formStyle, TextAlign::Right, formColumnWidth_);
    return row;
}

} // namespace quillet
