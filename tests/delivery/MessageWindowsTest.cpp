/*
 * Runs the mail windows on top of the manager: the centre (MessCent) lists messages, the reader
 * (MessIn) shows one and the compose window (MessOut) writes one. A window hides the one it was
 * opened from and brings it back when closed, so tests settle after each step before looking for
 * the next window. What was sent is checked through mailOf, which reads the stored mailboxes of
 * the two students and the instructor instead of the screen. The records and the manager have to
 * be set up before the centre can open.
 */
#include "delivery/mail/MessageWindows.h"
#include "PublishedQuiz.h"
#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/VManagerWin.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "embed/TemplateCode.h"
#include "embed/ui/CRichTextWidget.h"
#include "model/text/EmbedItems.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/os/FileSystem.h"
#include "support/Mnemonics.h"
#include "support/ModelFixture.h"
#include "support/RecordsFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

/// The rich-text engine first, then the records.
class MessageWindowsTest : public test::ModelEnvironment, public test::RecordsFixture {
protected:
    // Ann's only score is 50 and Tom's best is 90, so a limit of 70 separates them. Tom's later 40
    // would put him on the wrong side if the last or the lowest attempt were used.
    void SetUp() override {
        addStudent(low_);
        addStudent(high_);
        addResult(result(low_, "Quiz", "50"));
        addResult(result(high_, "Quiz", "90"));
        addResult(result(high_, "Quiz", "40")); // only the best attempt counts
        test::publishQuiz(pathOf("quiz.tst"), "BIO", "Quiz");
        managerState() = {};
        // Has to come before command 1410, which opens the centre.
        registerMessageWindows();
        ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
        ui.expectDialog("ExamList", [&] { ui.click("CPButOK"); });
        ASSERT_TRUE(kv_open_manager(0));
        ui.chooseMenu(1410);
        ui.settle();
        ASSERT_NE(ui.findWindow("MessCent"), nullptr);
    }

    /// Closing a mail window brings back the one it hid: the reader or the centre, and after the centre the manager.
    void TearDown() override {
        // From the innermost window outwards. Settling after each close lets the window behind it
        // return before its own turn comes; one that is not open is skipped.
        for (const char* name : {"MessOut", "MessIn", "MessCent"}) {
            if (kit::Window* window = ui.findWindow(name)) window->close();
            ui.settle();
        }
        if (auto* manager = VManagerWin::instance()) manager->close();
        ui.settle();
    }

    /// Writes a message with a fraction in it.
    CRichTextWidget& write(const char* subject) {
        ui.click("PButWrite");
        ui.settle();
        ui.enter("FTEdSubject", subject);
        EXPECT_FALSE(ui.isEnabled("PButSend")) << "no text yet";
        CRichTextWidget& area = *CRichTextWidget::of(&ui.widget("CRichTextMsgOut"));
        area.edit([](MFormattedText& text) {
            text.setPlainText("Solve ");
            // "Solve " has six characters, so the caret goes to its end and the fraction follows
            // the words.
            text.setSelection(6, 6);
            ASSERT_TRUE(text.insertEquationTemplate(TemplateCode::Fraction));
        });
        ui.settle();
        EXPECT_TRUE(ui.isEnabled("PButSend"));
        return area;
    }

    // Builds a body in the native text format, which is the one the tests read stored messages
    // with, so mail can be sent without the compose window.
    static MailMessage message(const char* words) {
        MailMessage message;
        const auto text = dbNew<MFormattedText>(words);
        const auto stream = text->exportContent(TextFormat::Native);
        message.body.assign(stream->bytes().begin(), stream->bytes().end());
        return message;
    }

    // Loads the list from storage into a new mailbox on every call, so changes such as the read
    // mark are seen as stored.
    static std::vector<MailHeader> mailOf(const StudentRecord& who) {
        Mailbox box;
        mail_load_list(box, who);
        return box.list;
    }

    const StudentRecord low_ = student("BIO", "01", "S1", "Adams", "Ann");
    const StudentRecord high_ = student("BIO", "01", "S2", "Baker", "Tom");
    // A blank ID stands for the instructor of the section, whose mailbox is kept beside those of
    // the students.
    const StudentRecord instructor_ = student("BIO", "01", "");
    test::WindowDriver ui;
};

TEST_F(MessageWindowsTest, QuitFromTheMessageCentreClosesTheClassRecordsItWouldGoBackTo) {
    // Closing the centre would normally bring the manager back; Quit has to close that one too and
    // let go of the records.
    ui.chooseMenu(104);
    ui.settle();
    EXPECT_EQ(ui.findWindow("MessCent"), nullptr);
    EXPECT_EQ(VManagerWin::instance(), nullptr);
    EXPECT_FALSE(kv_records_held_open());
}

