/*
 * Drives a testbank window as a user would, by clicks, keys and menu commands, then compares the
 * outcome with the question model, the text of printed PDFs or the file opened again. The fixture
 * supplies the running program and `ui`; a TestBank or savedTestbank() supplies the file to open.
 * Dialogs, file choosers and alerts are announced before the step that raises them, because their
 * handlers must be waiting by then. A save alert announced as a test's last statement is the one
 * met when the changed testbank is closed after the body.
 */
#include "commands/printing/CPrintTestbank.h"
#include "editor/calculations/VIVarWin.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/ParagraphFormat.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "platform/kit/qt/Native.h"
#include "shell/VStartupWin.h"
#include "support/Algorithmic.h"
#include "support/FailingDisk.h"
#include "support/OutlinePoints.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/TestbankWindowFixture.h"
#include "windows/book/VBookWin.h"

#include "render/elements/AnswerElements.h"
#include "render/elements/PrintElement.h"
#include "render/pages/PrintLoop.h"
#include "windows/book/BookOutline.h"
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace quillet {
namespace {

using test::pointOn;
using test::TestbankWindowTest;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

/// The graph window's Done.
constexpr int kPlotDoneTool = 3;

/// What the process holds in memory now, in MB.
long residentMegabytes() {
    // Linux gives these figures in pages, with the total size first and the resident part second,
    // so the first number is read only to get to the second. If nothing can be read, both stay 0.
    std::ifstream statm{"/proc/self/statm"};
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // Multiplying before dividing keeps the integer result meaningful: 25,600 pages of 4,096 bytes
    // make 104,857,600 bytes, or 100 MB, whereas 4,096 / 1,048,576 alone would be 0.
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Builds 50 chapters of 200 questions, shows all 10,000 in the outline with their texts, and pages
// to the end while watching the process's memory.
TEST_F(TestbankWindowTest, ScrollingThroughTenThousandQuestionsWithTheirTextsKeepsMemoryBounded) {
    const auto types = test::everyQuestionType();
    test::TestBank bank{pathOf("Large.BOK")};
    for (int chapter = 1; chapter <= 50; ++chapter) {
        bank.chapter("Chapter " + MString{chapter}).section("Exercises");
        for (int number = 0; number < 200; ++number) {
            // The remainder deals out the question types in turn, so every stretch of the outline
            // mixes short and tall rows. The spec is a copy, since its text is about to get a
            // number in front.
            test::QuestionSpec spec = types[static_cast<std::size_t>(number) % types.size()];
            spec.text = MString::concat("Question ", MString{number + 1}, ": ", spec.text);
            bank.add(spec);
        }
        ASSERT_TRUE(bank.document->saveChanges()); // so that the cache can let go of what is written
    }
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    ui.setChecked("CCButQuestionText", true);
    // Working from the last chapter upwards keeps row numbers equal to chapter numbers: while
    // chapters 1 to 49 are closed, chapter 50 is row 50. Opening chapter 1 first would push
    // chapter 2 further down.
    for (int chapter = 50; chapter >= 1; --chapter) {
        const auto node = window.getChapter(chapter);
        // A chapter gets up to three tries to expand; the limit makes a row that stays closed fail
        // the test instead of looping forever.
        for (int tries = 0; !window.getOutline().isExpanded(*node); ++tries) {
            ASSERT_LT(tries, 3);
            ui.clickCell("OutlineList", {chapter});
            ui.press("Right");
        }
        // Down moves from the chapter to its section, which is now the next row, and Right expands
        // that to show its 200 questions.
        ui.press("Down Right");
    }
    // 50 chapters, 50 sections and 10,000 questions make 10,100 rows. The check below for the last
    // row relies on this count.
    ASSERT_EQ(window.getOutline().getRowCount(), 50 + 50 + 10000);

    // Taken once everything is expanded, so that the difference measured later comes from
    // scrolling and not from opening the file or the rows.
    const long opened = residentMegabytes();
    long most = opened;
    int pages = 0;
    // The menu item is disabled at the end of the outline, which ends the loop. Memory is sampled
    // after each page because the peak matters, not the final value.
    while (ui.isMenuItemEnabled(Cmd::NextPage)) {
        ui.chooseMenu(Cmd::NextPage);
        most = std::max(most, residentMegabytes());
        // A bound against endless paging, should the item never be disabled.
        ASSERT_LT(++pages, 20000);
    }
    // Row 10100 is the last one. A height other than 0 shows it was laid out, so the memory
    // figures cover the whole way down.
    EXPECT_NE(window.getOutline().elements().getRow(10100)->getHeight(), 0);
    std::printf("%d pages, %ld MB when opened, at most %ld MB while scrolling\n", pages, opened, most);
    // Rows far out of view are let go, so what scrolling adds stays small; the sanitizers' own bookkeeping is not the
    // program's.
    EXPECT_LT(most - opened, 100);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(most, 300);
#endif
}

TEST_F(TestbankWindowTest, ChoiceLettersChosenInTestbankOptionsReachThePrintedTestbank) {
    auto& window = dynamic_cast<VBookWin&>(open(savedTestbank()));
    // Prints the window's book straight to a PDF, without the print dialog, and returns its text
    // as one string. finish() runs only if printing succeeded, and has to come before the file is
    // read. The caller names the file, so the two printings stay apart.
    const auto printed = [&](const char* name) {
        const std::string path = pathOf(name).toUtf8();
        PrintRun run{PrintRequest::toPdf(path)};
        EXPECT_TRUE(printTestbank(*window.getBook(), {}, run) && run.finish());
        return test::joined(test::pdfPages(path));
    };
    // 29 is the third choice, hence the letter C; this pins down the style in force before the
    // option is changed.
    EXPECT_THAT(printed("before.pdf"), HasSubstr("C) 29"));

    ui.expectDialog("CTestbankOptions", [this] {
        ui.clickTab("CNBookTestOptions", 2);
        ui.click("CRButMCAnsStyleD");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestbankOptions);
    ui.settle();
    // Both halves are needed: the new style has to appear and the old one has to be gone from the
    // same choice.
    EXPECT_THAT(printed("after.pdf"), AllOf(HasSubstr("c. 29"), Not(HasSubstr("C) 29"))));
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankWindowTest, PrintTestbankOffersAgainWhatWasChosenLastAndPrintsWhatItOffers) {
    open(savedTestbank());
    const std::string path = pathOf("Algebra.pdf").toUtf8();
    test::PdfPrinter printer{path};
    // Prints through the dialog and returns the PDF's text. `choose` runs while the dialog is open
    // and before Print is clicked, so it can either change the settings or inspect what is
    // offered. settle() lets the printing finish before the file is read.
    const auto print = [&](const std::function<void()>& choose) {
        ui.expectDialog("CBookPrint", [&] {
            choose();
            ui.click("CPButPrint");
        });
        ui.press("Ctrl+P");
        ui.settle();
        return test::joined(test::pdfPages(path));
    };
    // With the key alone, question 1 is reduced to its number and correct letter, "1) C". The word
    // "prime" would come from the question's text and "Numbers" from the chapter heading, so
    // neither may appear.
    const std::string keyOnly = print([&] {
        ui.click("CRButAnswerKey");
        ui.setChecked("CCButHeadings", false);
    });
    EXPECT_THAT(keyOnly, AllOf(HasSubstr("1) C"), Not(HasSubstr("prime")), Not(HasSubstr("Numbers"))));
    // Nothing is chosen this time: the dialog must offer the earlier settings by itself, and the
    // equal output below shows that they are also what gets printed.
    const std::string again = print([&] {
        EXPECT_TRUE(ui.isChecked("CRButAnswerKey"));
        EXPECT_FALSE(ui.isChecked("CCButHeadings"));
    });
    EXPECT_EQ(again, keyOnly);
    // Back as it was at first, for what follows.
    const std::string questions = print([&] {
        ui.click("CRButQuestions");
        ui.setChecked("CCButHeadings", true);
    });
    EXPECT_THAT(questions, AllOf(HasSubstr("Chapter 1 Numbers"), HasSubstr("Which of these numbers is prime?")));
}

TEST_F(TestbankWindowTest, KeysTypedAtOnceAfterAddingAQuestionAllGoIntoItsText) {
    auto& window = dynamic_cast<VBookWin&>(open(savedTestbank()));
    ui.clickCell("OutlineList", {1});
    // Menu command and text go in as one step, leaving no pause in which the test would wait for
    // the new question's editor. A lost first key would show up as "uick fox".
    ui.chooseMenuThenType(Cmd::AddQuestion, "Quick fox");
    ui.press("Escape");
    // Escape ends the editing but leaves the added question current, which is how it is found
    // here.
    const auto added = window.getCurrentQuestionNode();
    ASSERT_TRUE(added && added->getQuestion());
    EXPECT_EQ(added->getQuestion()->getText()->getPlainText(), "Quick fox");
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankWindowTest, AnAddedQuestionIsTakenAwayByUndoWhileItsEmptyTextIsEditedAndAfterItsTextWasWritten) {
    auto& window = dynamic_cast<VBookWin&>(open(savedTestbank()));
    const int before = window.getBook()->questionCount();
    // The empty string leaves the new question's editor open when Undo comes; with "Quick fox",
    // Escape closes it first, so the text is already in the question. One Undo must remove the
    // whole question in both cases. Each pass ends at the count it began with, so `before` holds
    // for both.
    for (const char* typed : {"", "Quick fox"}) {
        SCOPED_TRACE(typed);
        ui.clickCell("OutlineList", {1});
        ui.chooseMenuThenType(Cmd::AddQuestion, typed);
        if (*typed) ui.press("Escape");
        ASSERT_EQ(window.getBook()->questionCount(), before + 1);
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::Undo));
        ui.chooseMenu(Cmd::Undo);
        EXPECT_EQ(window.getBook()->questionCount(), before);
    }
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankWindowTest, CalculationsOpenAsAToolWindowOfTheMainWindowAndLeaveTheQuestionInSight) {
    auto& window = dynamic_cast<VBookWin&>(open(savedTestbank()));
    ui.clickCell("OutlineList", {1});
    ui.chooseMenuThenType(Cmd::AddQuestion, "What is twice 4?");
    ui.press("Escape");
    ui.chooseMenu(Cmd::Calculations);
    const auto* calculations = findWindow<VIVarWin>();
    ASSERT_NE(calculations, nullptr);
    // The owner is the main window, not the testbank window inside it.
    EXPECT_EQ(calculations->window().owner(), &mainWindow().window());
    EXPECT_EQ(calculations->window().native().outer->windowType(), Qt::Tool) << "a desktop keeps it above its owner";
    const auto question = window.getCurrentQuestionScreenRect();
    ASSERT_TRUE(question);
    const gfx::Rect screen = kit::screenRect();
    // The two rectangles are compared only if the height left over by the question exceeds the
    // tool window's by more than 40. On a screen 1080 high with a question of 200 and a window of
    // 700, 880 > 740 holds and they may not overlap; at 800 high, 600 > 740 fails and just the
    // placement within the screen is checked.
    const gfx::Rect placed = calculations->window().rect();
    // Where the screen has room beside the question; this one may be too small for that.
    if (screen.height() - question->height() > placed.height() + 40) {
        EXPECT_FALSE(placed.intersects(*question)) << "at " << placed.left << ", " << placed.top << "; question at "
                                                   << question->left << ", " << question->top;
    }
    EXPECT_TRUE(screen.contains(placed));
    // Its fields show without scrolling.
    const kit::Window& shown = calculations->window();
    // Comparing screen rectangles puts the panel and its fields in the same coordinates, and a
    // field even partly outside the panel fails.
    for (const char* field : {"CRichTextGen", "CRichTextCalc", "CTAreaChkVarResults", "CLBoxVarDef"})
        EXPECT_TRUE(shown.get("CSPanlEdit").screenRect().contains(shown.get(field).screenRect())) << field;
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankWindowTest, ADoubleClickOnAQuestionsGraphOpensItAndOneOnAWordBeginsEditingWithTheWordSelected) {
    test::TestBank bank{pathOf("Graphs.BOK")};
    // The \r ends the line of text, so the graph added next gets a line of its own below it.
    const auto node = bank.chapter().section().add({.text = "Sketch the graph.\r"});
    test::addInlineGraph(*node->getQuestion()->getText());
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    ui.setChecked("CCButQuestionText", true);
    // The order matters: the section becomes row 2 only after the chapter in row 1 is expanded.
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);

    // The graph is the text's last line.
    const PrintElement* body = window.getOutline().elements().find(
        [](const PrintElement& element) { return element.getKind() == QuestionTag::Body; });
    ASSERT_TRUE(body);
    // 40 in from the left and 40 up from the bottom of the question's body falls within the graph
    // on that last line.
    const gfx::Point graph{body->getRect().left + 40, body->getRect().bottom - 40};
    // Set by the dialog's handler, so that the check after settling proves the graph window really
    // came up.
    bool opened = false;
    ui.expectDialog("PlotWindow", [&] {
        opened = true;
        EXPECT_EQ(ui.frontWindow().title(), u"Cartesian");
        ui.clickTool("PlotToolbar", kPlotDoneTool);
    });
    ui.doubleClickAt("OutlineList", graph);
    ui.settle();
    EXPECT_TRUE(opened);
    ui.press("Escape");

    // This point lies on the word "Sketch". The double click selects it, so typing "Draw" replaces
    // it and gives "Draw the graph."; a bare caret would have left "Sketch" in the text.
    ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Body));
    ui.type("Draw");
    ui.press("Escape");
    EXPECT_THAT(test::questionTexts(*window.getChapter(1)).front().toUtf8(), testing::StartsWith("Draw the graph."));
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankWindowTest, FeedbackIsWrittenWhereAQuestionHadNone) {
    struct Case {
        QuestionType type;
        std::vector<MString> answers;
        // The outline counts from 0 and the question's answers from 1, so entry 2 in the outline
        // belongs to answer 3, the starred "*29".
        int written; ///< the feedback typed into, counted from 0 as the outline shows them
        int answer;  ///< whose feedback that is
    };
    const Case cases[] = {
        {QuestionType::MultipleChoice, {"21", "27", "*29", "33"}, 2, 3},
        {QuestionType::ShortAnswer, {"*29"}, 0, 1},
    };
    for (const auto& [type, answers, written, answer] : cases) {
        // Both cases use the same file name, which is why the loop closes the testbank before its
        // next pass.
        test::TestBank bank{pathOf("Primes.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.type = type, .text = "Which number is prime?", .answers = answers});
        bank.close();
        auto& window = dynamic_cast<VBookWin&>(open(bank.path));
        showExplanations();
        ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Feedback, written));
        ui.type("Its only divisors are 1 and 29.");
        ui.press("Escape");
        const auto question = window.getChapter(1)->getChild(1)->getChild(1)->getQuestion();
        ASSERT_TRUE(question->getAnswer(answer)->getFeedback()) << static_cast<int>(type);
        EXPECT_EQ(question->getAnswer(answer)->getFeedback()->getPlainText(), "Its only divisors are 1 and 29.");
        // Text typed into one feedback must not turn up under another answer, so the remaining
        // answers must still have none.
        for (int other = 1; other <= question->getAnswerCount(); ++other)
            EXPECT_TRUE(other == answer || !question->getAnswer(other)->getFeedback()) << "answer " << other;
        // Announced here, ahead of the click that closes the testbank within the loop.
        ui.expectAlert("Do you want to save your changes", "No");
        ui.click("CPButCloseTestbank");
        ui.settle();
    }
}

