/*
 * Runs the manager window over a section of seventy students and one published quiz, and checks
 * its reports, menus, erasures, export and ways of closing. Most tests call openManager, choose a
 * command by its number and read the outcome from pageTexts, the stored records or a written file.
 * Dialogs, alerts and file choosers have to be announced to ui before the command that raises
 * them. The manager's state, the opener of the main window, the print dialogs and the chosen paper
 * outlive a single test, so SetUp or the test concerned puts them back.
 */
#include "PublishedQuiz.h"
#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/VManagerWin.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Menu.h"
#include "platform/os/FileSystem.h"
#include "support/Mnemonics.h"
#include "support/ModelFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/RecordsFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <tuple>

namespace quillet {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr int kStudents = 70; ///< More than one page holds.

/// The model first, for the published test, then the records.
class ManagerWindowTest : public test::ModelEnvironment, public test::RecordsFixture {
protected:
    // Makes S101 to S170 in section BIO-01, each with one attempt at Quiz 1.2. The score is 50 + i
    // % 50, so S101 has 51, S149 has 99, S150 starts over at 50 and S170 has 70; several tests
    // below rely on these IDs and on the order they give the rows.
    void SetUp() override {
        for (int i = 1; i <= kStudents; ++i) {
            const std::string id = "S" + std::to_string(100 + i);
            const StudentRecord who = student("BIO", "01", id, "Pupil" + std::to_string(100 + i), "Ann");
            addStudent(who);
            TestRecord attempt = result(who, "Quiz 1.2", std::to_string(50 + i % 50));
            addResult(attempt);
        }
        TestDeliveryOptions options;
        options.scoreTest = 1;
        test::publishQuiz(pathOf("quiz.tst"), "BIO", "Quiz 1.2", options);
        // The state belongs to the process, not to the fixture: without this reset, a course or
        // test chosen in an earlier test would carry over into this one.
        managerState() = {};
    }

    // A test that has already quit leaves no instance, hence the check. Settling lets the closing
    // finish while the records still exist.
    void TearDown() override {
        if (auto* manager = VManagerWin::instance()) manager->close();
        ui.settle();
    }

    /// Opens the manager on BIO-01 and the published quiz.
    VManagerWin& openManager() {
        // Both scripts press OK without choosing a row and so take the first entry, which stays
        // BIO-01 even when a test adds section 02. They are set up first because the two dialogs
        // run inside kv_open_manager.
        ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
        ui.expectDialog("ExamList", [&] { ui.click("CPButOK"); });
        EXPECT_TRUE(kv_open_manager(0));
        VManagerWin* manager = VManagerWin::instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    // Gives one string for each page, every line ended by a newline and the tabs between columns
    // kept, so a test can look for a whole row or compare two layouts exactly.
    static std::vector<std::string> pageTexts(const VManagerWin& manager) {
        std::vector<std::string> texts;
        for (const ReportPage& page : manager.shownPages()) {
            std::string text;
            for (const ReportLine& line : page.lines) text += line.text + "\n";
            texts.push_back(text);
        }
        return texts;
    }

    test::WindowDriver ui;
};

TEST_F(ManagerWindowTest, OpensOnTheChosenSectionAndTestAndShowsALongSummaryPageByPage) {
    VManagerWin& manager = openManager();
    EXPECT_EQ(ui.text("TextCourseSection"), "Course/Section: BIO-01");
    EXPECT_EQ(ui.text("TextTestName"), "Test: Quiz 1.2");
    EXPECT_THAT(pageTexts(manager).front(), HasSubstr("No reports are open at this time."));
    // Command 122 repeats the last report, so it stays off until there is one.
    EXPECT_FALSE(ui.isMenuItemEnabled(122));
    EXPECT_FALSE(kv_open_manager(0)) << "a second manager";

    ui.expectDialog("Tests_Se", [&] {
        EXPECT_EQ(ui.text("TextTest"), "Quiz 1.2");
        ui.click("RButById");
        ui.click("CPButOK");
    });
    ui.chooseMenu(1261);
    const std::vector<std::string> pages = pageTexts(manager);
    ASSERT_GE(pages.size(), 2u);
    // A page number ends its line after a tab; looking for the tab and the newline too keeps page
    // 1 from matching a digit inside some other figure.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_THAT(pages[i], HasSubstr("TEST SUMMARY BY SECTION")) << "page " << i + 1;
        EXPECT_THAT(pages[i], HasSubstr("\t" + std::to_string(i + 1) + "\n")) << "page " << i + 1;
    }
    // The 51% is the score SetUp gave the first student, 50 + 1 % 50.
    EXPECT_THAT(pages.front(), HasSubstr("    S101\t\t7\t51%\tF\n"))
        << "the figures that the result holds, each in its column";
    EXPECT_THAT(pages.back(), HasSubstr("S170"));
    EXPECT_TRUE(ui.isMenuItemEnabled(122));

