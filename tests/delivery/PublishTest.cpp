/*
 * Drives the Publish command through the application's own dialogs and then opens what it stored.
 * `SetUp` prepares a records folder with one section, a testbank and an open test, in that order,
 * because the application is launched on top of them. The dialogs and alerts are scripted before
 * the command runs, in the order in which they will appear. The tests cover several versions,
 * replacing an earlier publication and the warnings about content that delivery does not take.
 */
#include "delivery/mail/MailFiles.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordsSession.h"
#include "model/prefs/RecordsConfig.h"
#include "shell/CommandTable.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/RecordsFixture.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>
#include <set>

namespace quillet {
namespace {

using testing::Each;
using testing::SizeIs;

/// A testbank whose two sections each hold three similar questions, and a test of the first of each and of a matching
/// question, which delivery cannot ask.
class PublishTest : public test::AppFixture {
protected:
    void SetUp() override {
        // The configuration has to point at the temporary folder before the records are opened,
        // because opening them relies on it. They are closed again before the application starts.
        ASSERT_TRUE(
            writeRecordsConfig(getPrefsFolderPath(getRecordsConfigName()), {MString::fromUtf8(records_.path()), {}}));
        ASSERT_TRUE(kv_open_records());
        ASSERT_EQ(mail_set_instructor_name(test::RecordsFixture::student("BIO", "01", ""), "Ada"), 0);
        kv_close_records();

        bank_.emplace(pathOf("Algebra.BOK"));
        bank_->chapter("Numbers").section("Sums");
        for (const char* text : {"1 + 1 = ?", "2 + 2 = ?", "3 + 3 = ?"})
            bank_->add({.text = text, .answers = {"*right", "wrong"}, .topic = "Sums"});
        bank_->section("Truth");
        for (const char* text : {"Zero is even.", "One is even.", "Two is odd."})
            bank_->add({.type = QuestionType::TrueFalse, .text = text, .isTrue = true, .topic = "Logic"});
        bank_->section("Pairs");
        for (const char* text : {"A square number", "A prime number"})
            bank_->add({.type = QuestionType::Matching, .text = text, .answers = {"*49"}, .topic = "Kinds"});

        // The matching question is added last, which is why the alerts speak of question 3.
        test::TestExam exam{pathOf("Unit.tst")};
        exam.add(*bank_->node(1, 1, 1));
        exam.add(*bank_->node(1, 2, 1));
        exam.add(*bank_->node(1, 3, 1));
        exam.exam->setTestType(TestType::Delivery);
        exam.close();
        launch();
        // The cast to a reference throws if another kind of window opens, so `window_` is not null
        // once set.
        window_ = &dynamic_cast<VExamWin&>(open(exam.path));
    }

    void TearDown() override {
        // The window is marked as saved before quitting, and the only alert scripted for closing
        // is the one about the matching question.
        window_->markSaved();
        ui.expectAlert("3: This question could not be formatted for online display.", "Close as is");
        quit();
    }

    // Publishes the open test and answers each prompt on the way. `replacing` must be true when
    // "Unit" is already published, because the question about replacing then appears after the
    // form with the number of versions. The final message counts 2 questions, as the matching one
    // is left out.
    void publish(int versions, bool replacing = false) {
        ui.expectAlert("these questions of the test cannot be published:\nQuestion 3 (Matching)",
                       "Publish Without Them");
        ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
        ui.expectAlert("based on each question's Topic");
        ui.expectDialog("CExKvForms", [&] {
            ui.enter("CSTEdForms", MString{versions});
            ui.click("CPButOK");
        });
        if (replacing) ui.expectAlert("Replace existing \"Unit\"?", "Yes");
        ui.expectAlert(MString::concat("\"Unit\" is published for the course BIO: ",
                                       versions == 1 ? MString{"one version"} : MString{versions} + " versions",
                                       " of 2 questions.")
                           .toUtf8());
        const auto publishing = CommandTable::find(Cmd::Publish, *window_);
        ASSERT_TRUE(publishing && publishing->isEnabled(*window_));
        publishing->run(*window_);
    }

    /// The ID labels of the questions of each stored version, each of which must open as a test.
    std::vector<std::vector<MString>> storedVersions() {
        std::vector<std::vector<MString>> versions;
        EXPECT_TRUE(kv_open_records());
        for (int v = 1; v <= countStoredVersions("BIO", "Unit"); ++v) {
            const MString path = pathOf("version" + std::to_string(v) + ".tst");
            EXPECT_TRUE(ctfiler_retrieve_file(toSystemPath(path), {"BIO", kTestsSection, versionFileName("Unit", v)}));
            MExamDocument document{path};
            EXPECT_TRUE(document.openWorkingCopy() && document.openStore(false)) << v;
            const auto exam = document.findExam();
            EXPECT_TRUE(exam) << v;
            std::vector<MString> labels;
            // EXPECT does not stop the test, so the loop checks `exam` itself and a version
            // without a test gives an empty list.
            for (int q = 1; exam && q <= exam->getTopNode()->getChildCount(); ++q)
                labels.push_back(exam->getTopNode()->getChild(q)->getIDLabel());
            versions.push_back(labels);
            document.close();
        }
        kv_close_records();
        return versions;
    }