TEST_F(TestbankWindowTest, ASaveThatFailsOnClosingKeepsTheWindowAndItsChange) {
    const MString path = savedTestbank();
    // Does nothing until armed, so opening the file and adding the question go through normally.
    test::FailingDisk disk;
    auto& window = dynamic_cast<VBookWin&>(open(path));
    ui.clickCell("OutlineList", {1});
    ui.chooseMenu(Cmd::AddQuestion);
    ASSERT_EQ(window.getBook()->questionCount(), 2);

    // From here the first write fails. Answering Yes starts the save, its failure raises the
    // second alert, and closing must then be given up.
    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("Do you want to save your changes to the testbank Algebra.BOK?", "Yes");
    ui.expectAlert("");
    ui.click("CPButCloseTestbank");
    ui.settle();
    // Comparing addresses shows that the same window is still there, not one opened anew from the
    // file.
    ASSERT_EQ(&bookWindow(), &window);
    EXPECT_TRUE(window.isModified());

    // Arming with no argument lets writes succeed again, so the second attempt to close can save
    // and finish.
    disk.arm();
    ui.expectAlert("Do you want to save your changes to the testbank Algebra.BOK?", "Yes");
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    // Opening the file again shows that the added question reached the disk: one from the saved
    // testbank plus the new one.
    EXPECT_EQ(dynamic_cast<VBookWin&>(open(path)).getBook()->questionCount(), 2);
}

