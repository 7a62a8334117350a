/*
 * Drives the editorial check window and its report through the user interface and compares what
 * they show with a small testbank of known defects. The fixture builds six questions, keeps them
 * in the order of adding and launches the application; a typical test then opens the check window
 * for an owner window, runs the checks and reads the report as plain text. Tests name a question
 * by its position in that list, so 1 is the one without a key and 4 the one that is too hard.
 * Alerts and file choosers are answered by expectations, which have to be set before the click
 * that brings them up.
 */
#include "tools/checks/VEditChk.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Window.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/BankWindow.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "tools/checks/CheckReport.h"
#include "tools/checks/VChkRprt.h"

#include <QKeySequence>
#include <gmock/gmock.h>

#include <map>
#include <sstream>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr auto kSwitchView = Cmd::SwitchReportView;

/// Two chapters of questions, each sound but for the defect its text names, under the plan that ships.
class VEditChkTest : public AppFixture {
protected:
    // The order here fixes the indexes that the tests pass to idOf: 0 to 2 are in the first
    // chapter, 3 to 5 in the second. A question put in anywhere but at the end shifts them. A
    // leading asterisk marks a correct answer, so "Two keys" has two and "No key" has none.
    VEditChkTest() {
        bank.chapter("Numbers").section("Sums");
        add({.text = "Sound"});
        add({.text = "No key", .answers = {"4", "5"}});
        add({.text = "No topic", .topic = ""});
        bank.chapter("Shapes").section("Sides");
        add({.text = "Two keys", .answers = {"*3", "*4"}});
        add({.text = "Too hard", .difficulty = 9});
        add({.text = "Unlocked", .answers = {"*4", "None of the above"}});
        launch();
    }

    // Made on the first call and the same window from then on, so repeated calls to openFor get
    // one owner. A test that never calls this has no such window on the fixture's document.
    BankWindow& ownerWindow() {
        if (!owner) owner = &makeWindow<BankWindow>(bank.document);
        return *owner;
    }

    // Fills in what the caller left out, so that a question has just the defect its text names. A
    // difficulty of 0 becomes 2, so a question that is to lack one must go to bank.add directly.
    // An empty topic becomes Algebra unless the text is exactly "No topic"; renaming that question
    // would cure its defect.
    void add(QuestionSpec spec) {
        if (spec.answers.empty()) spec.answers = {"*4", "5"};
        if (spec.difficulty == 0) spec.difficulty = 2;
        if (spec.topic.isEmpty() && spec.text != "No topic") spec.topic = "Algebra";
        spec.instruction = "Choose.";
        nodes.push_back(bank.add(spec));
    }

    // Counts from 0 in the order of adding; the index is not checked against the length of the
    // list.
    MString idOf(int index) const { return shortQuestionId(*nodes[static_cast<std::size_t>(index)]); }

    /// Runs the checks and answers the report they open.
    VChkRprt& run() {
        ui.click("CPButRunTests");
        auto* report = findWindow<VChkRprt>();
        // Throwing ends the test here instead of handing the caller a null report. A test that
        // expects no report therefore has to click the button itself.
        if (!report) throw std::runtime_error("no report");
        return *report;
    }

    TestBank bank{pathOf("Math.BOK"), "MTH"};
    // Index 0 is the sound question. The test that closes and reopens the testbank empties this
    // list first, so that no reference to the old nodes is left.
    std::vector<MRefPtr<MNode>> nodes;
    BankWindow* owner = nullptr;
};

TEST_F(VEditChkTest, ADescriptorNamedWithAnAmpersandKeepsItAndTakesNoAltLetter) {
    bank.book->setDescriptorLabel(Descriptor::User1, "Q&A");
    VEditChk::openFor(ownerWindow());
    const QString label = QString::fromStdString(ui.text("CDlogPanelDesc.CCButUser1"));
    // In a Qt label a single ampersand makes the next letter an Alt key, so "Q&A" taken as it is
    // would answer to Alt+A. Doubled, as "Q&&A", it is shown as one sign and yields no mnemonic.
    EXPECT_TRUE(QKeySequence::mnemonic(label).isEmpty()) << label.toStdString();
    EXPECT_EQ(QString{label}.replace("&&", "&"), "Q&A") << "as the box shows it";
}

