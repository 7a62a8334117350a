/*
 * Checks erasing of results and renaming of a student against real record files, including while
 * another process holds a record. The fixtures write the records, the tests call eraseTestRecords
 * or kv_update_student, and the files are then read again through their keys to see what is left.
 * A held record is made by a child process that reads it under a lock and keeps it until it is
 * killed. Erasing passes over such a record, whereas a change to a student is refused as a whole.
 */
#include "delivery/lists/Lists.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "support/ChildProcess.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using namespace isam;
using testing::ElementsAre;

/// Another station that holds the result of `student` in `test` until it is killed.
test::ChildProcess holdResult(const StudentRecord& student, const std::string& test) {
    // The student and the test name are captured by value, so the child works on its own copies
    // whatever becomes of the caller's arguments.
    return test::ChildProcess{[student, test](const std::function<void()>& ready) {
        ctEndSession(); // The parent's, which this process must not use.
        setRecordsHeldOpen(false);
        if (isam_init() != 0 || isam_open_tests() != 0) return;
        TestRecord key = test::RecordsFixture::result(student, test, "");
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        // The lock mode must be set before the read, because it is the read that takes the lock.
        ctSetLockMode(LockMode::Lock);
        // ready() follows only a successful locked read, so a parent that has waited for it knows
        // that the record is held. The 56 bytes of the key reach as far as the student; with the
        // 39 used elsewhere the first match could be another student's result.
        if (ctFirstInSet(TestsKey, isam_tests_key(key), buffer, 56) == NoError) ready();
    }};
}

class ResultsTest : public test::RecordsFixture {
protected:
    // Lists the student IDs in key order by reading the set from its first record until a read
    // returns something other than NoError. A test without results gives an empty list.
    static std::vector<std::string> resultsOf(const std::string& test) {
        std::vector<std::string> ids;
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        // The ID is left empty because the 39 bytes compared take in the test but stop before the
        // student.
        const TestRecord key = result(student("BIO", "01", ""), test, "");
        for (int read = ctFirstInSet(TestsKey, isam_tests_key(key), buffer, 39); read == NoError;
             read = ctNextInSet(TestsKey, buffer))
            ids.push_back(fieldText(isam_unscramble_test(buffer).tt_ID));
        return ids;
    }
};

TEST_F(ResultsTest, ErasingPassesOverAResultThatAnotherStationHoldsUntilItLetsGo) {
    for (const char* id : {"S1", "S2", "S3"}) {
        addResult(result(student("BIO", "01", id), "QUIZ", "80"));
        addResult(result(student("BIO", "01", id), "EXAM", "70"));
    }
    test::ChildProcess station = holdResult(student("BIO", "01", "S2"), "QUIZ");
    ASSERT_TRUE(station.waitUntilReady());

    const TestRecord quiz = result(student("BIO", "", ""), "QUIZ", "");
    {
        test::ScriptedUser user;
        user.expectAlert("Unable to delete 1 record because it was in use.");
        // The call returns 0 although S2 stayed behind; the alert is what tells of the record left
        // out.
        EXPECT_EQ(eraseTestRecords(quiz, TestsKey, 39), 0);
    }
    EXPECT_THAT(resultsOf("QUIZ"), ElementsAre("S2"));
    EXPECT_THAT(resultsOf("EXAM"), ElementsAre("S1", "S2", "S3"));

    // Killing the child lets go of its lock, so the same call now removes S2 as well. A third call
    // finds nothing and returns KeyNotFound.
    station.kill();
    test::ScriptedUser user;
    user.expectAlert("All test records deleted.");
    EXPECT_EQ(eraseTestRecords(quiz, TestsKey, 39), 0);
    EXPECT_THAT(resultsOf("QUIZ"), ElementsAre());
    user.expectAlert("No records matched");
    EXPECT_EQ(eraseTestRecords(quiz, TestsKey, 39), KeyNotFound);
}

/// The student S1 with a result, a practice session and a message each way.
class StudentChangeTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        addStudent(before_);
        addResult(result(before_, "QUIZ", "90"));
        PracticeLogRecord log;
        ctlog_fill_record(before_, log, "Chapter 1", 'A');
        ASSERT_EQ(ctlog_add_record(log), 0);
        MailMessage message;
        message.body = {'h', 'i'};
        // The size has to agree with the two bytes of the body.
        message.fixed.mm_MessageSize = 2;
        // The instructor is addressed as a student record with a course and section but no ID.
        const StudentRecord instructor = student("BIO", "01", "");
        ASSERT_EQ(mail_send(instructor, message, "Welcome", "12/28/26", {isam_student_raw_key(before_)}, "S1"), 0);
        ASSERT_EQ(mail_send(before_, message, "Thanks", "12/28/26", {isam_student_raw_key(instructor)}, "Instructor"),
                  0);
    }

    // Gives each message in a person's list as "subject from sender ID". The list holds sent
    // messages as well as received ones, and the instructor has no ID, so the student S1 sees
    // "Welcome from " and "Thanks from S1".
    static std::vector<std::string> subjectsTo(const StudentRecord& person) {
        Mailbox box;
        mail_load_list(box, person);
        std::vector<std::string> subjects;
        for (const MailHeader& header : box.list)
            subjects.push_back(fieldText(header.mh_Subject) + " from " + fieldText(header.mh_FROMID));
        return subjects;
    }

    const StudentRecord before_ = student("BIO", "01", "S1", "Doe", "Jane", "PW");
    // Differs from before_ in the ID and the last name alone, so first name and password must come
    // through unchanged.
    const StudentRecord after_ = student("BIO", "01", "S9", "Roe", "Jane", "PW");
};