// The menus are brought up to date each time the window comes forward, as it does when an alert closes.
TEST_F(TestbankWindowTest, AChapterWithADamagedSectionIsSelectedWithoutAnAlertAndTheTestbankStillCloses) {
    test::TestBank bank{pathOf("Damaged.BOK")};
    bank.chapter("Numbers").section("Primes");
    bank.add({.text = "Which of these numbers is prime?", .answers = {"21", "*29"}});
    // Noted while the testbank is open; the id is what later finds the section's record in the
    // file.
    const ObjectID section = bank.node(1, 1)->getID();
    std::map<ObjectID, FileMark> marks;
    // Collects the place in the file of the records the commit writes, by object id. The handler
    // refers to the local `marks` and sits in shared settings, so it is removed right after the
    // commit, before `marks` can go out of scope.
    dbStoreSettings().commitTrace = [&](const DbRecordTrace& record) {
        if (record.classID != DbClass::None) marks[record.id] = record.mark;
    };
    bank.document->getStore().commit(DbCommit::Force);
    dbStoreSettings().commitTrace = {};
    bank.close();

    Bytes bytes = os::readFile(bank.path.toUtf8());
    // The count begins 6 bytes into the section's record: for a record at 1000, bytes 1006 to 1009
    // are overwritten. at() throws if the section was not recorded, which prevents damage at some
    // other place.
    const FileMark childCount = marks.at(section) + 6;
    // Four bytes of all ones give an impossible number of children, and read the same in either
    // byte order.
    std::ranges::copy(ByteWriter{}.u32(0xFFFFFFFF).data(), bytes.begin() + childCount);
    os::writeFile(bank.path.toUtf8(), bytes);

    open(bank.path);
    // Selecting the chapter brings the menus up to date for a chapter whose section cannot be read
    // properly. No alert is announced in this test, neither here nor on closing; the outcome shows
    // only as a disabled Points command.
    ui.clickCell("OutlineList", {1});
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Points));
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
}

