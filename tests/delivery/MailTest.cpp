/*
 * Exercises mail in which several headers share one stored message, whose count says how many
 * headers name it. Sending stores the message with a header for each recipient and one for the
 * sender; deleting a header lowers the count, and the message goes with the last one. The later
 * fixture kills a child process at a chosen database change, then reopens the files here and
 * compares the counts with the headers found. A last test covers the date form used in records.
 */
#include "delivery/mail/MailFiles.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "support/ChildProcess.h"
#include "support/DatabaseWriteKill.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>
#include <map>
#include <random>

namespace quillet {
namespace {

using namespace isam;

class MailTest : public test::RecordsFixture {
protected:
    static MailMessage message(std::size_t size) {
        MailMessage result;
        result.body.assign(size, 'x');
        result.fixed.mm_MessageSize = static_cast<std::int32_t>(size);
        return result;
    }

    // Gives 0 for a failed lookup too, so that a message that is gone reads as one with no
    // headers.
    static int refcount(const std::array<std::uint8_t, 4>& id) {
        std::array<std::uint8_t, 64> buffer{};
        if (ctGetRecordByKey(MessageKey, mail_message_key(id), buffer) != NoError) return 0;
        return readRecord<MailMessageFixed>(buffer).mm_Refcount;
    }

    const StudentRecord instructor_ = student("BIO", "01", "");
};

TEST_F(MailTest, AMessageIsStoredOnceAndGoesWithItsLastHeader) {
    std::vector<RecordKeyBuffer> recipients;
    for (const char* id : {"S1", "S2", "S3"}) recipients.push_back(isam_student_raw_key(student("BIO", "01", id)));
    MailMessage sent = message(100);
    ASSERT_EQ(mail_send(instructor_, sent, "Quiz on Friday", "12/28/26", recipients, "Section 01"), 0);
    // A body of 100 takes 61 more, yet an empty one gives 68, so the length is not just the body
    // plus a constant.
    EXPECT_EQ(mail_message_length(sent), 161u);
    EXPECT_EQ(mail_message_length(message(0)), 68u);
    // Three recipients and the sender's own copy make four; mail_send has filled in the id.
    EXPECT_EQ(refcount(sent.fixed.mm_MessageID), 4);

    Mailbox own;
    mail_load_list(own, instructor_);
    ASSERT_EQ(own.count(), 1);
    EXPECT_TRUE(mail_is_own_copy(own.list[0]));
    EXPECT_EQ(own.list[0].mh_Readflag, 1);
    EXPECT_EQ(fieldText(own.list[0].mh_Postmark), "46/12/28");

    // The students delete first, S3 down to S1, and the instructor last, so own.list[0] can still
    // reach the message while the count is above 0.
    for (int expected = 3; expected >= 0; --expected) {
        const StudentRecord person = expected == 0 ? instructor_ : student("BIO", "01", "S" + std::to_string(expected));
        Mailbox box;
        mail_load_list(box, person);
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(mail_delete_current(box), 0);
        EXPECT_EQ(refcount(sent.fixed.mm_MessageID), expected);
        MailMessage shared;
        if (expected > 0) {
            ASSERT_EQ(mail_read_message(own.list[0], shared), 0);
            EXPECT_EQ(shared.body, sent.body) << "the others still read the whole message";
        }
    }
}

TEST_F(MailTest, ErasingMailThatCouldNotBeDeletedIsNotReportedAsDone) {
    MailMessage sent = message(10);
    ASSERT_EQ(
        mail_send(instructor_, sent, "Quiz", "12/28/26", {isam_student_raw_key(student("BIO", "01", "S1"))}, "S1"), 0);
    // Set after the send, so that only the erase meets the failure, and taken back before the
    // mailbox is loaded again.
    ctFailWrites(1, true);
    {
        test::ScriptedUser user;
        user.expectAlert("Unable to delete all mail records in set.\nNothing was erased.");
        EXPECT_EQ(mail_erase_range(instructor_, MailKey, SectionPrefix, "12/01/26", "12/31/26"), 0);
        EXPECT_THAT(user.alerts(), testing::Not(testing::Contains(testing::HasSubstr("deleted."))));
    }
    ctFailWrites(0);
    Mailbox box;
    mail_load_list(box, student("BIO", "01", "S1"));
    EXPECT_EQ(box.count(), 1);
}

TEST_F(MailTest, AMessageThatCannotBeReadStaysUnreadAndShowsNothing) {
    const StudentRecord ann = student("BIO", "01", "S1");
    MailMessage sent = message(5);
    ASSERT_EQ(mail_send(instructor_, sent, "Hello", "12/28/26", {isam_student_raw_key(ann)}, "Ann"), 0);
    Mailbox box;
    mail_load_list(box, ann);
    ASSERT_EQ(box.count(), 1);
    MailHeader header = box.list[0];
    MailMessage shown = message(3);
    EXPECT_EQ(mail_open_message(header, shown), 0);
    EXPECT_EQ(shown.body, Bytes(5, 'x'));
    EXPECT_EQ(header.mh_Readflag, 1);

    ASSERT_EQ(mail_send(instructor_, sent, "Again", "12/29/26", {isam_student_raw_key(ann)}, "Ann"), 0);
    mail_load_list(box, ann);
    header = box.list[0];
    std::array<std::uint8_t, 64> buffer{};
    ASSERT_EQ(ctGetRecordByKey(MessageKey, mail_message_key(header.mh_MessageID), buffer), NoError);
    // The lookup before this makes the record current, and the delete takes that one, leaving a
    // header whose message is gone.
    ASSERT_EQ(ctDeleteVarRecord(MessagesFileNumber), NoError);
    test::ScriptedUser user;
    user.expectAlert("Key not found.");
    EXPECT_NE(mail_open_message(header, shown), 0);
    // The body still held the 5 bytes of the first message, so being empty shows that it was
    // cleared.
    EXPECT_TRUE(shown.body.empty());
    mail_load_list(box, ann);
    EXPECT_EQ(box.list[0].mh_Readflag, 0);
    EXPECT_EQ(mail_has_unread(ann), 1);
}

/// What a crash must never leave: a header whose message is gone, or a message whose count is not its headers'.
class MailKillTest : public MailTest {
protected:
    /// In another process: sends `sends` messages of the sizes drawn, each to three students, and deletes the
    /// instructor's copy of the message sent before, dying at the database change `killAt`. True when it came through.
    bool sendInAnotherProcess(int killAt, int sends, std::uint32_t seed) {
        test::ChildProcess sender{[&](const std::function<void()>& done) {
            kv_close_records(); // The parent's session, which this process must not use.
            // Armed before the open, so that changes made while opening count as well.
            test::killAtDatabaseWrite(killAt);
            if (!kv_open_records()) return;
            std::minstd_rand draw{seed};
            for (int i = 0; i < sends; ++i) {
                Mailbox own;
                mail_load_list(own, instructor_);
                MailMessage sent = message(1 + draw() % 3000);
                if (mail_send(instructor_, sent, "Quiz", "12/28/26", recipients(), "Section 01") != 0) return;
                // The list was loaded before this send, so its last header belongs to an earlier
                // message. Returning without done() counts as not coming through, like a kill.
                if (own.count() > 0 && mail_delete_header(own.list.back()) != 0) return;
            }
            done();
        }};
        return sender.waitUntilReady();
    }