TEST_F(VEditChkTest, APlanSavedFromTheWindowReadsBackAndAChangeMakesItCustom) {
    VEditChk& checks = VEditChk::openFor(ownerWindow());
    EXPECT_EQ(&VEditChk::openFor(ownerWindow()), &checks) << "one window for each testbank";
    EXPECT_EQ(checks.getPlanName(), "Default Plan");
    EXPECT_EQ(checks.window().title(), u"Editorial Verification: Default Plan");
    EXPECT_THAT(ui.text("CTAreaPrompt"), HasSubstr("BI bimodal, TF true/false, SA short answer, MC multiple choice, "
                                                   "MP multiple part, ES essay, MA matching, VO vocabulary"));
    EXPECT_TRUE(ui.isChecked("CPanelTopicOpts.CCButVO"));
    EXPECT_FALSE(ui.isEnabled("CPanelSkillOpts.CCButVO"));

    // Ticking the descriptor enables its panel of question types, which was disabled just before,
    // and the types come up ticked.
    ui.click("CCButSkill");
    EXPECT_TRUE(ui.isChecked("CPanelSkillOpts.CCButVO"));
    ui.click("CCButExpl");
    EXPECT_TRUE(ui.isChecked("CPanelExplOpts.CCButMCAll"));
    // The two multiple-choice boxes exclude each other: choosing correct answers only clears the
    // one for all answers.
    ui.click("CPanelExplOpts.CCButMCCorrect");
    EXPECT_FALSE(ui.isChecked("CPanelExplOpts.CCButMCAll"));
    ui.click("CCButNumLine");
    // The entry is accepted while typing and still counts as a change to the plan; it turns into 0
    // only in the plan that is read from the window below.
    ui.enter("CSTEdNumLine", "40000");
    EXPECT_EQ(checks.getPlanName(), "Custom Plan");

    const std::string path = folder / "MINE.TXT";
    ui.expectChooser(path);
    ui.click("CPButSavePlan");
    // The plan takes its name from the file, without the folder and extension: MINE.TXT gives
    // "MINE".
    EXPECT_EQ(checks.getPlanName(), "MINE");
    const TestPlan saved = checks.getPlan();
    EXPECT_TRUE(saved.descriptor(PlanDescriptor::Skill).on);
    EXPECT_EQ(saved.numberLineMaxHeight, 0) << "out of range";

    ui.click("CPButClearAll");
    EXPECT_EQ(checks.getPlanName(), "Empty Plan");
    EXPECT_FALSE(ui.isChecked("CCButSkill"));
    EXPECT_FALSE(ui.isEnabled("CDlogPanelDesc.CCButTopic"));
    ui.expectChooser(path);
    ui.click("CPButGetPlan");
    EXPECT_EQ(checks.getPlanName(), "MINE");
    // The saved plan is brought into the form that the window shows before it is compared, because
    // reading a plan does not restore each type box as it was: CCButMCAll was cleared before the
    // save and is ticked now.
    EXPECT_FALSE(asShown(saved).differsFrom(checks.takePlanFromControls()));
    EXPECT_TRUE(ui.isChecked("CPanelExplOpts.CCButMCAll")) << "a descriptor comes back with every type";

    const std::string junk = folder / "JUNK.TXT";
    // A file that holds no plan raises the alert and leaves the loaded plan as it was, which the
    // unchanged name shows.
    os::writeFile(junk, asBytes("nothing to see"));
    ui.expectChooser(junk);
    ui.expectAlert("not a valid test plan");
    ui.click("CPButGetPlan");
    EXPECT_EQ(checks.getPlanName(), "MINE");

    // Any change after loading makes the plan unsaved again, so Cancel has something to ask about.
    // "No" keeps the same window open and "Yes" lets it go.
    ui.click("CCButNoGfx");
    ui.expectAlert("without saving your custom plan", "No");
    ui.click("CPButCancel");
    EXPECT_EQ(findWindow<VEditChk>(), &checks);
    ui.expectAlert("without saving your custom plan", "Yes");
    ui.click("CPButCancel");
    // The closed window is looked for only after the pending events have run; before that it might
    // still be found.
    ui.settle();
    EXPECT_EQ(findWindow<VEditChk>(), nullptr);
    quit();
}

