/*
 * Collects lines into groups and then breaks them into numbered pages. While a heading is being
 * written, line() and separator() fill that block in place of the body; a take call stores it and
 * brings the body back. endPageGroup ties the body to the headings then in force, which groups
 * share by pointer. pages() hands the groups in order to the Paginator, which repeats headings on
 * each new page and fills in the page number.
 */
#include "delivery/reports/Report.h"

#include <algorithm>

namespace quillet {
namespace {

/// Lays out the groups in order, one page after another.
class Paginator {
public:
    explicit Paginator(int linesPerPage) : linesPerPage_(std::max(linesPerPage, 2)) {}

    // Starts a page unless the group continues the last one, then adds lines until the page is
    // full. With 10 lines a page, a heading of 3 and columns of 2, a body of 7 puts 5 lines on the
    // first page and 2 on the next, below repeated headings.
    void place(const ReportBlock* heading, const ReportBlock* continuation, const ReportBlock* columns,
               const ReportBlock& body, bool continues) {
        if (!continues || pages_.empty())
            newPage(heading);
        else if (columns != placedColumns_)
            columnsPlaced_ = false; // A group of other columns on the same page starts with its own headings.
        placedColumns_ = columns;
        std::size_t next = 0;
        while (next < body.size()) {
            // Column headings need room for at least one body line below them, otherwise they move
            // to the next page.
            if (room() < 1 + (columnsPlaced_ ? 0 : blockSize(columns))) {
                // A page that holds only its heading is used however little room it has, as a new
                // one would offer no more.
                if (linesOnPage() > headingLines_) {
                    newPage(continuation && !continuation->empty() ? continuation : heading);
                    continue;
                }
            }
            if (!columnsPlaced_) {
                addBlock(columns);
                columnsPlaced_ = true;
            }
            for (; next < body.size() && room() > 0; ++next) add(body[next]);
            if (next < body.size()) newPage(continuation && !continuation->empty() ? continuation : heading);
        }
    }

    std::vector<ReportPage> take() { return std::move(pages_); }

private:
    static int blockSize(const ReportBlock* block) { return block ? static_cast<int>(block->size()) : 0; }
    int linesOnPage() const { return static_cast<int>(pages_.back().lines.size()); }
    int room() const { return linesPerPage_ - linesOnPage(); }

    void newPage(const ReportBlock* heading) {
        pages_.push_back({static_cast<int>(pages_.size()) + 1, {}});
        addBlock(heading);
        // Measured right after the heading, so place() can tell whether anything else is on the
        // page.
        headingLines_ = linesOnPage();
        columnsPlaced_ = false;
    }

    void addBlock(const ReportBlock* block) {
        if (block)
            for (const ReportLine& line : *block) add(line);
    }

    void add(const ReportLine& line) {
        ReportPage& page = pages_.back();
        page.lines.push_back(line);
        // Changes the page's copy only; the shared heading block keeps its marker for the next
        // page.
        page.lines.back().text = withPageNumber(line.text, page.number);
    }

    int linesPerPage_;
    int headingLines_ = 0;
    bool columnsPlaced_ = false;
    const ReportBlock* placedColumns_ = nullptr;
    std::vector<ReportPage> pages_;
};

} // namespace

Report::Report(ReportSheet sheet) : sheet_(sheet), tabs_(std::make_shared<ReportTabs>()) {}

// Makes a new object each time, so lines already written keep the stops they were given.
void Report::setTabs(ReportTabs tabs) {
    std::ranges::stable_sort(tabs, {}, &ReportTab::position);
    tabs_ = std::make_shared<const ReportTabs>(std::move(tabs));
}

void Report::line(std::string text) {
    body_.push_back({std::move(text), tabs_, false});
}

void Report::separator() {
    body_.push_back({{}, tabs_, true});
}

// There is room for one saved body, so each start needs its take before the next start.
void Report::startHeading() {
    savedBody_ = std::exchange(body_, {});
    inHeading_ = true;
}

void Report::take(std::shared_ptr<const ReportBlock>& slot) {
    slot = std::make_shared<const ReportBlock>(std::exchange(body_, std::move(savedBody_)));
    savedBody_.clear();
    inHeading_ = false;
}

void Report::takeHeading() {
    take(heading_);
}

void Report::takeContinuationHeading() {
    take(continuation_);
}

void Report::takeColumnHeadings() {
    take(columns_);
}

void Report::endPageGroup() {
    // A heading still open at this point is taken as column headings, which also brings the saved
    // body back.
    if (inHeading_) take(columns_);
    if (!body_.empty()) groups_.push_back({heading_, continuation_, columns_, std::exchange(body_, {})});
}

void Report::beginSection() {
    // Must come first, so that pending lines are stored with their own headings before these are
    // cleared.
    endPageGroup();
    heading_.reset();
    continuation_.reset();
    columns_.reset();
}

bool Report::isEmpty() const {
    return groups_.empty() && body_.empty();
}

std::vector<ReportPage> Report::pages() {
    endPageGroup();
    Paginator paginator{sheet_.linesPerPage()};
    const ReportBlock* lastHeading = nullptr;
    bool first = true;
    for (const Group& group : groups_) {
        // Compares addresses, not text: two headings with equal wording still start separate
        // pages.
        const bool continues = !first && group.heading.get() == lastHeading;
        paginator.place(group.heading.get(), group.continuation.get(), group.columns.get(), group.body, continues);
        lastHeading = group.heading.get();
        first = false;
    }
    return paginator.take();
}

std::string withPageNumber(const std::string& text, int number) {
    std::string result;
    for (const char c : text) {
        if (c == kPageNumberField)
            result += std::to_string(number);
        else
            result += c;
    }
    return result;
}

std::string reportText(const std::vector<ReportPage>& pages) {
    std::string text;
    for (const ReportPage& page : pages) {
        // A rule becomes 40 dashes whatever the sheet's width, and a form feed ends every page,
        // the last included.
        for (const ReportLine& line : page.lines)
            text.append(line.rule ? std::string(40, '-') : line.text).append("\n");
        text.append("\f");
    }
    return text;
}

} // namespace quillet
