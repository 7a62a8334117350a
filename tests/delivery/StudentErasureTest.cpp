#include "delivery/manager/StudentErasure.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "support/ChildProcess.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace quillet {
namespace {

using namespace isam;
using testing::ElementsAre;

/// Students S1 and S2 of one section, and S3 of another, each with a result, a practice session and a message.
class StudentErasureTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        for (const StudentRecord& who : {s1_, s2_, s3_}) {
            addStudent(who);
            addResult(result(who, "QUIZ", "90"));
            PracticeLogRecord log;
            ctlog_fill_record(who, log, "Chapter 1", 'A');
            ASSERT_EQ(ctlog_add_record(log), 0);
            MailMessage message;
            message.body = {'h', 'i'};
            message.fixed.mm_MessageSize = 2;
            const StudentRecord instructor = student(fieldText(who.sd_Course), fieldText(who.sd_Class), "");
            ASSERT_EQ(mail_send(instructor, message, "Welcome", "12/28/26", {isam_student_raw_key(who)}, "S"), 0);
        }
    }

    /// Results, log records and messages of the student, and whether the student record is there.
    static std::array<int, 4> recordsOf(const StudentRecord& who) {
        std::array<int, 4> counts{};
        StudentRecord stored = who;
        counts[0] = isam_reload_student(stored) == NoError ? 1 : 0;
        std::array<std::uint8_t, 512> buffer{};
        for (int read = ctFirstInSet(TestsIdKey, isam_student_raw_key(who), buffer, PersonPrefix); read == NoError;
             read = ctNextInSet(TestsIdKey, buffer))
            ++counts[1];
        PracticeLogRecord log;
        ctlog_fill_record(who, log, "", 'A');
        for (int read = ctFirstInSet(LogKey, ctlog_key(log), buffer, PersonPrefix); read == NoError;
             read = ctNextInSet(LogKey, buffer))
            ++counts[2];
        Mailbox box;
        mail_load_list(box, who);
        counts[3] = static_cast<int>(box.list.size());
        return counts;
    }

    const StudentRecord s1_ = student("BIO", "01", "S1", "Adams", "Jane");
    const StudentRecord s2_ = student("BIO", "01", "S2", "Baker", "Tom");
    const StudentRecord s3_ = student("BIO", "02", "S3", "Clark", "Ann");
};

TEST_F(StudentErasureTest, ErasingAStudentTakesTheResultsLogAndMailWithIt) {
    ASSERT_EQ(recordsOf(s1_), (std::array{1, 1, 1, 1}));
    {
        test::ScriptedUser user;
        user.expectAlert("All student records deleted.");
        EXPECT_EQ(eraseStudents(s1_, PersonPrefix), 0);
    }
    EXPECT_EQ(recordsOf(s1_), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(recordsOf(s2_), (std::array{1, 1, 1, 1}));

    // A new student given the same ID starts with nothing of the old one's.
    addStudent(student("BIO", "01", "S1", "Newman", "Pat"));
    EXPECT_EQ(recordsOf(s1_), (std::array{1, 0, 0, 0}));
}

TEST_F(StudentErasureTest, MailFromAnErasedStudentStillNamesItsSenderByID) {
    const StudentRecord instructor = student("BIO", "01", "");
    MailMessage question;
    question.body = {'?'};
    question.fixed.mm_MessageSize = 1;
    ASSERT_EQ(mail_send(s1_, question, "Quiz 1", "12/29/26", {isam_student_raw_key(instructor)}, "Instructor"), 0);
    const auto sender = [&instructor] {
        Mailbox box;
        mail_load_list(box, instructor);
        const auto asked = std::ranges::find(box.list, std::string{"Quiz 1"},
                                             [](const MailHeader& header) { return fieldText(header.mh_Subject); });
        return asked == box.list.end() ? std::string{"no question"} : mail_sender_name(*asked);
    };
    EXPECT_EQ(sender(), "Adams, Jane");
    EXPECT_FALSE(eraseStudentsQuietly(s1_, PersonPrefix).undone);
    EXPECT_EQ(sender(), "S1 (no longer in the records)");
}

TEST_F(StudentErasureTest, ErasingASectionLeavesOtherSectionsAndSaysWhenNothingMatched) {
    const ErasureCount count = eraseStudentsQuietly(student("BIO", "01", ""), SectionPrefix);
    EXPECT_EQ(count.deleted, 2 * 4) << "each student with a result, a practice session and a message";
    EXPECT_FALSE(count.undone);
    EXPECT_EQ(recordsOf(s2_), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(recordsOf(s3_), (std::array{1, 1, 1, 1}));

    test::ScriptedUser user;
    user.expectAlert("No records matched specified search information.");
    EXPECT_EQ(eraseStudents(student("BIO", "01", ""), SectionPrefix), KeyNotFound);
}

TEST_F(StudentErasureTest, AFailedDeleteUndoesTheWholeErasureAndSaysSo) {
    for (int failAt = 1; failAt <= 5; ++failAt) {
        ctFailWrites(failAt);
        {
            test::ScriptedUser user;
            if (failAt == 5) user.expectAlert("Unable to rewrite message refcount.");
            user.expectAlert("Unable to delete all student records in set.\nNothing was erased.");
            EXPECT_EQ(eraseStudents(s1_, PersonPrefix), 0);
        }
        ctFailWrites(0);
        EXPECT_EQ(recordsOf(s1_), (std::array{1, 1, 1, 1})) << "the student, results, log or mail went at " << failAt;
    }
}

TEST_F(StudentErasureTest, ARecordHeldByAnotherStationIsCountedInTheInUseMessage) {
    test::ChildProcess station{[this](const std::function<void()>& ready) {
        ctEndSession();
        setRecordsHeldOpen(false);
        if (isam_init() != 0 || isam_open_tests() != 0) return;
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        ctSetLockMode(LockMode::Lock);
        if (ctFirstInSet(TestsIdKey, isam_student_raw_key(s1_), buffer, PersonPrefix) == NoError) ready();
    }};
    ASSERT_TRUE(station.waitUntilReady());
    {
        test::ScriptedUser user;
        user.expectAlert("Unable to delete 1 record because it was in use.");
        EXPECT_EQ(eraseStudents(s1_, PersonPrefix), 0);
    }
    station.kill();
    EXPECT_EQ(recordsOf(s1_), (std::array{0, 1, 0, 0}));
}

} // namespace
} // namespace quillet