TEST_F(MessageWindowsTest, AMessageWithAnEquationReachesOnlyTheStudentsBelowThePercentAndIsStoredOnce) {
    write("Fractions");
    // One click on Send raises three things in turn: the question, the address dialog and the
    // report of success. All have to be announced before that click.
    ui.expectAlert("Send current message?", "Yes");
    ui.expectDialog("Address", [&] {
        ui.click("RButSection");
        EXPECT_TRUE(ui.isEnabled("RButBelow"));
        // The 70 is the remediation percent from the manager's settings, still at its default
        // here; the & marks the Alt letter.
        EXPECT_EQ(ui.text("RButBelow"), "&Below 70%");
        ui.click("RButBelow");
        ui.click("CPButOK");
    });
    ui.expectAlert("Message sent successfully.");
    ui.click("PButSend");

    const std::vector<MailHeader> received = mailOf(low_);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].mh_Readflag, 0);
    EXPECT_EQ(fieldText(received[0].mh_Subject), "Fractions");
    EXPECT_TRUE(mailOf(high_).empty()) << "a best attempt of 90 is not below 70";
    const std::vector<MailHeader> own = mailOf(instructor_);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].mh_MessageID, received[0].mh_MessageID) << "one stored message for both";
    MailMessage message;
    ASSERT_EQ(mail_read_message(received[0], message), 0);
    // Ann's header and the sender's copy point to the same stored body, which counts 2 users.
    EXPECT_EQ(message.fixed.mm_Refcount, 2);
    EXPECT_EQ(fieldText(message.fixed.mm_SentTOName), "Sec-TS < 70%");
    const auto text = dbNew<MFormattedText>();
    // Reading the stored body back in shows that the fraction survived as an equation and not as
    // plain text.
    ASSERT_TRUE(text->importContent(message.body, TextFormat::Native));
    const auto items = collectEmbedItems(*text);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                            [](const EmbedItem& item) { return item.embedType() == TemplateCode::Fraction; }));

    // Back in the centre the copy shows as sent; closing it brings the manager back.
    ui.click("PButClose");
    ui.settle();
    EXPECT_EQ(ui.rows("LBoxMessages"), std::vector<std::string>{"Fractions"});
    ui.click("PButClose");
    ui.settle();
    EXPECT_NE(VManagerWin::instance(), nullptr);
}

TEST_F(MessageWindowsTest, ClearingKeepsAMessageThatWasNotSentAndAnotherSectionKeepsTheText) {
    CRichTextWidget& area = write("Unsent");
    // Yes means send first, then clear. Cancelling the address dialog stops the sending, so the
    // clearing must not happen either, or the message would be lost.
    ui.expectAlert("before clearing", "Yes");
    ui.expectDialog("Address", [&] { ui.click("CPButCancel"); });
    ui.click("PButClear");
    EXPECT_GT(area.getTextLength(), 0) << "the send was cancelled";
    EXPECT_EQ(ui.text("FTEdSubject"), "Unsent");

    // Cancelling the choice of another section must likewise leave the text and the subject alone.
    ui.expectDialog("CourseList", [&] { ui.click("CPButCancel"); });
    ui.click("PButSection");
    EXPECT_GT(area.getTextLength(), 0);
    EXPECT_EQ(ui.text("FTEdSubject"), "Unsent");
    EXPECT_TRUE(mailOf(instructor_).empty());
}