TEST_F(TestbankWindowTest, EditedInPlaceAStoreThatCannotBeWrittenKeepsTheWindowUnlessTheUserLetsItGo) {
    // The title file has to be in place before the program starts, and the preference is set after
    // the launch so that the testbank can be edited.
    useTitleFile("Quillet\nbook auto-save = true\n");
    launch();
    setPreference(Pref::TestbankEditingDisabled, 0);
    const MString path = savedTestbank();
    test::FailingDisk disk;
    auto& window = dynamic_cast<VBookWin&>(open(path));
    ui.clickCell("OutlineList", {1});
    ui.chooseMenu(Cmd::AddQuestion);

    // With auto-save, closing writes without asking first, so the question comes only after the
    // write has failed. Answering No keeps the window and its unsaved change.
    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("");
    ui.expectAlert("could not be saved. Do you want to close it and lose them?", "No");
    ui.click("CPButCloseTestbank");
    ui.settle();
    ASSERT_EQ(&bookWindow(), &window);
    EXPECT_TRUE(window.isModified());

    // With the disk working again, closing raises no alert at all, and the file opened below holds
    // both questions.
    disk.arm();
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    EXPECT_EQ(dynamic_cast<VBookWin&>(open(path)).getBook()->questionCount(), 2);
}

TEST_F(TestbankWindowTest, ANewTestbanksChapterAndSectionAreNamedApartAndRenamedByADoubleClickOrByTyping) {
    // Creating a testbank asks for the file, then its levels, then its setup; all three answers
    // are prepared before the menu command starts the sequence.
    ui.expectChooser(pathOf("Chemistry.BOK").toUtf8());
    ui.expectDialog("CBookLevels", [this] {
        ui.pick("CCBoxLevels", "3: chapters, sections, questions");
        ui.press("Return");
    });
    ui.expectDialog("CBookSetup", [this] {
        EXPECT_EQ(ui.get<kit::TextField>("CSTEdAbbrev").text(), u"Chemistry") << "no word cut short";
        ui.setChecked("CCButAddToLibrary", false);
        ui.press("Return");
    });
    ui.chooseMenu(Cmd::NewTestbank);
    ui.settle();
    auto& window = bookWindow();
    const auto chapter = window.getChapter(1);
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->getName(), MString{"New Chapter"});
    ASSERT_EQ(chapter->getChildCount(), 1);
    const auto section = chapter->getChild(1);
    EXPECT_EQ(section->getName(), MString{"New Section"});

    // A double click on the section's title opens it for a new name, which replaces the old one as it is typed.
    ui.clickExpandControl("OutlineList", 1);
    // Titles are counted from 0 down the outline, so 1 is the section's, below the chapter's. The
    // chapter had to be expanded first for it to be on view.
    ui.doubleClickAt("OutlineList", pointOn(window, NodeTag::DisplayValue, 1));
    ASSERT_TRUE(window.isEditingText());
    ui.type("Moles");
    ui.press("Escape");
    ui.settle();
    EXPECT_EQ(section->getName(), MString{"Moles"});

    // Typing on a selected chapter names it too.
    ui.clickCell("OutlineList", {1});
    // Makes sure the click only selected the chapter; otherwise the typing below would not prove
    // that it opens the name by itself.
    ASSERT_FALSE(window.isEditingText());
    ui.type("Stoichiometry");
    ui.press("Escape");
    ui.settle();
    EXPECT_EQ(chapter->getName(), MString{"Stoichiometry"});
    ui.expectAlert("Do you want to save your changes to the testbank Chemistry.BOK?", "No");
}

