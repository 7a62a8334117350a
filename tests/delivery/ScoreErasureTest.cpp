/*
 * Checks which scores, practice sessions and published tests go when something is erased, and what
 * the user is told. SetUp gives two students the same results and sessions, so that a count of 2
 * means untouched and 1 means that one student's is gone. Alerts and dialogs are queued on the
 * shared ui before the call that raises them. The erasing is then judged by counting the records
 * and stored versions that remain. Some tests also lock a result from a child process or make a
 * write fail.
 */
#include "delivery/manager/ScoreErasure.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/reports/ScoreReading.h"
#include "platform/os/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/RecordsFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

class ScoreErasureTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        kv_release_opened_test(); // which an earlier test may have left open
        // The manager's state outlives a single test, so it is emptied before the course and
        // section are filled in.
        managerState() = {};
        managerState().student = student("BIO", "01", "");
        for (const StudentRecord& who : {ann_, tom_}) {
            addStudent(who);
            addResult(result(who, "Quiz 1", "80"));
            // One test name begins with the other, so erasing that compared just the beginning of
            // the name would take both.
            addResult(result(who, "Quiz 1.2", "70"));
            // The two dates lie on either side of 11/01/26, where the range erased later begins.
            practise(who, "10/01/26");
            practise(who, "12/01/26");
        }
    }

    // Stores a session under the given date, turned from the form used in mail into the one used
    // in the records. A failed ASSERT leaves this function but not the test that called it.
    static void practise(const StudentRecord& who, const char* date) {
        PracticeLogRecord record;
        ctlog_fill_record(who, record, "Chapter 1", 'B');
        std::string recordsDate = date;
        kv_copy_field(record.lr_Date, mail_to_records_date(recordsDate));
        ASSERT_EQ(ctlog_add_record(record), 0);
    }

    // Counts the entries for a test in the whole course. Ann and Tom have one result each, so the
    // count is 2 before anything is erased.
    static int results(const std::string& test) {
        TestRecord key = result(student("BIO", "", ""), test, "");
        return static_cast<int>(readBestResults(key, TestsKey, TestCoursePrefix).results.size());
    }

    // Counts the person's sessions record by record; it does not compare their dates. The mode 'B'
    // has to be the one that practise() stored them with.
    static int practiceDays(const StudentRecord& who) {
        PracticeLogRecord key;
        ctlog_fill_record(who, key, "", 'B');
        std::array<std::uint8_t, PracticeLogRecord::kLength> buffer{};
        int count = 0;
        for (int read = isam::ctFirstInSet(LogKey, ctlog_key(key), buffer, PersonPrefix); read == isam::NoError;
             read = isam::ctNextInSet(LogKey, buffer))
            ++count;
        return count;
    }

    static void publish(const std::string& name, int versions) {
        std::vector<std::string> files;
        for (int v = 1; v <= versions; ++v) {
            files.push_back(os::joinPath(os::temporaryFolder(), name + std::to_string(v) + ".tst"));
            os::writeFile(files.back(), asBytes("form"));
        }
        Publication publication{"BIO", name, {}, "A note.", files};
        // The time limit is set to the number of versions, which later tells whose options are
        // loaded: 2 for "Quiz 1" and 3 for "Quiz 1.2".
        publication.options.maxTime = static_cast<std::int16_t>(versions);
        ASSERT_TRUE(storePublication(publication));
    }

    const StudentRecord ann_ = student("BIO", "01", "S1", "Adams", "Ann");
    const StudentRecord tom_ = student("BIO", "01", "S2", "Baker", "Tom");
    test::WindowDriver ui;
};

