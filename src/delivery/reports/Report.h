#pragma once

#include <memory>
#include <string>
#include <vector>

/// A report of the class records: lines of plain text with tab stops, in page groups that each have a first-page
/// heading, a continuation heading and column headings. The pages repeat the headings wherever a group runs on, and
/// a page-number field in a line shows the number of its page. Record values go in as they are: nothing in a line is
/// markup, and a name that reads "Page #" stays that text.
namespace quillet {

enum class ReportTabKind { Left = 1, Centred = 2, Right = 3 };

/// In points from the left edge of the printable width.
struct ReportTab {
    int position = 0;
    ReportTabKind kind = ReportTabKind::Left;
    bool operator==(const ReportTab&) const = default;
};

using ReportTabs = std::vector<ReportTab>;

/// The stops in a list. Made one by one, not from a braced list, whose temporaries some sanitizer builds misread.
template <class... Stops>
[[nodiscard]] ReportTabs reportTabs(const Stops&... stops) {
    ReportTabs list;
    list.reserve(sizeof...(Stops));
    (list.push_back(stops), ...);
    return list;
}

/// Stands for the number of the page that the line is on.
inline constexpr char kPageNumberField = '\x01';

struct ReportLine {
    std::string text; ///< 8-bit, as the records hold it.
    std::shared_ptr<const ReportTabs> tabs;
    bool rule = false; ///< A rule across the page instead of text.
};

using ReportBlock = std::vector<ReportLine>;

/// The size of the printable area, in points.
struct ReportSheet {
    static constexpr int kUnit = 72; ///< Points per inch: the unit that report columns are measured in.
    int width = 540;                 ///< Letter less half an inch each side.
    int height = 705;                ///< Letter less 0.5 inch at the top and 0.6 at the bottom.
    int lineHeight = 12;             ///< Times at 10 points.

    [[nodiscard]] int linesPerPage() const { return height / lineHeight; }
};

/// One laid-out page: its headings and the part of a body, or several bodies, that fit.
struct ReportPage {
    int number = 0;
    std::vector<ReportLine> lines; ///< Page-number fields already replaced.
};

class Report {
public:
    explicit Report(ReportSheet sheet = {});

    [[nodiscard]] const ReportSheet& sheet() const { return sheet_; }
    /// The width W and unit u that report columns are given in.
    [[nodiscard]] int width() const { return sheet_.width; }
    static constexpr int unit() { return ReportSheet::kUnit; }

    /// The stops for the lines that follow, in any order: a line takes them from left to right, as a paragraph does.
    void setTabs(ReportTabs tabs);
    void line(std::string text);
    /// A rule across the page.
    void separator();

    /// The lines that follow, up to the take, build a heading block, not the body.
    void startHeading();
    void takeHeading();
    void takeContinuationHeading();
    void takeColumnHeadings();
    /// Ends the body so far as one group under the current headings; a body without lines is dropped. A group that
    /// keeps the heading of the one before continues on its last page, under column headings of its own when it has
    /// other ones.
    void endPageGroup();
    /// Ends the group and starts the next with no headings, on a new page.
    void beginSection();

    /// True when no group has a body line.
    [[nodiscard]] bool isEmpty() const;
    /// Ends the last group and lays out the pages.
    [[nodiscard]] std::vector<ReportPage> pages();

private:
    struct Group {
        std::shared_ptr<const ReportBlock> heading;
        std::shared_ptr<const ReportBlock> continuation;
        std::shared_ptr<const ReportBlock> columns;
        ReportBlock body;
    };

    void take(std::shared_ptr<const ReportBlock>& slot);

    ReportSheet sheet_;
    std::shared_ptr<const ReportTabs> tabs_;
    ReportBlock body_;
    ReportBlock savedBody_;
    bool inHeading_ = false;
    std::shared_ptr<const ReportBlock> heading_;
    std::shared_ptr<const ReportBlock> continuation_;
    std::shared_ptr<const ReportBlock> columns_;
    std::vector<Group> groups_;
};

/// The text of a line with each page-number field replaced by the number.
[[nodiscard]] std::string withPageNumber(const std::string& text, int number);

/// The pages as plain text: lines ending in a line feed, pages ending in a form feed, tabs kept.
[[nodiscard]] std::string reportText(const std::vector<ReportPage>& pages);

} // namespace quillet