TEST_F(VEditChkTest, EachDefectIsReportedOnceInBothViewsAndLeadsBackToItsQuestion) {
    // Taken before the run so that the texts can be compared afterwards: checking must not edit
    // the questions.
    const auto before = questionTexts(*bank.node());
    VEditChk::openFor(ownerWindow());
    VChkRprt& report = run();
    EXPECT_EQ(questionTexts(*bank.node()), before);

    const std::string byChapter = report.getLayout().getPlainText().toUtf8();
    EXPECT_THAT(byChapter, HasSubstr("RESULTS OF QUILLET EDITORIAL TEST: Default Plan"));
    EXPECT_THAT(byChapter, Not(HasSubstr("\t")));
    // Five defective questions with one defect each make five rows, so a sound question reported
    // by mistake or a defect reported twice changes the count.
    EXPECT_EQ(countOf(byChapter, "ERRORS FOUND:"), 5);
    for (const auto& [row, question] :
         std::vector<std::pair<std::string, int>>{{"Topic ERRORS FOUND:", 2},
                                                  {"No Correct Answer ERRORS FOUND:", 1},
                                                  {"More Than One Correct Answer ERRORS FOUND:", 3},
                                                  {"Difficulty Out of Range ERRORS FOUND:", 4},
                                                  {"Missing Lock ERRORS FOUND:", 5}}) {
        const auto at = byChapter.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        // The 1 skips the line break after the row's heading. The piece compared is a space, the
        // id and a line break, hence the 2, so a second id in the same row would fail the test.
        EXPECT_EQ(byChapter.substr(at + row.size() + 1, idOf(question).length() + 2),
                  " " + idOf(question).toUtf8() + "\n")
            << row;
    }
    EXPECT_LT(byChapter.find("CHAPTER 1"), byChapter.find("No Correct Answer"));
    EXPECT_LT(byChapter.find("No Correct Answer"), byChapter.find("CHAPTER 2"));

    ui.chooseMenu(kSwitchView);
    const std::string byQuestion = report.getLayout().getPlainText().toUtf8();
    EXPECT_EQ(countOf(byQuestion, "Missing Descriptor: Topic"), 1);
    for (const char* problem : {"No correct answer", "Too many correct answers", "Difficulty out of range",
                                "Missing locks on trigger phrases"})
        EXPECT_EQ(countOf(byQuestion, problem), 1) << problem;
    // The line break belongs to the search text, so a longer id that merely begins with this one
    // is not counted.
    EXPECT_EQ(countOf(byQuestion, idOf(0).toUtf8() + "\n"), 0) << "the sound question";

    // Clicking the block of "Two keys" must select that very question in the testbank's window,
    // which is how the report leads back to its source.
    const auto block = report.getLayout().getNodeRect(*nodes[3]);
    ASSERT_TRUE(block);
    ui.clickAt("CSPanlReport", block->center());
    EXPECT_EQ(ownerWindow().selected.count(), 1);
    EXPECT_EQ(ownerWindow().selected.first(), nodes[3]);

    // The click was about the other window, so the report is made active again before a menu
    // command is chosen for it.
    report.window().activate();
    ui.chooseMenu(kSwitchView);
    EXPECT_EQ(report.getLayout().getPlainText().toUtf8(), byChapter) << "the first view again";
    ui.expectAlert("close the report without saving", "Yes");
    EXPECT_TRUE(report.requestClose());
}

TEST_F(VEditChkTest, AQuestionWithoutADifficultyLacksOneAndAnEmptyChoiceIsAnEmptyAnswer) {
    bank.section("Drafts");
    // Added past the fixture's own add, which would give it a difficulty of 2. It becomes index 6
    // and the blank choice below index 7.
    nodes.push_back(
        bank.add({.text = "Unrated", .answers = {"*4", "5"}, .instruction = "Choose.", .topic = "Algebra"}));
    add({.text = "Blank choice", .answers = {"*4", "5", ""}});
    VEditChk::openFor(ownerWindow());
    const std::string report = run().getLayout().getPlainText().toUtf8();
    // What a row lists runs up to the next row.
    const auto idsAfter = [&](const std::string& row) {
        const std::string found = row + " ERRORS FOUND:";
        const auto at = report.find(found);
        if (at == std::string::npos) return std::string{};
        const auto next = report.find("ERRORS FOUND:", at + found.size());
        return report.substr(at + found.size(),
                             next == std::string::npos ? std::string::npos : next - at - found.size());
    };
    EXPECT_THAT(idsAfter("Difficulty"), HasSubstr(idOf(6).toUtf8()));
    EXPECT_THAT(idsAfter("Difficulty Out of Range"), Not(HasSubstr(idOf(6).toUtf8()))) << "missing, not out of range";
    EXPECT_THAT(idsAfter("Difficulty Out of Range"), HasSubstr(idOf(4).toUtf8()));
    EXPECT_THAT(idsAfter("Empty Answer Fields"), HasSubstr(idOf(7).toUtf8()));
    EXPECT_THAT(report, Not(HasSubstr("SA/ES/MA ONLY"))) << "a multiple-choice question is among them";
    ui.expectAlert("close the report without saving", "Yes");
    EXPECT_TRUE(findWindow<VChkRprt>()->requestClose());
}