TEST_F(ScoreErasureTest, OnlyWhatWasTickedGoesAndPracticeOnlyBetweenTheDates) {
    EraseScoresChoice scores{.eraseTests = true, .allTests = false, .erasePractice = false};
    ui.expectAlert("All scores deleted.");
    TestRecord quiz = result(ann_, "Quiz 1", "");
    // PersonPrefix limits the erasing to Ann, and allTests = false to the test named in the key.
    EXPECT_EQ(eraseScores(ann_, quiz, PersonPrefix, scores), 0);
    EXPECT_EQ(results("Quiz 1"), 1) << "Tom's stays";
    EXPECT_EQ(results("Quiz 1.2"), 2) << "another test with a name that begins alike";
    EXPECT_EQ(practiceDays(ann_), 2) << "the practice log was not ticked";

    EraseScoresChoice practice{.erasePractice = true, .startDate = "11/01/26", .endDate = "12/31/26"};
    ui.expectAlert("All scores deleted.");
    // SectionPrefix takes in Tom as well. From 11/01/26 to 12/31/26 the session of 12/01/26 goes
    // and that of 10/01/26 stays, which leaves one for each student.
    EXPECT_EQ(eraseScores(ann_, quiz, SectionPrefix, practice), 0);
    EXPECT_EQ(practiceDays(ann_), 1);
    EXPECT_EQ(practiceDays(tom_), 1);
    EXPECT_EQ(results("Quiz 1.2"), 2);

    ui.expectAlert("No records matched");
    // The same range a second time matches nothing, because the sessions left are older than its
    // start.
    EXPECT_EQ(eraseScores(ann_, quiz, SectionPrefix, practice), isam::KeyNotFound);
    ui.expectAlert("No records matched");
    EXPECT_EQ(eraseScores(ann_, quiz, SectionPrefix, {}), isam::KeyNotFound) << "nothing ticked";
}

TEST_F(ScoreErasureTest, ScoresInUseOrNotDeletedAreNeverReportedAsDeletedOrAsNoMatch) {
    const TestRecord quiz = result(ann_, "Quiz 1", "");
    const EraseScoresChoice scores{.eraseTests = true, .allTests = false, .erasePractice = false};
    {
        // The station lives in this block, so that the failure tried after it comes from the write
        // and not from a held record. The key is captured by value for use in the other process.
        test::ChildProcess station{[quiz](const std::function<void()>& ready) {
            isam::ctEndSession();
            setRecordsHeldOpen(false);
            if (isam_init() != 0 || isam_open_tests() != 0) return;
            std::array<std::uint8_t, TestRecord::kLength> buffer{};
            isam::ctSetLockMode(isam::LockMode::Lock);
            if (isam::ctFirstInSet(TestsKey, isam_tests_key(quiz), buffer, AttemptsPrefix) == isam::NoError) ready();
        }};
        ASSERT_TRUE(station.waitUntilReady());
        ui.expectAlert("Unable to delete 1 score because it was in use.");
        // A held match still counts as a match: the result is 0 and not KeyNotFound, and the alert
        // gives the number left behind.
        EXPECT_EQ(eraseScores(ann_, quiz, PersonPrefix, scores), 0) << "the only match is held";
        ui.expectAlert("Unable to delete 1 score because it was in use.");
        // Over the whole section Tom's result can be erased while Ann's is passed over, so one
        // remains and one is reported.
        EXPECT_EQ(eraseScores(ann_, quiz, SectionPrefix, scores), 0);
        EXPECT_EQ(results("Quiz 1"), 1) << "Tom's went";
    }

    isam::ctFailWrites(1, true);
    ui.expectAlert("Unable to delete all scores.");
    // A failed write also returns 0, so the alert alone tells the user that the score is still
    // there.
    EXPECT_EQ(eraseScores(ann_, quiz, PersonPrefix, scores), 0);
    isam::ctFailWrites(0);
    EXPECT_EQ(results("Quiz 1"), 1);
}

