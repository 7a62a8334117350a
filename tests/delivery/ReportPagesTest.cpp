/*
 * Checks how report lines are divided into pages and how those pages are drawn and written as RTF.
 * A report collects headings and body lines in groups, and `pages` lays them out, repeating the
 * headings wherever a group runs over. Most tests use a sheet of six lines, so the expected breaks
 * can be counted by hand. The RTF tests then check that the same breaks, values and paper sizes
 * reach the file.
 */
#include "delivery/reports/ReportPages.h"
#include "delivery/reports/ReportRtf.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/gfx/printing/PageRecorder.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> textsOf(const ReportPage& page) {
    std::vector<std::string> texts;
    for (const ReportLine& line : page.lines) texts.push_back(line.rule ? "---" : line.text);
    return texts;
}

/// A sheet of six lines, and a group under a heading, a continuation heading and column headings.
class ReportPagesTest : public testing::Test {
protected:
    // The sheet is 72 high with lines of 12, which makes six lines to a page.
    ReportPagesTest() : report_(ReportSheet{540, 6 * 12, 12}) {}

    // Each block of headings is opened with `startHeading` and closed by the call that says what
    // it is for. Without a continuation the middle block is still taken, but empty. The headings
    // use three lines of a page: title, column names and rule.
    void headings(bool withContinuation = true) {
        report_.startHeading();
        report_.line(std::string{"SUMMARY\tPage "} + kPageNumberField);
        report_.takeHeading();
        report_.startHeading();
        if (withContinuation) report_.line(std::string{"SUMMARY (cont'd.)\t"} + kPageNumberField);
        report_.takeContinuationHeading();
        report_.startHeading();
        report_.line("NAME");
        report_.separator();
        report_.takeColumnHeadings();
    }

    void body(int lines) {
        for (int i = 1; i <= lines; ++i) report_.line("student " + std::to_string(i));
    }

    Report report_;
};

TEST_F(ReportPagesTest, ALongGroupRepeatsItsHeadingsAndNumbersItsPages) {
    headings();
    // Three heading lines leave room for three students, so five students need a second page with
    // the last two.
    body(5);
    const std::vector<ReportPage> pages = report_.pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(textsOf(pages[0]),
                ElementsAre("SUMMARY\tPage 1", "NAME", "---", "student 1", "student 2", "student 3"));
    EXPECT_THAT(textsOf(pages[1]), ElementsAre("SUMMARY (cont'd.)\t2", "NAME", "---", "student 4", "student 5"));
}

TEST_F(ReportPagesTest, WithoutAContinuationHeadingTheFirstOneRepeats) {
    headings(false);
    body(4);
    const std::vector<ReportPage> pages = report_.pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].lines[0].text, "SUMMARY\tPage 2");
}

TEST_F(ReportPagesTest, ABlockAfterTheLastGroupContinuesOnItsPageAndANewSectionStartsAnother) {
    headings();
    body(1);
    report_.endPageGroup();
    report_.line("trailer");
    // Three heading lines, one student and the trailer make five lines, so the trailer still fits
    // on the page. `beginSection` below starts a new page although there is room left.
    EXPECT_THAT(textsOf(report_.pages().back()).back(), "trailer");
    EXPECT_EQ(report_.pages().size(), 1u);

    report_.beginSection();
    headings();
    body(1);
    EXPECT_EQ(report_.pages().size(), 2u);
}

TEST_F(ReportPagesTest, AGroupWithColumnsOfItsOwnContinuesOnThePageUnderThem) {
    // Twelve lines leave ample room, so a second page could only come from the change of columns
    // and not from a full sheet.
    report_ = Report{ReportSheet{540, 12 * 12, 12}};
    headings();
    body(1);
    report_.endPageGroup();
    report_.startHeading();
    report_.line("SCORE");
    report_.takeColumnHeadings();
    report_.line("90%");
    const std::vector<ReportPage> pages = report_.pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_THAT(textsOf(pages[0]), ElementsAre("SUMMARY\tPage 1", "NAME", "---", "student 1", "SCORE", "90%"));
}

TEST_F(ReportPagesTest, AGroupWithoutBodyIsDroppedHeadingsAndAll) {
    headings();
    report_.endPageGroup();
    EXPECT_TRUE(report_.isEmpty());
    EXPECT_TRUE(report_.pages().empty());
}

