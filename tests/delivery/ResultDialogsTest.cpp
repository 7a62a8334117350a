/*
 * Plays scripted steps in the records dialogs that take dates and checks what comes back. A test
 * first queues what it expects, either a dialog with the steps to carry out in it or an alert with
 * its answer, and then calls the dialog function, which meets them in that order. Dates travel in
 * the caller's own strings or in an EraseScoresChoice, so the checks after the call read the same
 * variables that went in.
 */
#include "delivery/practice/ResultDialogs.h"
#include "delivery/manager/ScoreErasure.h"
#include "delivery/practice/PracticeLog.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <functional>

namespace quillet {
namespace {

TEST(ResultDialogsTest, DatesNeedTwoSlashesAndAMonthAndDayInRange) {
    const std::tuple<std::string, int, std::string> cases[] = {{"3/7/5", 0, "03/07/05"},
                                                               {"02/31/05", 0, "02/31/05"},
                                                               {"13/01/05", 2, "13/01/05"},
                                                               {"03-07-05", 1, "03-07-05"}};
    // Taken by value because kv_check_date rewrites its argument: 3/7/5 comes back as 03/07/05,
    // while a refused date stays as typed. 02/31/05 gives 0, so the length of the month plays no
    // part in the result.
    for (auto [date, result, rewritten] : cases) {
        test::ScriptedUser user;
        if (result == 1) user.expectAlert("as a separator");
        if (result == 2) user.expectAlert("improper date");
        EXPECT_EQ(kv_check_date(date), result) << rewritten;
        EXPECT_EQ(date, rewritten);
    }
    // 125 minutes are 2 * 60 + 5, hence 02:05; below an hour the hours still show as 00.
    EXPECT_EQ(kv_minutes_text(125), "02:05");
    EXPECT_EQ(kv_minutes_text(59), "00:59");
}

TEST(ResultDialogsTest, AReversedRangeKeepsTheDialogOpenAndNothingChosenErasesNothing) {
    test::WindowDriver ui;
    const StudentRecord student = test::RecordsFixture::student("BIO", "01", "S1", "Smith", "Ann");
    ui.expectDialog("TestRslt", [&] {
        ui.expectAlert("Date from may not exceed date to.");
        test::submitDateRange(ui, "03/01/05", "02/01/05");
        // The year 00 has to count as later than 99, so comparing the texts or the bare two-digit
        // years would turn this range down.
        test::submitDateRange(ui, "12/1/99", "1/15/00");
    });
    std::string start = "01/01/99";
    std::string end = "12/31/99";
    ASSERT_TRUE(kv_test_results_dialog(student, start, end, RecordsScope::Student));
    EXPECT_EQ(start, "12/01/99");
    EXPECT_EQ(end, "01/15/00");

    // OK with nothing ticked still returns true, so a caller has to look at the flags to learn
    // whether there is anything to erase.
    ui.expectDialog("ErsCh_St", [&] { ui.click("CPButOK"); });
    EraseScoresChoice choice;
    EXPECT_TRUE(kv_erase_scores_dialog(student, {}, choice, RecordsScope::Student));
    EXPECT_FALSE(choice.eraseTests || choice.erasePractice);
}

TEST(ResultDialogsTest, EveryRecordsDialogTakesItsDatesAsDigitsBetweenFixedSlashes) {
    test::WindowDriver ui;
    const StudentRecord student = test::RecordsFixture::student("BIO", "01", "S1", "Smith", "Ann");
    std::string start;
    std::string end;
    bool byChapter = false;
    bool brief = false;
    EraseScoresChoice choice;
    const struct {
        const char* name;
        bool confirms;
        std::function<bool()> run;
    } dialogs[] = {
        {"TestRslt", false, [&] { return kv_test_results_dialog(student, start, end, RecordsScope::Student); }},
        {"RprtInfo", false, [&] { return kv_report_info_dialog(student, start, end, byChapter, brief); }},
        {"ErsCh_St", true,
         [&] {
             // This dialog keeps its dates inside the choice, so they are copied in before the
             // call and out after it to let the loop treat the four dialogs alike.
             choice = {.erasePractice = true, .startDate = start, .endDate = end};
             const bool ok = kv_erase_scores_dialog(student, {}, choice, RecordsScope::Student);
             start = choice.startDate;
             end = choice.endDate;
             return ok;
         }},
        {"ErsMail", true, [&] { return kv_erase_mail_dialog(student, start, end, RecordsScope::Student); }},
    };
    for (const auto& [name, confirms, run] : dialogs) {
        // Set again for each dialog, since the one before has left 12/01/99 and 01/15/00 in them.
        start = "12/01/26";
        end = "12/29/26";
        ui.expectDialog(name, [&] {
            EXPECT_EQ(ui.text("FTEd_StartDate"), "12/01/26") << name;
            // The count of beeps runs on through the loop, so the check compares it with the value
            // just before typing.
            const int beeps = ui.beeps();
            ui.enter("FTEd_EndDate", "0201-05");
            EXPECT_EQ(ui.text("FTEd_EndDate"), "02/01/05") << name;
            EXPECT_EQ(ui.beeps(), beeps + 1) << name << ": the dash is refused";
            ui.expectAlert("Date from may not exceed date to.");
            test::submitDateRange(ui, "030105", "020105");
            // The same range is accepted with typed slashes and without: 011500 becomes 01/15/00.
            test::submitDateRange(ui, "12/1/99", "011500");
        });
        if (confirms) ui.expectAlert("Are you sure", "Yes");
        EXPECT_TRUE(run()) << name;
        EXPECT_EQ(start, "12/01/99") << name;
        EXPECT_EQ(end, "01/15/00") << name;
    }
}

TEST(ResultDialogsTest, TheEraseDialogOpensAtTheEndDateOnlyWhenPracticeSessionsAreToGo) {
    test::WindowDriver ui;
    const StudentRecord student = test::RecordsFixture::student("BIO", "01", "S1", "Smith", "Ann");
    // Pairs the state of the practice tick with the control that must have the focus when the
    // dialog opens.
    for (const auto& [erasePractice, focus] : {std::pair{false, "CButErasePractice"}, {true, "FTEd_EndDate"}}) {
        ui.expectDialog("ErsCh_St", [&] {
            EXPECT_EQ(ui.focus(), focus);
            ui.click("CPButCancel");
        });
        EraseScoresChoice choice{.erasePractice = erasePractice, .startDate = "01/01/26", .endDate = "12/31/26"};
        EXPECT_FALSE(kv_erase_scores_dialog(student, {}, choice, RecordsScope::Student));
    }
}

} // namespace
} // namespace quillet