TEST_F(ScoreErasureTest, TheMailDatesAreCheckedOneMessageAtATimeAndMustBeInOrder) {
    ui.expectDialog("ErsMail", [&] {
        EXPECT_EQ(ui.focus(), "FTEd_EndDate");
        EXPECT_EQ(ui.text("TArea_ID"), "S1");
        EXPECT_EQ(ui.text("TArea_Name"), "Adams, Ann");
        ui.expectAlert("improper date");
        // The month 13 brings up the alert about the date and nothing about the order; the order
        // is looked at once both dates are good.
        ui.enter("FTEd_StartDate", "13/01/26");
        ui.click("CPButOK");
        ui.expectAlert("Date from may not exceed date to.");
        test::submitDateRange(ui, "12/31/26", "12/1/26");
        test::submitDateRange(ui, "12/1/26", "12/31/26");
    });
    ui.expectAlert("Are you sure", "Yes");
    std::string from = "01/01/99";
    std::string to = "12/29/26";
    EXPECT_TRUE(kv_erase_mail_dialog(ann_, from, to, RecordsScope::Student));
    // The dates come back padded, 12/1/26 as 12/01/26, and replace the ones the dialog opened
    // with.
    EXPECT_EQ(from, "12/01/26");
    EXPECT_EQ(to, "12/31/26");
}

TEST_F(ScoreErasureTest, ErasingAnotherTestKeepsTheOpenOneAndTouchesNoTestOfASimilarName) {
    publish("Quiz 1", 2);
    publish("Quiz 1.2", 3);
    ASSERT_TRUE(kv_load_test_options("Quiz 1"));
    // Changed in memory and not stored, so it would be lost if erasing another test loaded the
    // open one afresh.
    kv_test_options().allowCalculator = 1;
    ui.expectDialog("ExamList", [&] {
        // This click picks "Quiz 1.2"; without it the OK further down applies to "Quiz 1".
        ui.clickCell("LBoxExams", {2, 1});
        ui.click("CPButOK");
    });
    ui.expectAlert("Are you sure", "Yes");
    ui.expectAlert("All test records deleted.");
    kv_erase_test();
    EXPECT_EQ(kv_test_stored_name(), "Quiz 1");
    EXPECT_EQ(kv_test_options().allowCalculator, 1) << "the open test's options in memory";
    EXPECT_EQ(kv_test_options().maxTime, 2);
    EXPECT_EQ(countStoredVersions("BIO", "Quiz 1.2"), 0);
    // The note is a file of its own beside the versions and has to go with them.
    EXPECT_FALSE(ctfiler_file_exists({"BIO", kTestsSection, "Quiz 1.2.NTE"}));
    EXPECT_EQ(countStoredVersions("BIO", "Quiz 1"), 2);
    EXPECT_TRUE(ctfiler_file_exists({"BIO", kTestsSection, "Quiz 1.NTE"}));
    EXPECT_EQ(results("Quiz 1.2"), 0);
    EXPECT_EQ(results("Quiz 1"), 2);

    ui.expectDialog("ExamList", [&] { ui.click("CPButOK"); });
    ui.expectAlert("Are you sure", "Yes");
    // The refusal comes after the question has been answered, so both alerts are queued, in this
    // order.
    ui.expectAlert("because it is open");
    kv_erase_test();
    EXPECT_EQ(countStoredVersions("BIO", "Quiz 1"), 2);
}

TEST_F(ScoreErasureTest, ErasingATestPassesOverAResultThatAnotherStationHolds) {
    publish("Quiz 1", 2);
    const TestRecord quiz = result(ann_, "Quiz 1", "");
    test::ChildProcess station{[quiz](const std::function<void()>& ready) {
        isam::ctEndSession();
        setRecordsHeldOpen(false);
        if (isam_init() != 0 || isam_open_tests() != 0) return;
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        isam::ctSetLockMode(isam::LockMode::Lock);
        if (isam::ctFirstInSet(TestsKey, isam_tests_key(quiz), buffer, AttemptsPrefix) == isam::NoError) ready();
    }};
    ASSERT_TRUE(station.waitUntilReady());
    // No test has been loaded here, so "Quiz 1" is not the open one and may be erased.
    ui.expectDialog("ExamList", [&] { ui.click("CPButOK"); });
    ui.expectAlert("Are you sure", "Yes");
    ui.expectAlert("Unable to delete 1 record because it was in use.");
    kv_erase_test();
    // The stored versions go even though one result could not be erased.
    EXPECT_EQ(countStoredVersions("BIO", "Quiz 1"), 0);
    EXPECT_EQ(results("Quiz 1"), 1) << "Ann's, which the station holds, stays";
}

} // namespace
} // namespace quillet