    // On paper and in RTF the same pages, each with its heading and number.
    const test::PdfPrinter printer{pathOf("summary.pdf").toUtf8()};
    ui.click("PButPrint");
    const std::vector<std::string> printed = test::pdfPages(printer.path);
    ASSERT_EQ(printed.size(), pages.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_THAT(printed[i], HasSubstr("TEST SUMMARY BY SECTION")) << "page " << i + 1;
        // Pages after the first are all expected to hold the last student, so this check counts on
        // a summary of two pages; a larger kStudents that made a third would call for another one.
        EXPECT_THAT(printed[i], HasSubstr(i == 0 ? "S101" : "S170"));
    }
    // Columns set apart by tabs in the report come back from the PDF as runs of blanks, so the row
    // is matched with a pattern.
    EXPECT_THAT(printed.front(), testing::ContainsRegex("S101 +7 +51% +F\n"));
    EXPECT_THAT(printed.front(), Not(HasSubstr("(%)")));
    const std::string rtfPath = pathOf("summary.rtf").toUtf8();
    ui.expectChooser(rtfPath);
    ui.chooseMenu(103);
    const Bytes rtfBytes = os::readFile(rtfPath);
    const std::string rtf{rtfBytes.begin(), rtfBytes.end()};
    EXPECT_EQ(test::countOf(rtf, "TEST SUMMARY BY SECTION"), static_cast<int>(pages.size()));
    // Breaks stand between pages, not after the last: two pages have one break.
    EXPECT_EQ(test::countOf(rtf, "\\page"), static_cast<int>(pages.size()) - 1);

    // Repeating asks the same question again; the answers kept show in the dialog.
    ui.expectDialog("Tests_Se", [&] {
        EXPECT_TRUE(ui.isChecked("RButById"));
        ui.click("CPButCancel");
    });
    ui.chooseMenu(122);
    EXPECT_EQ(pageTexts(manager), pages) << "a cancelled report leaves the one shown";

    // The objectives come from the questions of the published test.
    ui.expectDialog("Tests_Op", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(1262);
    EXPECT_THAT(pageTexts(manager).front(), HasSubstr("TEST RESULTS BY OBJECTIVE"));
    EXPECT_THAT(pageTexts(manager).front(), HasSubstr("\tAdding\t"));
}

/// Answers Page Setup with paper of the given height, as a teacher who wants fewer pages would.
class ChosenPaper final : private gfx::PrintDialogs {
public:
    // Answers the print dialogs for as long as the object lives. The destructor installs none at
    // all instead of the one before, so two of these must not overlap: the first to go would
    // switch off the other.
    explicit ChosenPaper(double height) : height_(height) { gfx::installPrintDialogs(this); }
    ~ChosenPaper() override { gfx::installPrintDialogs(nullptr); }
    // The installed pointer is the address of this very object, so a copy would be unknown to the
    // print code, yet would uninstall the original when it went.
    ChosenPaper(const ChosenPaper&) = delete;
    ChosenPaper& operator=(const ChosenPaper&) = delete;