    static std::vector<RecordKeyBuffer> recipients() {
        std::vector<RecordKeyBuffer> keys;
        for (const char* id : {"S1", "S2", "S3"}) keys.push_back(isam_student_raw_key(student("BIO", "01", id)));
        return keys;
    }

    /// Reads the files as the next station to start would.
    void expectEveryHeaderWithItsMessage() {
        reopen();
        std::map<std::uint32_t, int> headersOf;
        std::array<std::uint8_t, MailHeader::kLength> header{};
        for (int found = ctFirstRecord(MailKey, header); found != KeyNotFound; found = ctNextRecord(MailKey, header)) {
            EXPECT_EQ(found, NoError);
            if (found != NoError) break;
            const auto id = readRecord<MailHeader>(header).mh_MessageID;
            ++headersOf[ByteReader{id}.u32()];
            EXPECT_GT(refcount(id), 0) << "a header names a message that is not stored";
        }
        std::array<std::uint8_t, MailMessageFixed::kLength> stored{};
        for (int found = ctFirstRecord(MessageKey, stored); found != KeyNotFound;
             found = ctNextRecord(MessageKey, stored)) {
            EXPECT_EQ(found, NoError);
            if (found != NoError) break;
            const MailMessageFixed fixed = readRecord<MailMessageFixed>(stored);
            // A message that no header names gets 0 from the map, so it passes only if its own
            // count is 0.
            const int named = headersOf[ByteReader{fixed.mm_MessageID}.u32()];
            EXPECT_EQ(fixed.mm_Refcount, named) << "a message's count is not the number of its headers";
        }
    }
};

TEST_F(MailKillTest, ASendKilledAtAnyPointLeavesEveryHeaderWithItsMessage) {
    constexpr int kEnough = 5000;
    int writes = 1;
    // Moves the kill one change later each time until a run comes through; if that is the run with
    // 41, then 40 kills were checked.
    for (; writes < kEnough && !sendInAnotherProcess(writes, 2, 1); ++writes) {
        expectEveryHeaderWithItsMessage();
        ASSERT_FALSE(HasFailure()) << "killed at change " << writes;
    }
    ASSERT_LT(writes, kEnough) << "the sends never came through";
    RecordProperty("kills at each change", writes - 1);

    constexpr int kRandomKills = 200;
    std::minstd_rand draw{47};
    for (int kill = 0; kill < kRandomKills; ++kill) {
        // These runs send twice as many messages as the sweep, hence a range up to twice its
        // changes. A run may also finish, and the check must hold then too, so the result is
        // ignored.
        const int at = 1 + static_cast<int>(draw() % static_cast<unsigned>(2 * writes));
        sendInAnotherProcess(at, 4, draw());
        expectEveryHeaderWithItsMessage();
        ASSERT_FALSE(HasFailure()) << "killed at change " << at;
    }
}

TEST(MailDateTest, DatesTurnIntoRecordsDatesAndBack) {
    const std::pair<std::string, std::string> dates[] = {
        {"12/25/05", "25/12/25"}, {"01/15/79", "99/01/15"}, {"01/15/80", "00/01/15"}};
    for (const auto& [date, records] : dates) {
        // mail_to_records_date rewrites its argument, so it gets a copy, which the way back then
        // starts from. The year moves by 20 modulo 100: 05 becomes 25, 79 becomes 99 and 80
        // becomes 00, so text order is date order from 1980 to 2079.
        std::string text = date;
        EXPECT_EQ(mail_to_records_date(text), records);
        EXPECT_EQ(mail_from_records_date(text), date);
    }
}

} // namespace
} // namespace quillet
