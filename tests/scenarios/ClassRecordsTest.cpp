// A teacher's first class: the records folder chosen on the way, a course and two students added, a test published
// without its matching question, which the stations cannot ask, results brought in from the stations, the score report
// read and a message sent to the class.

#include "delivery/mail/MailFiles.h"
#include "delivery/manager/VManagerWin.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/kit/Menu.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/RecordsFixture.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <QProcess>
#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class ClassRecordsTest : public AppFixture {
protected:
    ClassRecordsTest() {
        TestExam exam{pathOf("Unit.tst")};
        exam.add({.text = "1 + 1 = ?", .answers = {"*2", "3"}, .topic = "Sums"});
        exam.add({.text = "Zero is even.", .answers = {"*True", "False"}, .topic = "Logic"});
        exam.add({.type = QuestionType::Matching, .text = "A square number", .answers = {"*49"}, .topic = "Kinds"});
        exam.exam->setTestType(TestType::Delivery);
        exam.close();
    }

    /// What a delivery station writes, by the records tool, as another process.
    void station(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        tool.start(QUILLET_RECORDS, QStringList{QString::fromStdString(records_.path())} + arguments);
        ASSERT_TRUE(tool.waitForFinished(60'000));
        ASSERT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString();
    }

    /// The text of every page of the report on show.
    static std::string shownReport() {
        std::string text;
        for (const ReportPage& page : VManagerWin::instance()->shownPages())
            for (const ReportLine& line : page.lines) text += line.text + "\n";
        return text;
    }

    /// The records folder is chosen on the way, and the teacher adds the first course, section 01, there and then.
    void expectFirstCourse(const char* course) {
        ui.expectDialog("PickDirs", [this] {
            ui.enter("FTEdPath", MString::fromUtf8(records_.path()));
            ui.click("CPButOK");
        });
        ui.expectDialog("CourseList", [this, course] {
            EXPECT_TRUE(ui.rows("LBoxSections").empty());
            ui.expectDialog("AddCours", [this, course] {
                ui.enter("FTEdInstructor", "Ada Byron");
                ui.enter("FTEdCourse", course);
                ui.enter("FTEdSection", "01");
                ui.click("CPButOK");
            });
            ui.click("PButAddCourse");
        });
    }

    TempFolder records_;
};

TEST_F(ClassRecordsTest, ACourseStudentsAPublishedTestTheirScoresAndAMessageToTheClass) {
    launch();
    auto& exam = dynamic_cast<VExamWin&>(open(pathOf("Unit.tst")));

    // Publishing leaves out what the stations cannot ask, asks where the records go, and for a course, which the
    // teacher adds there and then; at the end it says what went where.
    ui.expectAlert("cannot be published:\nQuestion 3 (Matching)\n\nPublish the other 2 questions? The test itself "
                   "keeps all its questions.",
                   "Publish Without Them");
    expectFirstCourse("bio");
    ui.expectAlert("based on each question's Topic");
    ui.expectAlert("only one version of the test");
    ui.expectDialog("CExKvForms", [&] { ui.click("CPButOK"); });
    ui.expectAlert("\"Unit\" is published for the course BIO: one version of 2 questions.");
    ui.chooseMenu(Cmd::Publish);
    EXPECT_EQ(exam.getQuestionCount(), 3);
    exam.markSaved();

    // The records open beside the main window, which keeps the test.
    ui.expectDialog("CourseList", [&] {
        EXPECT_EQ(ui.rows("LBoxSections"), std::vector<std::string>{"BIO"});
        ui.click("CPButOK");
    });
    ui.expectDialog("ExamList", [&] {
        EXPECT_EQ(ui.rows("LBoxExams"), std::vector<std::string>{"Unit"});
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::DeliveryManager);
    ui.waitUntil([] { return VManagerWin::instance() != nullptr; });
    ASSERT_NE(VMainWin::instance(), nullptr);
    EXPECT_EQ(&documentWindow<VExamWin>(), &exam);
    EXPECT_EQ(ui.text("TextCourseSection"), "Course/Section: BIO-01");
    EXPECT_EQ(ui.text("TextTestName"), "Test: Unit");

    const auto addStudent = [&](const char* last, const char* first, const char* id) {
        ui.expectDialog("EditStu", [&, last, first, id] {
            ui.enter("FTEdLastName", last);
            ui.press("Tab");
            ui.type(first);
            ui.enter("FTEdID", id);
            ui.enter("FTEdPassword", "sesame");
            ui.press("Return");
        });
    };
    addStudent("adams", "ann", "s1");
    addStudent("baker", "tom", "s2");
    ui.expectDialog("EditStu", [&] { ui.press("Escape"); });
    ui.chooseMenu(145);

    station({"result", "BIO", "01", "S1", "Unit", "50", "1", "2"});
    station({"result", "BIO", "01", "S2", "Unit", "100", "2", "2"});
    station({"result", "BIO", "01", "S1", "Unit", "40", "0", "2"});

    ui.expectDialog("Tests_Se", [&] { ui.click("CPButOK"); });
    ui.chooseMenu(1261);
    const std::string report = shownReport();
    EXPECT_THAT(report, HasSubstr("TEST SUMMARY BY SECTION"));
    EXPECT_THAT(report, HasSubstr("Adams, Ann"));
    EXPECT_THAT(report, HasSubstr("\t50%"));
    EXPECT_THAT(report, HasSubstr("\t100%"));
    EXPECT_THAT(report, HasSubstr("\tMean\t75.0%"));

    // A message to the students of the section who scored below the remediation percent.
    ui.click("PButMail");
    ui.waitUntil([&] { return ui.findWindow("MessCent") != nullptr; });
    EXPECT_EQ(ui.text("TextOwner"), "Ada Byron");
    ui.click("PButWrite");
    ui.waitUntil([&] { return ui.findWindow("MessOut") != nullptr; });
    ui.enter("FTEdSubject", "Sums");
    ui.click("CRichTextMsgOut");
    ui.type("Please see me about the unit test.");
    ui.expectAlert("Send current message?", "Yes");
    ui.expectDialog("Address", [&] {
        ui.click("RButSection");
        ui.click("RButBelow");
        ui.click("CPButOK");
    });
    {
        // On paper the message comes under a heading of who writes to whom, when and for which section.
        const test::PdfPrinter printer{os::joinPath(records_.path(), "draft.pdf")};
        ui.click("PButPrint");
        EXPECT_THAT(test::joined(test::pdfPages(printer.path)),
                    ContainsRegex(
                        "To: Select on Send\\s+Subj: Sums\\s+From: Ada Byron\\s+Date: [0-9][0-9]/[0-9][0-9]/[0-9][0-9]"
                        "\\s+Course/Sec: BIO-01\\s+Please see me about the unit test\\."));
    }
    ui.expectAlert("Message sent successfully.");
    ui.click("PButSend");
    ui.click("PButClose");
    ui.waitUntil([&] { return ui.findWindow("MessCent") != nullptr; });
    EXPECT_EQ(ui.rows("LBoxMessages"), std::vector<std::string>{"Sums"});
    ui.click("PButRead");
    ui.waitUntil([&] { return ui.findWindow("MessIn") != nullptr; });
    EXPECT_EQ(ui.text("TextTo"), "Sec-TS < 70%");
    EXPECT_FALSE(ui.isEnabled("PButReply")) << "the teacher's own copy";
    {
        const test::PdfPrinter printer{os::joinPath(records_.path(), "read.pdf")};
        ui.click("PButPrint");
        EXPECT_THAT(
            test::joined(test::pdfPages(printer.path)),
            ContainsRegex("From: Ada Byron\\s+Subj: Sums\\s+To: Sec-TS < 70%\\s+Date: [0-9][0-9]/[0-9][0-9]/[0-9][0-9]"
                          "\\s+Course/Sec: BIO-01\\s+Please see me about the unit test\\."));
    }
    ui.click("PButClose");
    ui.waitUntil([&] { return ui.findWindow("MessCent") != nullptr; });
    ui.click("PButClose");
    ui.waitUntil([] { return VManagerWin::instance() != nullptr; });

    // Back to the tests, with the main window as it was.
    ui.click("PButReturn");
    ui.settle();
    EXPECT_EQ(VManagerWin::instance(), nullptr);
    EXPECT_EQ(&documentWindow<VExamWin>(), &exam);

    // Ann answers from her station, in the same rich text that the program writes.
    station({"mail", "BIO", "01", "S1", "", "Help", "I am stuck on sums."});

    ASSERT_TRUE(kv_open_records());
    Mailbox ann, tom, teacher;
    mail_load_list(ann, RecordsFixture::student("BIO", "01", "S1"));
    mail_load_list(tom, RecordsFixture::student("BIO", "01", "S2"));
    mail_load_list(teacher, RecordsFixture::student("BIO", "01", ""));
    ASSERT_EQ(teacher.count(), 2);
    MailHeader answer = teacher.list[0];
    ASSERT_EQ(mail_open_message(answer, teacher.message), 0);
    kv_close_records();
    ASSERT_EQ(ann.count(), 2) << "the teacher's message and her own copy of hers";
    EXPECT_EQ(fieldText(ann.list[1].mh_Subject), "Sums");
    EXPECT_EQ(tom.count(), 0);
    EXPECT_EQ(fieldText(answer.mh_Subject), "Help");
    const auto body = dbNew<MFormattedText>();
    ASSERT_TRUE(body->importContent(teacher.message.body, TextFormat::Native));
    EXPECT_EQ(body->getPlainText().toUtf8(), "I am stuck on sums.");
    ui.expectAlert("3: This question could not be formatted for online display.", "Close as is");
    quit();
}

TEST_F(ClassRecordsTest, TheFirstCourseOpensBesideTheTestAndSaysHowToGiveItATest) {
    launch();
    auto& exam = dynamic_cast<VExamWin&>(open(pathOf("Unit.tst")));
    expectFirstCourse("chem");
    ui.expectAlert("No test has been published for the course CHEM yet.\n\nTo give this class a test, open it in the "
                   "main window and choose Publish Kavelhouse Test in the File menu.");
    ui.chooseMenu(Cmd::DeliveryManager);
    ui.waitUntil([] { return VManagerWin::instance() != nullptr; });
    EXPECT_EQ(ui.text("TextCourseSection"), "Course/Section: CHEM-01");
    ASSERT_NE(VMainWin::instance(), nullptr);
    EXPECT_EQ(&documentWindow<VExamWin>(), &exam);
    EXPECT_TRUE(VMainWin::instance()->window().isShown());

    // The test beside them is published into the records they hold open, which keep their course.
    VMainWin::instance()->window().activate();
    ui.expectAlert("Question 3 (Matching)", "Publish Without Them");
    ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
    ui.expectAlert("based on each question's Topic");
    ui.expectAlert("only one version of the test");
    ui.expectDialog("CExKvForms", [&] { ui.click("CPButOK"); });
    ui.expectAlert("\"Unit\" is published for the course CHEM: one version of 2 questions.");
    ui.chooseMenu(Cmd::Publish);
    EXPECT_TRUE(kv_records_held_open());
    ASSERT_NE(VManagerWin::instance(), nullptr);
    EXPECT_EQ(ui.text("TextCourseSection"), "Course/Section: CHEM-01");

    // Quitting from the main window closes the records first, and lets go of them.
    ui.expectAlert("3: This question could not be formatted for online display.", "Close as is");
    quit();
    EXPECT_EQ(VManagerWin::instance(), nullptr);
    EXPECT_FALSE(kv_records_held_open());
}

} // namespace
} // namespace quillet::test