    // Heights in points, 72 to the inch: 11 inches make 792 and 14 make 1008.
    static constexpr double kLetter = 792;
    static constexpr double kLegal = 1008;

private:
    bool choosePageSetup(gfx::PageSetup& setup) override {
        setup.paperHeight = height_;
        return true;
    }
    // Answers as a cancelled dialog does, so nothing is printed while this object is installed.
    bool chooseSettings(gfx::PrintSettings&, const gfx::PageSetup&, const std::string&) override { return false; }

    double height_;
};

TEST_F(ManagerWindowTest, PageSetupLaysTheShownReportOutAgainOnThePaperChosen) {
    VManagerWin& manager = openManager();
    ui.expectDialog("Tests_Se", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(1261);
    const std::vector<std::string> letter = pageTexts(manager);
    ASSERT_GE(letter.size(), 2u);

    std::vector<std::string> longer;
    {
        // The block ends the life of legal before back is made further down; its destructor would
        // otherwise remove back's answers as well.
        const ChosenPaper legal{ChosenPaper::kLegal};
        ui.chooseMenu(106); // runs the summary again without asking
        longer = pageTexts(manager);
    }
    // Guards the call to front(), which is undefined on an empty vector.
    ASSERT_FALSE(longer.empty());
    // Three inches more: every student on the first page, only the statistics on the next.
    EXPECT_EQ(test::countOf(longer.front(), "Pupil"), kStudents);
    EXPECT_LT(test::countOf(letter.front(), "Pupil"), kStudents);

    // The paper chosen stays for the rest of the run, as the teacher chose it; the tests after this one want letter.
    const ChosenPaper back{ChosenPaper::kLetter};
    ui.chooseMenu(106);
    EXPECT_EQ(pageTexts(manager), letter);
}

TEST_F(ManagerWindowTest, TheCourseSignOnListGoesSectionBySection) {
    addStudent(student("BIO", "02", "S201", "Zeta", "Zoe", "OWL"));
    VManagerWin& manager = openManager();
    ui.expectDialog("SgnIn_St", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(1024);
    const std::vector<std::string> pages = pageTexts(manager);
    // At least two pages for the seventy students of section 01 and one for section 02, which
    // starts on a page of its own.
    ASSERT_GE(pages.size(), 3u);
    EXPECT_THAT(pages.front(), HasSubstr("SECTION: 01"));
    EXPECT_THAT(pages.back(), HasSubstr("SECTION: 02"));
    EXPECT_THAT(pages.back(), HasSubstr("Zeta, Zoe \tS201\tOWL"));
    EXPECT_EQ(ui.text("TextCourseSection"), "Course/Section: BIO-01") << "the section chosen stays";
}

TEST_F(ManagerWindowTest, TogglesAreStoredAndTheOpenTestsOptionsGoWithTheTest) {
    openManager();
    // After 134 both flags stand at 1. Command 135 then takes optionFlag2 back to 0, because it
    // depends on the scores being shown, and 171 stays disabled until 136 is chosen.
    ui.chooseMenu(134);
    EXPECT_EQ(managerSettings().optionFlag2, 1);
    EXPECT_EQ(managerSettings().optionFlag3, 1);
    ui.chooseMenu(135);
    EXPECT_EQ(managerSettings().optionFlag2, 0) << "no answers shown without scores";
    EXPECT_FALSE(ui.isMenuItemEnabled(171));
    ui.chooseMenu(136);
    EXPECT_TRUE(ui.isMenuItemEnabled(171));
    ui.chooseMenu(165);
    TestDeliveryOptions stored;
    // Test options are kept as a record of their own, under the course, kOptionsSection and the
    // test's name. Reading that record shows that command 165 wrote the change through to storage.
    ASSERT_TRUE(ctfiler_get_test_options({"BIO", kOptionsSection, "Quiz 1.2"}, stored));
    EXPECT_EQ(stored.allowCalculator, 1);

    ui.chooseMenu(102);
    EXPECT_FALSE(ui.isMenuItemEnabled(1261)) << "reports need a test";
    EXPECT_EQ(ui.text("TextTestName"), "Test: ");
}

TEST_F(ManagerWindowTest, GoingBackOpensTheMainWindowQuitEndsTheProgramAndBothLetGoOfTheRecords) {
    const std::pair<int, int> ways[] = {{151, 1}, {108, 0}}; // Return to Tests, Quit
    for (const auto& [command, mainWindows] : ways) {
        int opened = 0;
        // The opener only counts its calls, so no main window is made. It holds a reference to
        // opened, which ends with this round of the loop, so it has to be cleared before then.
        setMainWindowOpener([&] { ++opened; });
        openManager();
        ui.chooseMenu(command);
        // The window goes away only once pending events have run, so the checks have to wait for
        // that. The second round also needs it gone, because kv_open_manager refuses while a
        // manager is open.
        ui.settle();
        EXPECT_EQ(VManagerWin::instance(), nullptr) << command;
        EXPECT_EQ(opened, mainWindows) << command;
        EXPECT_FALSE(kv_records_held_open()) << command;
        setMainWindowOpener({});
    }
}

TEST_F(ManagerWindowTest, ATestNoLongerPublishedIsToldOnceAmongTheObjectivesOfAllTests) {
    // Quiz 9 has a result but was not published, so there are no questions to take its objectives
    // from; the report has to mention that once and still go on to Quiz 1.2.
    addResult(result(student("BIO", "01", "S101"), "Quiz 9", "70"));
    VManagerWin& manager = openManager();
    ui.expectDialog("Tests_Op", [&] { ui.click("CPButOK"); });
    ui.expectAlert("The exam Quiz 9\nmay have been erased from available tests.");
    ui.chooseMenu(static_cast<kit::Id>(ManagerCmd::SectionObjectivesAllTests));
    EXPECT_THAT(pageTexts(manager).front(), HasSubstr("TEST: Quiz 1.2"));
    EXPECT_EQ(ui.alerts().size(), 1u);
}

TEST_F(ManagerWindowTest, ErasingOneStudentsMailNamesTheStudentChosen) {
    openManager();
    ui.expectDialog("StudentList", [&] {
        // Rows count from 1 in the order of the IDs, so row 2 is S102.
        ui.clickCell("LBoxStudents", {2, 1});
        ui.click("CPButOK");
    });
    ui.expectDialog("ErsMail", [&] {
        EXPECT_EQ(ui.text("TArea_ID"), "S102");
        EXPECT_EQ(ui.text("TArea_Name"), "Pupil102, Ann");
        ui.click("CPButCancel");
    });
    ui.chooseMenu(1090);
}

TEST_F(ManagerWindowTest, AReportOnShowFollowsAnErasureOfWhatItShows) {
    VManagerWin& manager = openManager();
    // Erases the student in the given row of the list as it stands at that moment. Each erasure
    // moves the rows below it up by one, so the same row number can mean another student later on.
    const auto eraseStudentAtRow = [&](int row) {
        ui.expectDialog("StudentList", [&] {
            ui.clickCell("LBoxStudents", {row, 1});
            ui.click("CPButOK");
        });
        ui.expectDialog("EraseStu", [&] { ui.click("CPButOK"); });
        ui.expectAlert("All student records deleted.");
        ui.chooseMenu(1011);
    };
    const auto shown = [&] {
        std::string all;
        for (const std::string& page : pageTexts(manager)) all += page;
        return all;
    };

    ui.expectDialog("Tests_Se", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(1261);
    ASSERT_THAT(shown(), HasSubstr("Pupil102"));
    eraseStudentAtRow(2);
    EXPECT_THAT(shown(), Not(HasSubstr("Pupil102"))) << "the summary without the erased student";
    EXPECT_EQ(test::countOf(shown(), "Pupil"), kStudents - 1);

    // A report of one student, on show while another is erased, stays; once its student is gone, nothing of it is.
    ui.expectDialog("StudentList", [&] {
        // S102 is gone, so the list runs S101, S103, S104 and row 3 is S104.
        ui.clickCell("LBoxStudents", {3, 1});
        ui.click("CPButOK");
    });
    ui.chooseMenu(1254);
    const std::string ofOne = shown();
    ASSERT_THAT(ofOne, HasSubstr("Pupil104"));
    // Row 1 is S101, who is not in the report. That leaves S103 and S104 at the top, so the next
    // call, for row 2, erases the very student on show.
    eraseStudentAtRow(1);
    EXPECT_EQ(shown(), ofOne);
    eraseStudentAtRow(2);
    EXPECT_THAT(shown(), HasSubstr("No reports are open at this time."));
}

TEST_F(ManagerWindowTest, ExportedResultsNameStudentsAsTyped) {
    // Names with letters from several scripts, one of them 21 letters long, have to reach the file
    // neither replaced nor cut.
    for (const auto& [id, last, first] :
         {std::tuple{"S201", "Dvořák", "Anna"}, {"S202", "Müller", "Zoë"}, {"S203", "Šťastná-Dvořáková-Řež", "小明"}}) {
        const StudentRecord who = student("BIO", "01", id, last, first);
        addStudent(who);
        addResult(result(who, "Quiz 1.2", "64"));
    }
    openManager();
    const std::string path = pathOf("Export.txt").toUtf8();
    ui.expectChooser(path);
    ui.chooseMenu(static_cast<kit::Id>(ManagerCmd::ExportSectionTests));

    const Bytes bytes = os::readFile(path);
    const std::string exported{bytes.begin(), bytes.end()};
    // One line for each result: 70 from SetUp and 3 added here make 73. The rows sought below
    // start with a newline, so they have to match from the beginning of a line.
    EXPECT_EQ(test::countOf(exported, "\n"), kStudents + 3);
    // In UTF-8 throughout, a letter the stored bytes hold (ü) as much as one they lack (ř).
    for (const char* line : {"Quiz 1.2\tBIO\t01\tS201\tDvo\xC5\x99\xC3\xA1k\tAnna\t\t64\t",
                             "Quiz 1.2\tBIO\t01\tS202\tM\xC3\xBCller\tZo\xC3\xAB\t\t64\t",
                             "Quiz 1.2\tBIO\t01\tS203\tŠťastná-Dvořáková-Řež\t小明\t\t64\t"})
        EXPECT_THAT(exported, HasSubstr(std::string{"\n"} + line));
}

TEST_F(ManagerWindowTest, QuitEndsTheProgramFromTheClassRecordsAndLetsGoOfTheRecords) {
    int opened = 0;
    setMainWindowOpener([&] { ++opened; });
    openManager();
    // Chosen by its enumerator, this command has to end as Quit does above: the manager gone, no
    // main window opened and the records let go.
    ui.chooseMenu(static_cast<kit::Id>(ManagerCmd::QuitNow));
    ui.settle();
    EXPECT_EQ(VManagerWin::instance(), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(kv_records_held_open());
    setMainWindowOpener({});
}

TEST_F(ManagerWindowTest, EachAltLetterOfTheWindowAndOfEveryMenuLeadsToOnePlace) {
    const VManagerWin& manager = openManager();
    // The helpers report letters that lead to more than one place, so an empty result is the pass.
    EXPECT_THAT(test::sharedWindowMnemonics(manager.window()), testing::IsEmpty()) << "a menu's or a button's letter";
    EXPECT_THAT(test::sharedMenuMnemonics(manager.window()), testing::IsEmpty());
}

} // namespace
} // namespace quillet