    test::TempFolder records_;
    std::optional<test::TestBank> bank_;
    VExamWin* window_ = nullptr;
};

TEST_F(PublishTest, ThreeVersionsAskDifferentSimilarQuestionsAndRepublishingOneRemovesTheOthers) {
    publish(3);
    const auto versions = storedVersions();
    ASSERT_THAT(versions, SizeIs(3));
    EXPECT_THAT(versions, Each(SizeIs(2)));
    EXPECT_EQ(versions[0], (std::vector<MString>{"ALG 1.1-1", "ALG 1.2-1"})) << "version 1 is the test itself";
    for (std::size_t q = 0; q < 2; ++q) {
        std::set<MString> asked;
        // Collects what the versions ask at one position. Each section holds three similar
        // questions, so three versions can differ everywhere only if each question is used exactly
        // once.
        for (const auto& version : versions) asked.insert(version[q]);
        EXPECT_EQ(asked.size(), 3u) << "question " << q + 1;
        for (const MString& label : asked) EXPECT_TRUE(label.startsWith(q == 0 ? "ALG 1.1-" : "ALG 1.2-")) << label;
    }

    // Going from three versions to one must also delete versions 2 and 3, or the count of stored
    // versions would stay at 3.
    publish(1, true);
    EXPECT_THAT(storedVersions(), SizeIs(1));
    EXPECT_EQ(window_->getQuestionCount(), 3) << "the test keeps the question it could not publish";
}

TEST_F(PublishTest, ReplacingNamesThePublishedTestAsTypedWhenTheStationsTakeTwoNamesForOne) {
    // `afterwards` is called before the command runs: it scripts the prompts that come after the
    // form, which differ between a new name and a taken one.
    const auto publishAs = [&](const char* name, const std::function<void()>& afterwards) {
        ui.expectAlert("Question 3 (Matching)", "Publish Without Them");
        ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
        ui.expectAlert("based on each question's Topic");
        ui.expectDialog("CExKvForms", [&] {
            ui.enter("CSTEdLongName", kit::Text{name});
            ui.click("CPButOK");
        });
        afterwards();
        CommandTable::find(Cmd::Publish, *window_)->run(*window_);
    };
    publishAs("Kapitola š", [&] { ui.expectAlert("\"Kapitola š\" is published for the course BIO"); });
    // The two names differ only in their last letter, yet the second finds the first. The prompt
    // must show the stored name, not the one just typed. Answering "No" leads back to the form,
    // which is then cancelled.
    publishAs("Kapitola ř", [&] {
        ui.expectAlert("Replace existing \"Kapitola š\"?", "No");
        ui.expectDialog("CExKvForms", [&] { ui.click("CPButCancel"); });
    });
    ASSERT_TRUE(kv_open_records());
    TestDeliveryOptions kept;
    // The lookup under the second name succeeds, and the file name in the options shows that the
    // first publication is still there.
    EXPECT_TRUE(ctfiler_get_test_options({"BIO", kOptionsSection, "Kapitola ř"}, kept));
    EXPECT_EQ(fieldText(kept.fileName), "Kapitola š");
    kv_close_records();
}

TEST_F(PublishTest, PointsThatDeliveryIgnoresAreNamedInTheOneContentWarning) {
    for (const int number : {1, 2}) window_->getQuestionNodeAt(number)->getQuestion()->setPoints(5);
    ui.expectAlert("Question 3 (Matching)", "Publish Without Them");
    ui.expectAlert("Questions 1, 2: Question points will not be retained in target delivery mode.", "Publish as is");
    ui.expectDialog("CourseList", [&] { ui.click("CPButOK"); });
    ui.expectAlert("based on each question's Topic");
    ui.expectDialog("CExKvForms", [&] { ui.click("CPButOK"); });
    ui.expectAlert("\"Unit\" is published for the course BIO");
    CommandTable::find(Cmd::Publish, *window_)->run(*window_);
    // The points were already named in the scripted content warning, so no alert may bring them up
    // in other words.
    EXPECT_THAT(ui.alerts(), Each(testing::Not(testing::HasSubstr("assigned point values"))));
}

} // namespace
} // namespace quillet