TEST_F(VEditChkTest, ALongReportPrintsAllItsPagesAndSavesAsText) {
    bank.section("Many");
    for (int number = 0; number < 90; ++number) add({.text = "No key", .answers = {"4", "5"}});
    VEditChk::openFor(ownerWindow());
    VChkRprt& report = run();
    ui.chooseMenu(kSwitchView);
    const int pages = report.getLayout().getPageCount();
    EXPECT_GT(pages, 2);

    // Has to exist before the Print command, which then writes to its path.
    PdfPrinter printer{folder / "Report.pdf"};
    ui.chooseMenu(Cmd::Print);
    const auto printed = pdfPages(printer.path);
    ASSERT_EQ(static_cast<int>(printed.size()), pages);
    // With 90 questions added to the fixture's six, the last index is 95; finding its id on the
    // last page shows that printing did not stop early.
    EXPECT_THAT(printed.back(), HasSubstr(idOf(static_cast<int>(nodes.size()) - 1).toUtf8()));
    EXPECT_THAT(printed.back(), HasSubstr("BOOK:"));

    const std::string path = folder / "MATH.TXT";
    ui.expectChooser(path);
    ui.chooseMenu(Cmd::Save);
    const Bytes saved = os::readFile(path);
    const std::string text{asText(saved)};
    // Each page carries one "BOOK:" heading, so counting them in the saved text gives the number
    // of pages.
    EXPECT_EQ(countOf(text, "BOOK:"), pages);
    EXPECT_EQ(text.find('\t'), std::string::npos);
    EXPECT_TRUE(report.requestClose()) << "saved, so closed without a question";
}

TEST_F(VEditChkTest, AChapterRowListsEachFailingQuestionOnceRightBelowItAcrossPages) {
    bank.section("Many");
    for (int number = 0; number < 600; ++number) add({.text = "No key", .answers = {"4", "5"}});
    VEditChk::openFor(ownerWindow());
    VChkRprt& report = run();
    EXPECT_GT(report.getLayout().getPageCount(), 2);
    const std::string byChapter = report.getLayout().getPlainText().toUtf8();
    std::map<std::string, int> words;
    std::istringstream stream{byChapter};
    // Splits the report at white space and counts each word, so an id that is listed again after a
    // page break shows up as 2.
    for (std::string word; stream >> word;) ++words[word];
    for (int index = 6; index < static_cast<int>(nodes.size()); ++index)
        ASSERT_EQ(words[idOf(index).toUtf8()], 1) << idOf(index).toUtf8();

    const std::string row = "No Correct Answer ERRORS FOUND:\n " + idOf(1).toUtf8() + "\n";
    // The search goes on from the end of the first chapter's row, which lists index 1 alone, and
    // so lands on the row of the second chapter.
    const auto secondChapter = byChapter.find("No Correct Answer ERRORS FOUND:", byChapter.find(row) + row.size());
    ASSERT_NE(secondChapter, std::string::npos);
    // Both sides are the distance from the start of the heading to its first id: 31 characters of
    // heading and a line break put the space at 32. A page heading in between would make the left
    // side larger.
    EXPECT_EQ(byChapter.substr(secondChapter).find(" " + idOf(6).toUtf8() + " "), row.find(" " + idOf(1).toUtf8()))
        << "the list starts under its row, not on a page of its own";
    EXPECT_THAT(byChapter, HasSubstr("Missing Lock ERRORS FOUND:")) << "the rows after a long one";
}

TEST_F(VEditChkTest, TheReportsMenuOffersEachOfItsCommands) {
    VEditChk::openFor(ownerWindow());
    VChkRprt& report = run();
    const kit::Menu& menu = *report.window().menuBar();
    for (const Cmd command : {Cmd::Save, Cmd::PageSetup, Cmd::Print, kSwitchView, Cmd::Close})
        EXPECT_TRUE(menu.isShown(command) && menu.isEnabled(command)) << static_cast<int>(command);
    ui.expectAlert("close the report without saving", "Yes");
    EXPECT_TRUE(report.requestClose());
}

TEST_F(VEditChkTest, ARunWithoutChecksSaysSoAndOpensNoReport) {
    VEditChk::openFor(ownerWindow());
    ui.click("CPButClearAll");
    // Ticking the box for descriptors after everything was cleared chooses no single descriptor,
    // so there is still nothing to run.
    ui.click("CCButDesc");
    ui.expectAlert("No editorial checks have been selected.");
    ui.click("CPButRunTests");
    EXPECT_EQ(findWindow<VChkRprt>(), nullptr);
}

TEST_F(VEditChkTest, ClosingTheTestbankClosesItsChecksAndReportsFirst) {
    nodes.clear();
    bank.close();
    // This test opens the testbank in its real window instead of the fixture's stand-alone one,
    // with editing allowed.
    setPreference(Pref::TestbankEditingDisabled, 0);
    VDocumentWindow& testbank = open(bank.path);
    VEditChk::openFor(testbank);
    (void)run();
    // One question is expected, for the unsaved report. The check window still has the plan it
    // opened with and closes without asking.
    ui.expectAlert("close the report without saving", "Yes");
    EXPECT_TRUE(testbank.requestClose());
    ui.settle();
    EXPECT_EQ(findWindow<VChkRprt>(), nullptr);
    EXPECT_EQ(findWindow<VEditChk>(), nullptr);
    quit();
}

} // namespace
} // namespace quillet::test