TEST_F(StudentChangeTest, ANewIdAndNameReachTheResultsPracticeLogAndMailTogether) {
    ASSERT_EQ(kv_update_student(before_, after_), 0);
    reopen();

    StudentRecord renamed = student("BIO", "01", "S9");
    ASSERT_EQ(isam_reload_student(renamed), 0);
    EXPECT_EQ(fieldText(renamed.sd_Lastname), "Roe");
    EXPECT_EQ(fieldText(renamed.sd_Password), "PW");
    // The old ID must no longer be found: the record has moved and was not copied.
    StudentRecord gone = student("BIO", "01", "S1");
    EXPECT_EQ(isam_reload_student(gone), KeyNotFound);

    std::array<std::uint8_t, TestRecord::kLength> buffer{};
    // Looks the result up by the new ID. The score and the number right have nothing to do with
    // who the student is, and must survive the rewriting.
    ASSERT_EQ(ctFirstInSet(TestsIdKey, isam_student_key(after_), buffer, 25), NoError);
    const TestRecord moved = isam_unscramble_test(buffer);
    EXPECT_EQ(fieldText(moved.tt_Lastname), "Roe");
    EXPECT_EQ(fieldText(moved.tt_Score), "90");
    EXPECT_EQ(fieldText(moved.tt_Right), "7");

    PracticeLogRecord log;
    // The chapter is left empty because the lookup rests on whose session it is.
    ctlog_fill_record(after_, log, "", 'A');
    std::array<std::uint8_t, PracticeLogRecord::kLength> logBuffer{};
    EXPECT_EQ(ctFirstInSet(LogKey, ctlog_key(log), logBuffer, 25), NoError);

    EXPECT_THAT(subjectsTo(after_), testing::UnorderedElementsAre("Welcome from ", "Thanks from S9"));
    // The instructor's own list changes too, since the sender ID in the received message is
    // rewritten from S1 to S9.
    EXPECT_THAT(subjectsTo(student("BIO", "01", "")), testing::UnorderedElementsAre("Thanks from S9", "Welcome from "));
    EXPECT_THAT(subjectsTo(before_), ElementsAre());
}

TEST_F(StudentChangeTest, NothingChangesWhileAnotherStationHoldsOneOfTheRecords) {
    // The child holds the result, not the student record, and that is enough to stop the whole
    // change.
    test::ChildProcess station = holdResult(before_, "QUIZ");
    ASSERT_TRUE(station.waitUntilReady());
    test::ScriptedUser user;
    user.expectAlert("Unable to update student, record in use.");
    EXPECT_EQ(kv_update_student(before_, after_), RecordLocked);
    StudentRecord unchanged = student("BIO", "01", "S1");
    EXPECT_EQ(isam_reload_student(unchanged), 0);
    EXPECT_EQ(fieldText(unchanged.sd_Lastname), "Doe");
    EXPECT_THAT(subjectsTo(before_), testing::UnorderedElementsAre("Welcome from ", "Thanks from S1"));
}

TEST_F(StudentChangeTest, AResultThatCannotBeRewrittenIsToldAndNothingChanges) {
    // By the time the result fails, the student record has already been written under its new
    // name. Finding "Doe" afterwards therefore shows that the first write was undone.
    ctFailWrites(2); // the student record is the first write, the result the second
    {
        test::ScriptedUser user;
        user.expectAlert("Unable to rewrite test record.");
        user.expectAlert("Unable to update student.");
        EXPECT_NE(kv_update_student(before_, after_), 0);
    }
    // Writes are set to work again before the files are read back.
    ctFailWrites(0);
    StudentRecord unchanged = student("BIO", "01", "S1");
    EXPECT_EQ(isam_reload_student(unchanged), 0);
    EXPECT_EQ(fieldText(unchanged.sd_Lastname), "Doe");
    std::array<std::uint8_t, TestRecord::kLength> buffer{};
    EXPECT_EQ(ctFirstInSet(TestsIdKey, isam_student_key(before_), buffer, 25), NoError)
        << "the result stays the student's";
}

} // namespace
} // namespace quillet