TEST_F(MessageWindowsTest, AStudentsMessageIsReadOnceAndTheReplyGoesBackToThatStudentOnly) {
    MailMessage question = message("Is 1/3 more than 1/4?");
    ASSERT_EQ(mail_send(low_, question, "Test one", "12/28/26", {isam_student_raw_key(instructor_)}, "Instructor"), 0);
    // The centre was opened before this message was sent, so its list is out of date until the
    // section is chosen again.
    ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); }); // the same section again, to see what came
    ui.chooseMenu(131);
    ASSERT_EQ(ui.rows("LBoxMessages"), std::vector<std::string>{"Test one"});

    ui.doubleClickCell("LBoxMessages", {1, 1});
    ui.settle();
    ASSERT_NE(ui.findWindow("MessIn"), nullptr);
    EXPECT_EQ(ui.text("TextPosition"), "# 1 of 1");
    EXPECT_EQ(ui.text("TextFrom"), "Adams, Ann");
    EXPECT_FALSE(ui.isEnabled("PButNext"));
    EXPECT_EQ(mailOf(instructor_)[0].mh_Readflag, 1) << "read as soon as it shows";

    ui.click("PButReply");
    ui.settle();
    EXPECT_EQ(ui.text("FTEdSubject"), "Re-Test one");
    EXPECT_EQ(ui.text("TextTo"), "Adams, Ann");
    CRichTextWidget::of(&ui.widget("CRichTextMsgOut"))->edit([](MFormattedText& text) { text.setPlainText("Yes."); });
    ui.settle();
    // No address dialog is announced here: a reply already knows its receiver.
    ui.expectAlert("Send current message?", "Yes");
    ui.expectAlert("Message sent successfully.");
    ui.click("PButSend");
    ui.settle();
    EXPECT_NE(ui.findWindow("MessIn"), nullptr) << "a sent reply goes back to the message";
    const std::vector<MailHeader> anns = mailOf(low_); // the reply, and her copy of what she sent
    ASSERT_EQ(anns.size(), 2u);
    // The newest message comes first, so the reply stands before her copy of the question.
    EXPECT_EQ(fieldText(anns[0].mh_Subject), "Re-Test one");
    EXPECT_EQ(anns[0].mh_Readflag, 0);
    EXPECT_TRUE(mailOf(high_).empty());
}

TEST_F(MessageWindowsTest, TheSendersCopyNamesWhomItWentToAsTyped) {
    const StudentRecord anna = student("BIO", "01", "S3", "Dvořák", "Anna");
    addStudent(anna);
    MailMessage note = message("See me after class.");
    // The name is passed in UTF-8, but the message itself holds it in Mac Roman, which has á (byte
    // 87) and no ř, so an underscore takes that place. The full spelling is kept in the header of
    // the sender's copy.
    ASSERT_EQ(mail_send(instructor_, note, "Quiz", "12/28/26", {isam_student_raw_key(anna)}, "Dvořák, Anna"), 0);
    ASSERT_EQ(mailOf(anna).size(), 1u);
    EXPECT_TRUE(mailOf(anna)[0].sentTo.empty()) << "only the sender's copy keeps it";
    MailMessage stored;
    ASSERT_EQ(mail_read_message(mailOf(anna)[0], stored), 0);
    EXPECT_EQ(fieldBytes(stored.fixed.mm_SentTOName), "Dvo_\x87k, Anna") << "the message as every station reads it";

    // Showing the copy marks it read, which writes its header again: the name stays through that and a restart.
    for (int shown = 0; shown < 2; ++shown) {
        ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
        ui.chooseMenu(131);
        ui.doubleClickCell("LBoxMessages", {1, 1});
        ui.settle();
        EXPECT_EQ(ui.text("TextTo"), "Dvořák, Anna");
        ui.findWindow("MessIn")->close();
        ui.settle();
        reopen();
    }
}

TEST_F(MessageWindowsTest, QuitEndsTheProgramWithoutTheManagerComingBack) {
    ui.chooseMenu(104);
    // Settling gives the manager every chance to return, so its absence afterwards means
    // something.
    ui.settle();
    EXPECT_EQ(ui.findWindow("MessCent"), nullptr);
    EXPECT_EQ(VManagerWin::instance(), nullptr);
}

TEST_F(MessageWindowsTest, EachAltLetterOfTheMailWindowsLeadsToOnePlace) {
    MailMessage hello;
    // The message has an empty body; it is needed only so that there is something to read and to
    // reply to.
    ASSERT_EQ(mail_send(low_, hello, "Hello", "12/28/26", {isam_student_raw_key(instructor_)}, "Instructor"), 0);
    ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(131);
    for (const char* name : {"MessCent", "MessIn"}) {
        const kit::Window& window = *ui.findWindow(name);
        EXPECT_THAT(test::sharedWindowMnemonics(window), testing::IsEmpty()) << name;
        EXPECT_THAT(test::sharedMenuMnemonics(window), testing::IsEmpty()) << name;
        // Each round opens the window that is checked next: Read leads from the centre to the
        // reader, Reply from there to the compose window. The string_view makes this a comparison
        // of text; two const char pointers would compare addresses.
        ui.click(name == std::string_view{"MessCent"} ? "PButRead" : "PButReply");
        ui.settle();
    }
    // The compose window's menus are the program's own, which the main window keeps.
    EXPECT_THAT(test::sharedWindowMnemonics(*ui.findWindow("MessOut")), testing::IsEmpty());
}

} // namespace
} // namespace quillet