TEST_F(TestbankWindowTest, ANewTestbankTypedInTheOutlineSurvivesQuittingWithAQuestionOfEachType) {
    const MString path = pathOf("Fractions.BOK");
    ui.expectChooser(path.toUtf8());
    ui.expectDialog("CBookLevels", [this] {
        ui.pick("CCBoxLevels", "2: chapters, questions");
        ui.press("Return");
    });
    // Kept out of the library, so that the next start looks for testbanks again.
    ui.expectDialog("CBookSetup", [this] {
        ui.setChecked("CCButAddToLibrary", false);
        ui.press("Return");
    });
    ui.chooseMenu(Cmd::NewTestbank);
    ui.settle();
    auto& window = bookWindow();
    ui.setChecked("CCButQuestionText", true);
    ui.clickExpandControl("OutlineList", 1);

    // A second click on the chapter's name renames it.
    ui.clickCell("OutlineList", {1});
    ui.clickAt("OutlineList", pointOn(window, NodeTag::DisplayValue));
    // Selects the whole name, so that typing replaces it instead of adding to it.
    ui.press("Ctrl+A");
    ui.type("Halves");

    ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Body));
    ui.type("What is ");
    // Ctrl+B switches bold on before "half" and off after it, leaving the words on both sides
    // plain. The reopened file is checked for exactly this.
    ui.press("Ctrl+B");
    ui.type("half");
    ui.press("Ctrl+B");
    ui.type(" of 8?");
    for (int answer = 0; answer < 4; ++answer) {
        ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Answer, answer));
        // Fills the four answers with 2, 4, 6 and 8; the one marked correct next is at index 1,
        // the "4".
        ui.type(MString{2 * (answer + 1)});
    }
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Answer, 1));
    ui.chooseMenu(Cmd::MarkCorrect);

    // The order of this list is the order of the questions in the chapter, after the multiple
    // choice question already there. Both the row numbers and the checks after reopening depend on
    // it.
    const std::vector<std::pair<QuestionType, std::string>> others{
        {QuestionType::TrueFalse, "CRButTrueFalse"},
        {QuestionType::Bimodal, "CRButBimodal"},
        {QuestionType::ShortAnswer, "CRButShortAnswer"},
        {QuestionType::MultiplePart, "CRButMultiplePart"},
        {QuestionType::Essay, "CRButEssay"},
        {QuestionType::Matching, "CRButMatching"},
        {QuestionType::Vocabulary, "CRButVocabulary"},
    };
    for (int index = 0; index < static_cast<int>(others.size()); ++index) {
        const auto& [type, button] = others[index];
        // A new question opens for typing.
        ui.clickCell("OutlineList", {1});
        ui.chooseMenu(Cmd::AddQuestion);
        ui.type(MString::concat("Question of type ", MString{static_cast<int>(type)}));
        ui.press("Escape");
        // The handler keeps its own copy of the button's name, as it runs later, once the menu
        // command opens the dialog. The type changed is that of the question just typed, which is
        // still current after Escape.
        ui.expectDialog("DChangeType", [this, button] {
            ui.click(button);
            ui.press("Return");
        });
        ui.chooseMenu(Cmd::ChangeType);
    }
    ui.clickCell("OutlineList", {1});
    // Each row is as tall as what it shows: the matching question's columns need five lines, the essay two (its text
    // and the answer that is its key).
    const auto& list = ui.get<kit::ListBox>("OutlineList");
    // The chapter is row 1 and the first question row 2, so the essay is row 7 and the matching
    // question row 8. The test asks for more than one and a half times the height: with five lines
    // against two, 10 > 6 holds, while equal rows would fail.
    EXPECT_GT(2 * list.contentRect({8}).height(), 3 * list.contentRect({7}).height());
    // The list's own row height and the height of the laid out elements have to agree.
    EXPECT_EQ(list.contentRect({8}).height(), window.getOutline().elements().getRow(8)->getHeight());
    ui.chooseMenu(Cmd::Save);
    // Ending the program and launching it again means that what follows is read from the file, not
    // from memory.
    quit();

    launch();
    setPreference(Pref::TestbankEditingDisabled, 0);
    const auto book = dynamic_cast<VBookWin&>(open(path)).getBook();
    const auto chapter = book->getTopNode()->getChild(1);
    EXPECT_EQ(chapter->getName(), "Halves");
    ASSERT_EQ(chapter->getChildCount(), 8);

    const auto first = chapter->getChild(1)->getQuestion();
    EXPECT_EQ(first->getType(), QuestionType::MultipleChoice);
    const auto text = first->getText();
    EXPECT_EQ(text->getPlainText(), "What is half of 8?");
    // "What is " takes positions 0 to 7, so "half" runs from 8 up to but not including 12. The
    // selection from 0 to 4 covers "What", which must have no style.
    text->setSelection(8, 12);
    EXPECT_EQ(text->getTextStyle(true), TextStyle::Bold);
    text->setSelection(0, 4);
    EXPECT_EQ(text->getTextStyle(true), 0U);
    std::vector<MString> answers;
    for (const auto& answer : first->getAnswers()) answers.push_back(answer->getText()->getPlainText());
    EXPECT_EQ(answers, (std::vector<MString>{"2", "4", "6", "8"}));
    // Answers are counted from 1 here, so the one clicked at index 1 in the outline is answer 2.
    EXPECT_FALSE(first->getAnswer(1)->isCorrect());
    EXPECT_TRUE(first->getAnswer(2)->isCorrect());

    for (int index = 0; index < static_cast<int>(others.size()); ++index) {
        // Child 1 is the multiple choice question, so entry 0 of the list is child 2 and entry 6
        // is child 8.
        const auto question = chapter->getChild(index + 2)->getQuestion();
        EXPECT_EQ(question->getType(), others[index].first);
        EXPECT_EQ(question->getText()->getPlainText(),
                  MString::concat("Question of type ", MString{static_cast<int>(others[index].first)}));
    }
}

} // namespace
} // namespace quillet