TEST_F(ReportPagesTest, StopsGivenInAnyOrderAreTakenFromLeftToRight) {
    constexpr int w = 540;
    constexpr int u = Report::unit();
    // The heading of the objectives of one student names its centred stop first.
    report_.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{2 * u, ReportTabKind::Right},
                               ReportTab{w - 3 * u, ReportTabKind::Left}, ReportTab{w - 1, ReportTabKind::Right}));
    // The title follows the second tab. Sorted, the stops are 2u, the middle, w - 3u and w - 1, so
    // the title belongs to the centred one in the middle.
    report_.line("  \t\tTEST RESULTS BY OBJECTIVE\t1");
    gfx::PageRecorder paper{{612, 792}};
    drawReportPage(paper, report_.pages().front(), report_.sheet(), {0, 0});
    std::optional<int> titleAt;
    for (const gfx::RecordedMark& mark : paper.take())
        if (const auto* text = std::get_if<gfx::Mark::Text>(&mark.mark.what);
            text && text->units.starts_with(u"TEST RESULTS"))
            titleAt = mark.state.penPosition.x;
    // The position is empty if the title was never drawn, so this check must come before it is
    // read.
    ASSERT_TRUE(titleAt);
    EXPECT_GT(*titleAt, 2 * u) << "past the first stop";
    EXPECT_LT(*titleAt, w / 2) << "centred on the middle of the page, not left at the stop after it";
}

TEST(PageNumberFieldTest, EveryFieldShowsTheNumberAndPlainTextStays) {
    EXPECT_EQ(withPageNumber(std::string{"a"} + kPageNumberField + "b" + kPageNumberField, 12), "a12b12");
    EXPECT_EQ(withPageNumber("Page #", 3), "Page #");
}

// Lengths are multiplied by about 19.925 and the fraction is dropped: a width of 595 gives 11855
// and a margin of 54 gives 1075. The four margins of the A4 case differ, so a swapped pair would
// show. Turning the page swaps width and height but leaves the margins alone.
TEST_F(ReportPagesTest, RtfTakesItsPaperAndMarginsFromThePageSetUp) {
    body(1);
    gfx::PageSetup landscape = reportPageSetup();
    landscape.orientation = gfx::Orientation::Landscape;
    gfx::PageSetup a4{.paperWidth = 595, .paperHeight = 842, .margins = {72, 54, 36, 18}};
    const struct {
        const char* name;
        gfx::PageSetup setup;
        const char* page;
    } cases[] = {
        {"the report's own", reportPageSetup(), "\\paperw12194\\paperh15780\\margt717\\margl717\\margb860\\margr717"},
        {"turned", landscape, "\\paperw15780\\paperh12194\\margt717\\margl717\\margb860\\margr717"},
        {"A4", a4, "\\paperw11855\\paperh16777\\margt1434\\margl1075\\margb717\\margr358"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(reportRtf(report_.pages(), report_.sheet(), c.setup), HasSubstr(c.page)) << c.name;
}

TEST_F(ReportPagesTest, RtfBreaksThePagesWhereTheScreenDoesAndKeepsValuesLiteral) {
    headings();
    body(4);
    // The backslash and braces have a meaning in RTF and must come out escaped. The last two bytes
    // are one UTF-8 letter, which has to become the single code 233.
    report_.line(R"(O\Brien {x} caf)"
                 "\xC3\xA9");
    const std::string rtf = reportRtf(report_.pages(), report_.sheet(), reportPageSetup());
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    const std::size_t pageBreak = rtf.find("\\page");
    ASSERT_NE(pageBreak, std::string::npos);
    // Three heading lines and five body lines fill one page and part of a second, so there must be
    // exactly one break.
    EXPECT_EQ(rtf.find("\\page", pageBreak + 1), std::string::npos);
    EXPECT_LT(rtf.find("SUMMARY\\tab Page 1"), pageBreak);
    EXPECT_GT(rtf.find("SUMMARY (cont'd.)\\tab 2"), pageBreak);
    EXPECT_NE(rtf.find(R"(O\\Brien \{x\} caf\u233?)"), std::string::npos);
    EXPECT_NE(rtf.find("\\brdrb"), std::string::npos);
    EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{') - std::count(rtf.begin(), rtf.end(), '}'),
              0); // Escaped braces are balanced too.
}

} // namespace
} // namespace quillet
