/*
 * Prints tests in one or more forms to a PDF file, reads the pages back as text, and checks that
 * the key of each form fits the questions as that form shows them. The fixtures write a name such
 * as "Twice3" into the text of each question they add, so that it can be found again wherever
 * scrambling has put it. print() both prints and finishes the run, and only after it can
 * readForms() sort the pages into forms by the letter in their page numbers. Right answers are
 * then worked out from the printed words and numbers instead of from the model. Some tests break
 * the job by cancelling it, killing a process or filling the disk, and check what is left behind.
 */
#include "commands/printing/ExamForms.h"

#include "commands/order/Scrambling.h"
#include "platform/os/FileSystem.h"
#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace quillet::test {
namespace {

using Match = std::vector<std::string>;

/// One form as a student and a marker read it off the paper.
struct PrintedForm {
    // The pages before the key, and the pages titled "Answer Key", each joined in page order by
    // readForms().
    std::string test, key;

    // Reads "23) Twice3:" as 23. The colon keeps Term1 from matching Term10, and at(0) throws if
    // the question is not on the form, which fails the test at once.
    int numberOf(const std::string& name) const {
        return std::stoi(findAll(test, R"((\d+)\) +)" + name + ":").at(0)[1]);
    }
    /// From the question on.
    std::string from(const std::string& name) const { return test.substr(test.find(name + ":")); }
    /// The first choice after the question that has the letter which the key gives for it.
    std::string keyedChoice(const std::string& name, const std::string& searchFrom) const {
        // The word boundary keeps question 3 from finding the entry of question 23.
        const std::string letter = findAll(key, "\\b" + std::to_string(numberOf(name)) + R"(\) +([A-Z]))").at(0)[1];
        // The caller chooses where the search starts, because the choices of a matching group do
        // not follow each question. The result is one word, without a sign or punctuation.
        return findAll(searchFrom, "\\b" + letter + R"(\) +(\w+))").at(0)[1];
    }
};

/// A test whose forms are printed with their keys and read back from the PDF file.
class PrintedFormsTest : public ModelFixture {
protected:
    // Without the key pages readForms() would leave every key empty, and no keyed letter could be
    // looked up.
    PrintedFormsTest() { quiz.exam->setAnswerKeyOptions({.answerKeyOn = true, .answerSheetOn = true}); }

    // The number in a name runs on over all kinds: after six "Twice" questions the first "Story"
    // is Story7. It is therefore also the place of the question on form A, as long as a test adds
    // its questions only through here.
    MRefPtr<MNode> add(const std::string& kind, QuestionSpec spec) {
        names.push_back(kind + std::to_string(names.size() + 1));
        spec.text = MString::fromUtf8(names.back() + ": ") + spec.text;
        const auto node = quiz.add(spec);
        // The label carries the name without the colon, which is how the rows of the correlation
        // report are searched.
        node->setIDLabel(MString::fromUtf8("ALG " + names.back()));
        return node;
    }

    // Options that name a number of processes win over the one set in the fixture. The result
    // counts as printed only if the forms were made and the run could also be finished; after a
    // failure finish() is not called.
    FormsResult print(FormOptions options, Progress& progress = noProgress()) {
        PrintRun run{{}, progress};
        if (options.processes == 0) options.processes = processes;
        FormsResult result = printForms(*quiz.exam, options, run);
        result.printed = result.printed && run.finish();
        return result;
    }

    // Needs a print of several forms, since the pages of a single one carry no letter and at(0)
    // would throw. The pages of the report are added to correlation, so a second call appends to
    // what the first one found.
    std::vector<PrintedForm> readForms() {
        std::vector<PrintedForm> forms;
        for (const std::string& page : pdfPages(printer.path)) {
            if (countOf(page, "Correlation of Questions") > 0) {
                correlation += page;
                continue;
            }
            // Page "B-2" belongs to form 1, counted from 0.
            const auto form = static_cast<std::size_t>(findAll(page, R"(\b([A-Y])-\d)").at(0)[1][0] - 'A');
            // Only ever grows the list, so the pages of the forms may come in any order.
            forms.resize(std::max(forms.size(), form + 1));
            // A page without the title that comes after the key of its form, such as an answer
            // sheet, goes into neither text. This relies on the test standing before its key.
            if (countOf(page, "Answer Key") > 0)
                forms[form].key += page;
            else if (forms[form].key.empty())
                forms[form].test += page;
        }
        return forms;
    }

    /// That share the forms; 0 for as many as the machine suits.
    int processes = 0;
    ScriptedUser user;
    PdfPrinter printer{folder / "forms.pdf"};
    TestExam quiz{pathOf("Quiz.tst")};
    // In the order of adding, which tests use to step through the names and their own tables side
    // by side.
    std::vector<std::string> names;
    std::string correlation;
};

class ExamFormsTest : public PrintedFormsTest {
protected:
    /// Questions 1-6 are algorithmic, with 3 pinned; 7-9 share an instruction; 10-13 are a matching group.
    ExamFormsTest() {
        // A draw of 50 shows "double 50" with the choices 150, 100, 200 and "neither". The star
        // marks the right one, here 100, and the caret marks the one that is expected to stay at D
        // on each form.
        for (int number = 1; number <= 6; ++number) {
            const auto node = add("Twice", {.text = R"(double \v\o1\v)",
                                            .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", R"(\v\o4\v)", "^neither"}});
            makeAlgorithmic(*node, R"(\v1(11,400))", R"(\v2(\v1 2*) \v3(\v1 3*) \v4(\v1 4*))");
        }
        // Nodes are counted from 1 here, so this pins Twice3.
        quiz.node(3)->setMovable(false);
        for (int number = 7; number <= 9; ++number)
            add("Story", {.text = "choose", .answers = {"*right", "wrong", "worse"}, .instruction = "Read the story."});
        // Each term has a meaning with its own number, Term12 and "meaning12", so the right pair
        // can be told from the names alone.
        for (int number = 10; number <= 13; ++number)
            add("Term", {.type = QuestionType::Matching,
                         .text = "define",
                         .answers = {"*meaning" + MString{number}},
                         .instruction = "Match each term."})
                ->getQuestion()
                ->shuffleMatchingAnswers();
    }

    /// Everything of the test that a form may change.
    std::string state() const {
        // The children are read in their order, so a changed order of questions shows as well as
        // changed texts or answer positions. The bars keep neighbouring parts from running
        // together into the same string.
        MString all;
        for (const auto& node : quiz.node()->getChildren()) {
            const auto question = node->getQuestion();
            for (const auto& text : question->getAllTexts()) all += text->getPlainText() + "|";
            for (const auto& answer : question->getAnswers()) all += MString{answer->getPosition()} + "|";
            // Questions without drawn values have no variables. For the others the doubled value
            // is enough to reveal a new draw.
            if (const auto variables = question->getVariables()) all += variables->valueText(R"(\v\o2\v)");
        }
        return all.toUtf8();
    }

    // Takes the value from the paper, so a key made from another form's draw or order fails:
    // "double 57" must be keyed to the letter before 114.
    void expectKeyIsRight(const PrintedForm& form) const {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " in\n" + form.test + form.key);
            const std::string question = form.from(name);
            if (name.starts_with("Twice")) {
                const int shown = std::stoi(findAll(question, R"(double (\d+))").at(0)[1]);
                EXPECT_EQ(form.keyedChoice(name, question), std::to_string(2 * shown));
            } else if (name.starts_with("Story")) {
                EXPECT_EQ(form.keyedChoice(name, question), "right");
            } else {
                // One list of choices serves the whole group, so the search starts at the
                // instruction and not at the question.
                const std::string block = form.test.substr(form.test.find("Match each term."));
                EXPECT_EQ(form.keyedChoice(name, block), "meaning" + name.substr(4));
            }
        }
    }
};

/// Printed by this process alone, and shared among copies of it.
class SharedExamFormsTest : public ExamFormsTest, public testing::WithParamInterface<int> {
protected:
    SharedExamFormsTest() { processes = GetParam(); }
};

// Three processes cannot share four forms evenly, so uneven shares are covered too.
INSTANTIATE_TEST_SUITE_P(Processes, SharedExamFormsTest, testing::Values(1, 3));

TEST_P(SharedExamFormsTest, EachOfFourFormsHasItsOwnRightKeyAndTheReportGivesThePrintedNumbers) {
    // Form A then runs from 21 to 33, so the numbers must come from the setting and not from a
    // count that starts at 1.
    quiz.exam->setFirstQuestionNumber(21);
    const std::string before = state();

    ASSERT_TRUE(print({.count = 4, .correlation = true}).printed);

    EXPECT_EQ(state(), before);
    EXPECT_EQ(printer.dialogsShown, 1);
    const auto forms = readForms();
    ASSERT_EQ(forms.size(), 4U);
    // Sets drop repeats, so their sizes after the loop tell how many of the forms differ.
    std::set<std::vector<int>> orders;
    std::set<std::string> values, storyChoices, matchingChoices;
    for (const PrintedForm& form : forms) {
        expectKeyIsRight(form);
        std::vector<int> numbers;
        for (const std::string& name : names) numbers.push_back(form.numberOf(name));
        orders.insert(numbers);
        values.insert(findAll(form.from("Twice3"), R"(double (\d+))").at(0)[1]);
        storyChoices.insert(findAll(form.from("Story7"), R"(A\) +(\w+))").at(0)[1]);
        matchingChoices.insert(findAll(form.test, R"(A\) +(meaning\d+))").at(0)[1]);

        // The pinned third question keeps its number, 21 + 2, on each form.
        EXPECT_EQ(form.numberOf("Twice3"), 23);
        EXPECT_EQ(findAll(form.test, R"(D\) +neither)").size(), 6U);
        // The three stories may change places among themselves but must stay neighbours: 28, 26
        // and 27 pass, with 28 - 26 = 2, while 26, 27 and 30 do not.
        const auto [first, last] = std::minmax({numbers[6], numbers[7], numbers[8]});
        EXPECT_EQ(last - first, 2);
        EXPECT_EQ(countOf(form.test, "Read the story."), 1);
    }
    EXPECT_EQ(orders.size(), 4U);
    EXPECT_EQ(values.size(), 4U);
    // Three story choices cannot give four different first ones, and a shuffle may repeat itself,
    // so two different ones are enough here.
    EXPECT_GT(storyChoices.size(), 1U);
    EXPECT_GT(matchingChoices.size(), 1U);

    // A row holds the name and then its number on forms A to D. Element 0 of the match is the
    // whole row, so form 0 is read from element 1. Form A keeps the teacher's order, hence 21 for
    // the first name, 22 for the second and so on.
    for (int index = 0; const std::string& name : names) {
        const Match row = findAll(correlation, name + R"( +(\d+) +(\d+) +(\d+) +(\d+))").at(0);
        EXPECT_EQ(forms[0].numberOf(name), 21 + index++);
        for (std::size_t form = 0; form < 4; ++form) EXPECT_EQ(std::stoi(row[form + 1]), forms[form].numberOf(name));
    }
}

TEST_P(SharedExamFormsTest, WhatIsToBeKeptIsKeptAndAQuestionThatCannotBeRedrawnShowsFormA) {
    // Two forms that keep everything still differ in the letters of their page numbers, and
    // perhaps in spacing, so both are removed before comparing.
    const auto withoutFormLetters = [](const PrintedForm& form) {
        return std::regex_replace(form.test + form.key, std::regex{R"([AB]-\d|\s)"}, "");
    };
    ASSERT_TRUE(print({.count = 2, .keepQuestionOrder = true, .keepValues = true, .keepChoiceOrder = true}).printed);
    const auto kept = readForms();
    EXPECT_EQ(withoutFormLetters(kept.at(1)), withoutFormLetters(kept.at(0)));

    // Every other draw makes two choices the same.
    const auto question = quiz.node(1)->getQuestion();
    const MString shown = question->getVariables()->valueText(R"(\v\o1\v)");
    // With 50 shown now, the fourth variable is 4 * 50 = 200 and the choices 150, 100, 200 differ.
    // For a draw of 600 the condition fails, the fourth falls back to the second, and the choices
    // 1800, 1200, 1200 hold the right answer twice.
    question->getVariables()->setCalculationText(R"(\v2(\v1 2*) \v3(\v1 3*) \v5(\v1 4*) \v4((\v1=)" + shown +
                                                 R"()?\v5:\v2))");
    // The value now shown came from 11 to 400, so no draw from this range can meet the condition
    // above.
    question->getVariables()->rewordGenerationText(R"(\v1(500,900))");
    // A locked question also keeps its value, but by wish, so it must not appear in the list of
    // those that could not be redrawn.
    quiz.node(2)->getQuestion()->setValuesLocked(true);

    const FormsResult result = print({.count = 2});

    EXPECT_THAT(result.notRegenerated, testing::ElementsAre(quiz.node(1)));
    const auto forms = readForms();
    // Form B still has an order of its own, so its key has to be right even where the values are
    // those of form A.
    expectKeyIsRight(forms.at(1));
    for (const char* name : {"Twice1", "Twice2"})
        EXPECT_EQ(findAll(forms[1].from(name), R"(double \d+)").at(0),
                  findAll(forms[0].from(name), R"(double \d+)").at(0));
}

TEST_P(SharedExamFormsTest, CancellingOnALaterFormPrintsNothingAndRestoresTheTest) {
    // Takes each call of setStepCount() as the start of a form. Cancelling is thus asked for from
    // the third call on, when earlier forms are already under way.
    struct CancelOnThirdForm : Progress {
        void setStepCount(int) override { ++forms; }
        bool isCancelled() override { return forms == 3; }
        int forms = 0;
    } progress;
    const std::string before = state();

    EXPECT_FALSE(print({.count = 4, .correlation = true}, progress).printed);

    // No file was there before, so none may be there now, not even one with the forms made before
    // the cancelling.
    EXPECT_THAT(folder.names(), testing::Not(testing::Contains("forms.pdf")));
    EXPECT_EQ(state(), before);
    // Compares a second time after reopening, so that a changed order or value would show there
    // too and not only in memory.
    quiz.reopen();
    EXPECT_EQ(state(), before);
}

/// The processes that this thread has made and that have not been waited for.
std::vector<pid_t> childrenOfThisThread() {
    // Linux lists here the children of a single thread, separated by spaces, including those that
    // have ended but have not been waited for. If the list cannot be opened, the result is empty.
    std::ifstream list{"/proc/self/task/" + std::to_string(::gettid()) + "/children"};
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;) children.push_back(child);
    return children;
}

TEST_F(ExamFormsTest, ACopyKilledPartWayFailsTheJobPlainlyAndLeavesTheEarlierFileAndNoCopyRunning) {
    os::writeFile(printer.path, asBytes("earlier"));
    // Kills one copy, at the first call that finds any. In a copy itself the list of children
    // would be empty, so the killing is left to the process that made the copies. SIGKILL cannot
    // be caught, so the copy has no chance to report its end.
    struct KillACopy : Progress {
        void setStepCount(int) override {
            if (const auto children = childrenOfThisThread(); !killed && !children.empty())
                killed = ::kill(children.back(), SIGKILL) == 0;
        }
        bool killed = false;
    } progress;
    const std::string before = state();
    user.expectAlert("A print error has occurred.");

    processes = 3;
    EXPECT_FALSE(print({.count = 6}, progress).printed);

    // Guards against a pass without a kill, for instance if the copies were already gone at each
    // call.
    EXPECT_TRUE(progress.killed);
    ASSERT_EQ(user.alerts().size(), 1U);
    EXPECT_THAT(user.alerts()[0], testing::HasSubstr("ended before finishing it"));
    EXPECT_EQ(asText(os::readFile(printer.path)), "earlier");
    // An ended copy that nobody waited for would still be listed, so this covers both running and
    // unreaped ones.
    EXPECT_THAT(childrenOfThisThread(), testing::IsEmpty());
    EXPECT_EQ(state(), before);
}

TEST_F(ExamFormsTest, AFullDiskWhileTheJoinedFileIsWrittenFailsTheJobAndLeavesTheEarlierFile) {
    os::writeFile(printer.path, asBytes("earlier"));
    user.expectAlert("A print error has occurred.");
    // Does by hand what print() does in one go, so that the disk can be made to fail between the
    // two steps.
    PrintRun run{{}};
    ASSERT_TRUE(printForms(*quiz.exam, {.count = 4, .processes = 3}, run).printed);

    // Set up only after the forms have been made, so that the failure falls into finish().
    const FailingDisk disk{fillDiskAtWrite(2)};
    EXPECT_FALSE(run.finish());

    // Shows that the run failed because of the disk and not for another reason.
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(asText(os::readFile(printer.path)), "earlier");
    const auto names = folder.names();
    // The one name is forms.pdf itself; a half-written file with a name that starts alike would
    // make it two.
    EXPECT_EQ(std::ranges::count_if(names, [](const std::string& name) { return name.starts_with("forms"); }), 1);
}

/// The page numbers in the footers, page by page.
std::vector<std::string> footerNumbers(const std::string& pdf) {
    // Takes "1" as well as "A-1". A page without a number adds nothing, so the list comes out
    // shorter than expected and the comparison fails.
    std::vector<std::string> numbers;
    for (const std::string& page : pdfPages(pdf))
        for (const Match& match : findAll(page, R"(Page (\S+))")) numbers.push_back(match[1]);
    return numbers;
}

/// "A-1" to "A-3" for pages 3 and letters "A": what the footers of each form should read.
std::vector<std::string> numbered(std::size_t pages, const std::string& letters) {
    std::vector<std::string> numbers;
    // Without letters the loop runs once over a zero character, which stands for no prefix:
    // numbered(2, "") gives 1, 2 and numbered(2, "AB") gives A-1, A-2, B-1, B-2.
    for (const char letter : letters.empty() ? std::string(1, '\0') : letters)
        for (std::size_t page = 1; page <= pages; ++page)
            numbers.push_back((letter ? std::string{letter, '-'} : "") + std::to_string(page));
    return numbers;
}

TEST_F(PrintedFormsTest, ATestPrintedOnceIsNumberedPlainlyAndEachOfSeveralFormsWithItsLetter) {
    for (int number = 1; number <= 40; ++number) add("Choice", {.text = "choose", .answers = {"*right", "wrong"}});
    // The first page has a footer of its own, so both must be set for the numbers to run without a
    // gap.
    for (const auto place : {AdornmentPlace::FirstPageFooter, AdornmentPlace::OtherPageFooter})
        setAdornmentText(*quiz.exam, place, "Page #");

    ASSERT_TRUE(print({.count = 1}).printed);
    const std::vector<std::string> once = footerNumbers(printer.path);
    ASSERT_GE(once.size(), 3U) << "a test of some pages, with its key and answer sheet";
    EXPECT_EQ(once, numbered(once.size(), ""));

    ASSERT_TRUE(print({.count = 2}).printed);
    // Each form has as many pages as the single print, starts again at 1, and numbers its key and
    // answer sheet along with its questions.
    EXPECT_EQ(footerNumbers(printer.path), numbered(once.size(), "AB"));
}

// Besides the types, each draw must keep all questions, leave the pinned third in place and differ
// from the order it started from.
TEST_F(ExamFormsTest, ScramblingKeepsTheTypeOfEveryPlaceInTheTeachersOrderAndInASortedOne) {
    quiz.add({.type = QuestionType::Essay, .text = "Alone"});
    // Stands alone behind the essay, so the last place is a single place for a multiple choice
    // question.
    quiz.add({.text = "After the essay", .answers = {"*a", "b"}});
    // Sets questions 1 and 2 apart from the rest for the sort by "D" below.
    for (int number : {1, 2}) quiz.node(number)->getQuestion()->setDifficulty(1);
    const auto nodes = quiz.node()->getChildren();
    const auto typesOf = [](const MRefArray<MNode>& order) {
        std::vector<QuestionType> types;
        for (const auto& node : order) types.push_back(node->getQuestion()->getType());
        return types;
    };

    for (const OrderMode mode : {OrderMode::UserDefined, OrderMode::ByKeys}) {
        quiz.exam->setOrderMode(mode);
        quiz.exam->setSortKeys("D");
        std::set<MNode*> firsts, lasts;
        // If the draws are about even, one of six candidates is missed in all sixty with a chance
        // of (5/6)^60, about 1 in 56,000.
        for (int draw = 0; draw < 60; ++draw) {
            const auto order = scrambledOrder(*quiz.exam);
            ASSERT_TRUE(std::ranges::is_permutation(order, nodes));
            ASSERT_FALSE(std::ranges::equal(order, nodes));
            ASSERT_EQ(order[2], nodes[2]);
            ASSERT_EQ(typesOf(order), typesOf(nodes));
            firsts.insert(order.first().get());
            lasts.insert(order.last().get());
        }
        // In the teacher's order the first place can go to Twice1, 2, 4, 5 and 6 or to the
        // question after the essay. The three stories stay together and do not fit into the two
        // places before the pinned one. When sorted, only questions 1 and 2 can come first, and
        // the last place is left to Twice4, 5 and 6 and the one after the essay.
        EXPECT_EQ(firsts.size(), mode == OrderMode::ByKeys ? 2U : 6U);
        EXPECT_EQ(lasts.size(), mode == OrderMode::ByKeys ? 4U : 6U) << "the question after the essay has any place";
    }

    // A page break on the last question still allows scrambling, while one on the fifth, in the
    // middle of the test, rules it out.
    nodes.last()->setPageBreak(true);
    EXPECT_TRUE(canScramble(*quiz.exam));
    nodes[4]->setPageBreak(true);
    EXPECT_FALSE(canScramble(*quiz.exam));
}

TEST_F(PrintedFormsTest, EveryFormHasTheSectionsOfTheTestUnderTheSameHeadingsWithItsRightKey) {
    quiz.exam->setInfoField(static_cast<int>(DisplayType::MultipleChoice), "MULTIPLE CHOICE.");
    quiz.exam->setInfoField(static_cast<int>(DisplayType::ShortAnswer), "SHORT ANSWER.");
    // In the middle, a matching group without an instruction, which cannot go behind another one.
    for (int number = 1; number <= 8; ++number) {
        // Gives the types choice, blank, choice, term, term, blank, choice, blank, and so the six
        // headings expected below, three on each side of the matching pair counting only choices
        // and blanks.
        if (number == 4 || number == 5)
            add("Term", {.type = QuestionType::Matching, .text = "define", .answers = {"*meaning"}});
        else if (number % 2 == 1)
            add("Choice", {.text = "choose", .answers = {"*right", "wrong", "worse"}});
        else
            add("Blank", {.type = QuestionType::ShortAnswer, .text = "fill in", .answers = {"word"}});
    }
    constexpr int kForms = 4;

    ASSERT_TRUE(print({.count = kForms}).printed);

    const auto forms = readForms();
    ASSERT_EQ(forms.size(), std::size_t{kForms});
    const auto headings = [](const std::string& test) {
        std::vector<std::string> found;
        for (const Match& heading : findAll(test, R"((MULTIPLE CHOICE|SHORT ANSWER)\.)")) found.push_back(heading[1]);
        return found;
    };
    EXPECT_THAT(headings(forms[0].test), testing::ElementsAre("MULTIPLE CHOICE", "SHORT ANSWER", "MULTIPLE CHOICE",
                                                              "SHORT ANSWER", "MULTIPLE CHOICE", "SHORT ANSWER"))
        << "form A is the test as the teacher made it";
    for (std::size_t form = 1; form < forms.size(); ++form) {
        SCOPED_TRACE(forms[form].test + forms[form].key);
        EXPECT_EQ(headings(forms[form].test), headings(forms[0].test));
        for (const std::string& name : names) {
            // Blanks are keyed with a word, and both terms have the same meaning, so only for the
            // choices does a letter tell right from wrong.
            if (!name.starts_with("Choice")) continue;
            EXPECT_EQ(forms[form].keyedChoice(name, forms[form].from(name)), "right") << name;
        }
    }
}

// A question without an instruction reads as standing under the instruction above it, as the mass question does under
// the one of the two before it.
TEST_F(PrintedFormsTest, EveryInstructionHeadsTheSameQuestionsOnEveryForm) {
    quiz.exam->setInfoField(static_cast<int>(DisplayType::MultipleChoice), "MULTIPLE CHOICE.");
    quiz.exam->setInfoField(static_cast<int>(DisplayType::ShortAnswer), "SHORT ANSWER.");
    const std::string noCalculator = "Work out the value without a calculator.", table = "Use the table.",
                      units = "Give the units.";
    // All the texts that can stand above a question and claim it for themselves.
    const std::vector<std::string> marks = {"MULTIPLE CHOICE.", "SHORT ANSWER.", noCalculator, table, units};
    const auto choice = [](const std::string& instruction) {
        return QuestionSpec{
            .text = "choose", .answers = {"*right", "wrong", "worse"}, .instruction = MString::fromUtf8(instruction)};
    };
    const auto blank = [](const std::string& instruction) {
        return QuestionSpec{.type = QuestionType::ShortAnswer,
                            .text = "fill in",
                            .answers = {"*word"},
                            .instruction = MString::fromUtf8(instruction)};
    };
    add("Free", choice({}));
    add("Free", choice({}));
    add("Calc", choice(noCalculator));
    add("Calc", choice(noCalculator));
    add("Mass", choice({}));
    add("Table", choice(table));
    add("Table", choice(table));
    // Blank8 has to stay before Unit9 on each form, since behind it Blank8 would read as asking
    // for units. Unit10 is the opposite case: it has no instruction and belongs under the one of
    // Unit9.
    add("Blank", blank({}));
    add("Unit", blank(units));
    add("Unit", blank({}));
    constexpr int kForms = 4;

    ASSERT_TRUE(print({.count = kForms}).printed);

    // Who stands under each heading and each instruction, up to the next of either.
    using Under = std::map<std::string, std::set<std::string>>;
    // Notes the position of each mark, then gives each question to the nearest mark before it.
    // With marks at 10 and 300, a question at 250 belongs to the first and one at 320 to the
    // second.
    const auto readUnder = [&](const std::string& test) {
        Under under;
        std::vector<std::pair<std::size_t, std::string>> placed;
        for (const std::string& mark : marks)
            for (std::size_t at = test.find(mark); at != std::string::npos; at = test.find(mark, at + 1))
                placed.emplace_back(at, mark);
        // Pairs sort by position first, which the backward search below depends on.
        std::ranges::sort(placed);
        for (const std::string& name : names) {
            const std::size_t at = test.find(name + ":");
            EXPECT_NE(at, std::string::npos) << name;
            const auto above =
                std::ranges::find_if(placed.rbegin(), placed.rend(), [&](const auto& mark) { return mark.first < at; });
            under[above == placed.rend() ? "nothing" : above->second].insert(name);
        }
        return under;
    };
    const auto forms = readForms();
    ASSERT_EQ(forms.size(), std::size_t{kForms});
    // Form A is checked against the written-out grouping first, and can then serve as the measure
    // for the other forms.
    const Under asMade = readUnder(forms[0].test);
    EXPECT_EQ(asMade, (Under{{"MULTIPLE CHOICE.", {"Free1", "Free2"}},
                             {noCalculator, {"Calc3", "Calc4", "Mass5"}},
                             {table, {"Table6", "Table7"}},
                             {"SHORT ANSWER.", {"Blank8"}},
                             {units, {"Unit9", "Unit10"}}}))
        << forms[0].test;
    std::set<std::vector<int>> orders;
    for (const PrintedForm& form : forms) {
        SCOPED_TRACE(form.test);
        EXPECT_EQ(readUnder(form.test), asMade);
        // readUnder() merges two places of the same mark into one entry, so a heading or
        // instruction printed twice would show only here.
        for (const std::string& mark : marks) EXPECT_EQ(countOf(form.test, mark), 1) << mark;
        std::vector<int> numbers;
        for (const std::string& name : names) numbers.push_back(form.numberOf(name));
        orders.insert(numbers);
    }
    // Forms that were all left in the teacher's order would pass the checks above.
    EXPECT_GT(orders.size(), 1U) << "the forms are scrambled";
}

TEST_F(PrintedFormsTest, AMatchingGroupOfDrawnValuesKeysEachQuestionToTheChoiceOfItsOwnValueOnEveryForm) {
    // The choices are written alike; only the drawn values tell them apart, or make two of them one.
    for (int number = 1; number <= 4; ++number) {
        const auto node = add("Square", {.type = QuestionType::Matching,
                                         .text = R"(\v\o1\v squared)",
                                         .answers = {R"(*\v\o2\v)"},
                                         .instruction = "Match each square."});
        makeAlgorithmic(*node, R"(\v1(2,30))", R"(\v2(\v1 \v1 *))");
    }
    constexpr int kForms = 6;

    ASSERT_TRUE(print({.count = kForms}).printed);

    const auto forms = readForms();
    ASSERT_EQ(forms.size(), std::size_t{kForms});
    std::set<std::string> squares;
    for (const PrintedForm& form : forms) {
        // The choices stand with the group, so the keyed letter is looked up from the instruction
        // on.
        const std::string block = form.test.substr(form.test.find("Match each square."));
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " in\n" + form.test + form.key);
            // The name is part of the pattern, so the number is the one in this question:
            // "Square2: 7 squared" must be keyed to 49.
            const int shown = std::stoi(findAll(form.from(name), name + R"(: (\d+) squared)").at(0)[1]);
            EXPECT_EQ(form.keyedChoice(name, block), std::to_string(shown * shown));
            squares.insert(std::to_string(shown * shown));
        }
    }
    // Four questions give at most four squares on one form, so a fifth proves that the forms do
    // not all share one draw.
    EXPECT_GT(squares.size(), 4U) << "the forms have values of their own";
}

/// By the heading of each run of a type, counted from the top, and the number under it: the first word after it.
std::map<std::pair<std::string, int>, std::string> wordsByHeadingAndNumber(const std::string& part) {
    // A heading is a line that starts with capitals and a full stop, and an entry is a line such
    // as "3) Choice5: choose", read as 3 and "Choice5:".
    static const std::regex heading{R"(^([A-Z][A-Z/ ]+)\.)"}, numbered{R"(^ *(\d+)\) +(\S+))"};
    std::map<std::pair<std::string, int>, std::string> words;
    std::istringstream lines{part};
    std::string run;
    std::smatch found;
    for (std::string line; std::getline(lines, line);) {
        // The count of entries so far makes a heading that returns a new run: "0 MULTIPLE CHOICE",
        // "1 SHORT ANSWER", "2 MULTIPLE CHOICE". A place in the test therefore matches one in the
        // key only if the same number of entries stands above both.
        if (std::regex_search(line, found, heading))
            run = std::to_string(words.size()) + " " + found[1].str();
        else if (std::regex_search(line, found, numbered))
            words.emplace(std::pair{run, std::stoi(found[1])}, found[2]);
    }
    return words;
}

TEST_F(PrintedFormsTest, AKeyWhoseNumbersRestartWithEachTypeHeadsEachRunAsItsTestDoes) {
    for (int number = 1; number <= 6; ++number) {
        if (number >= 5)
            add("Term", {.type = QuestionType::Matching, .text = "define", .answers = {"*meaning" + MString{number}}});
        else if (number % 2 == 1)
            add("Choice", {.text = "choose", .answers = {"*right", "wrong", "worse"}});
        else
            add("Blank", {.type = QuestionType::ShortAnswer, .text = "fill in", .answers = {"*word"}});
    }
    auto display = quiz.exam->getDisplayOptions();
    // A number now occurs once in each run, so numberOf() and keyedChoice() cannot find the answer
    // here, and heading and number are used together.
    display.renumber = true;
    quiz.exam->setDisplayOptions(display);

    ASSERT_TRUE(print({.count = 3}).printed);

    for (const PrintedForm& form : readForms()) {
        SCOPED_TRACE(form.test + form.key);
        const auto questions = wordsByHeadingAndNumber(form.test);
        const auto answers = wordsByHeadingAndNumber(form.key);
        // One answer for each question; an entry lost or read twice under one place would change
        // the count.
        ASSERT_EQ(answers.size(), names.size());
        for (const auto& [place, word] : questions) {
            const std::string name = word.substr(0, word.find(':'));
            // A key with other runs than its test has no entry at this place, and "none" then
            // fails the checks below.
            const std::string answer = answers.contains(place) ? answers.at(place) : "none";
            if (name.starts_with("Blank")) {
                EXPECT_EQ(answer, "word") << name;
                continue;
            }
            const bool matching = name.starts_with("Term");
            // The terms share the list under their heading, while a choice question has its own
            // choices after it.
            const std::string choices = matching ? form.test.substr(form.test.find("MATCHING.")) : form.from(name);
            const auto keyed = findAll(choices, "\\b" + answer + R"(\) +(\w+))");
            ASSERT_FALSE(keyed.empty()) << name << " keyed " << answer;
            EXPECT_EQ(keyed[0][1], matching ? "meaning" + name.substr(4) : "right") << name;
        }
    }
}

TEST_F(PrintedFormsTest, FloorsCeilingsRoundingsAndRemaindersOfDrawnWholeNumbersAreKeyedRightOnEveryForm) {
    // The expected value is computed from the drawn number as printed. For whole numbers the first
    // three operations give the number back, and the remainder takes the sign of the drawn number,
    // as fmod does: -7 gives -3.
    const struct {
        const char* name;
        const char* calculation;
        double (*expected)(double);
    } operations[] = {
        {"Floor", R"(\v2(\v1 z))", [](double drawn) { return std::floor(drawn); }},
        {"Ceiling", R"(\v2(\v1 i z i))", [](double drawn) { return std::ceil(drawn); }},
        {"Rounded", R"(\v2(\v1 0 d))", [](double drawn) { return std::round(drawn); }},
        {"Remainder", R"(\v2(\v1 4 m))", [](double drawn) { return std::fmod(drawn, 4); }},
    };
    for (const auto& operation : operations) {
        const auto node =
            add(operation.name, {.text = R"(of \v\o1\v)", .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", R"(\v\o4\v)"}});
        // The wrong choices lie 40 and 80 above the right one, so the three can never coincide.
        // For the remainder of -7 they read 37, -3 and 77.
        makeAlgorithmic(*node, R"(\v1(-15,15))", MString{operation.calculation} + R"( \v3(\v2 40 +) \v4(\v2 80 +))");
    }
    constexpr int kForms = 16;

    ASSERT_TRUE(print({.count = kForms}).printed);

    const auto forms = readForms();
    ASSERT_EQ(forms.size(), std::size_t{kForms});
    const auto number = [](std::string text) {
        // The forms may print the minus sign U+2212, three bytes in UTF-8, which std::stoi does
        // not understand.
        return std::stoi(std::regex_replace(text, std::regex{"\xE2\x88\x92"}, "-"));
    };
    const std::string signedNumber = "((?:\xE2\x88\x92|-)?\\d+)";
    for (const PrintedForm& form : forms) {
        for (int index = 0; const auto& operation : operations) {
            const std::string& name = names[index++];
            SCOPED_TRACE(name + " in\n" + form.test + form.key);
            const std::string question = form.from(name);
            const int drawn = number(findAll(question, "of " + signedNumber).at(0)[1]);
            // keyedChoice() takes only word characters and would miss a choice that starts with a
            // minus sign, so the letter and the choice are looked up here.
            const std::string letter =
                findAll(form.key, "\\b" + std::to_string(form.numberOf(name)) + R"(\) +([A-Z]))").at(0)[1];
            // fmod(-8, 4) is minus zero, which compares equal to the printed 0.
            EXPECT_EQ(number(findAll(question, "\\b" + letter + R"(\) +)" + signedNumber).at(0)[1]),
                      operation.expected(drawn));
        }
    }
}

/// A number as a form prints it, with a minus sign, a dollar or thousands separators.
double printedNumber(std::string text) {
    text = std::regex_replace(text, std::regex{"\xE2\x88\x92"}, "-");
    // std::stod would stop at a comma and read "1,234" as 1, and it cannot start at a dollar sign.
    return std::stod(std::regex_replace(text, std::regex{"[$,]"}, ""));
}

/// As a form should print a value: a minus sign, and no decimals that are all zero.
std::string printedValue(double value) {
    std::ostringstream text;
    // A stream writes up to six significant digits and drops zeros at the end, so 2.50 becomes 2.5
    // and 3.0 becomes 3. The sign is left off here because it is printed as U+2212; zero gets
    // none.
    text << std::abs(value);
    return (value < 0 ? "\xE2\x88\x92" : "") + text.str();
}

TEST_F(PrintedFormsTest, ShortAnswersAreKeyedWithTheFormattedValuesThatTheirQuestionsGiveOnEveryForm) {
    // May take a comma that belongs to the sentence, as in "costs $3.45, so", which
    // printedNumber() removes again.
    const std::string number = "((?:\xE2\x88\x92)?\\$?[\\d,.]+)";
    using Numbers = std::vector<double>;
    const struct {
        const char *name, *text, *answer, *generation, *calculation;
        std::string (*expected)(const Numbers&);
    } questions[] = {
        {"Cost", R"(one costs \v\o1:$\v, so \v\o2\v cost)", R"(*\v\o3:$\v)", R"(\v1(1,20):2 \v2(2,9))",
         R"(\v3(\v1 \v2 *):2)",
         [](const Numbers& shown) {
             char text[32];
             // Rounds half a cent up and keeps two decimals: $3.45 times 4 is keyed as "$13.80".
             // The largest result, 20 times 9, is "$180.00" and fits the buffer easily.
             std::snprintf(text, sizeof text, "$%.2f", std::floor(shown[0] * shown[1] * 100 + 0.5) / 100);
             return std::string{text};
         }},
        {"Figures", R"(\v\o1\v over \v\o2\v to three figures)", R"(*\v\o3\v)", R"(\v1(1000,9999) \v2(3,7))",
         R"(\v3(\v1 \v2 / 3 Z))",
         [](const Numbers& shown) {
             const double quotient = shown[0] / shown[1];
             // The place of the third figure. For 8000 / 3 = 2666.67 the logarithm rounds down to
             // 3, the place is 10, and the key must read 2670; for 5000 / 7 = 714.29 the place is
             // 1 and the key 714.
             const double place = std::pow(10, std::floor(std::log10(quotient)) - 2);
             return printedValue(std::floor(quotient / place + 0.5) * place);
         }},
        {"Mean", R"(of \v\o1\v and \v\o2\v and \v\o3\v and \v\o4\v)", R"(*\v\o5\v)",
         R"(\v1(-9,9) \v2(-9,9) \v3(-9,9) \v4(-9,9))", R"(\v5(@1(\v1,\v4)))",
         [](const Numbers& shown) { return printedValue((shown[0] + shown[1] + shown[2] + shown[3]) / 4); }},
        {"Unknown", R"(x + \v\o1\v is \v\o2\v)", R"(*\v\o3\v)", R"(\v1(-20,20) \v2(-20,20))", R"(\v3(\v2 \v1 -))",
         [](const Numbers& shown) { return printedValue(shown[1] - shown[0]); }},
    };
    for (const auto& question : questions) {
        const auto node = add(question.name, {.type = QuestionType::ShortAnswer,
                                              .text = MString::fromUtf8(question.text),
                                              .answers = {MString::fromUtf8(question.answer)}});
        makeAlgorithmic(*node, MString::fromUtf8(question.generation), MString::fromUtf8(question.calculation));
    }
    constexpr int kForms = 8;

    ASSERT_TRUE(print({.count = kForms}).printed);

    std::set<std::string> keys;
    for (const PrintedForm& form : readForms()) {
        for (int index = 0; const auto& question : questions) {
            const std::string& name = names[index++];
            SCOPED_TRACE(name + " in\n" + form.test + form.key);
            std::string shown = form.from(name);
            // Only the first line belongs to the question, so numbers of the questions below it
            // are kept out.
            shown = shown.substr(0, shown.find('\n'));
            // The second term of the equation is the first number shown, with the sign in front of it.
            shown = std::regex_replace(shown, std::regex{"x \xE2\x88\x92 "}, "x \xE2\x88\x92");
            Numbers numbers;
            // Starts at the colon, since the digit in a name such as "Unknown4" would count as a
            // value. "x − 5 is 12" gives -5 and 12, so the key must be 12 - (-5) = 17.
            for (const Match& match : findAll(shown.substr(shown.find(':')), number))
                numbers.push_back(printedNumber(match[1]));
            const std::string keyed =
                findAll(form.key, "\\b" + std::to_string(form.numberOf(name)) + R"(\) +(\S+))").at(0)[1];
            EXPECT_EQ(keyed, question.expected(numbers));
            keys.insert(keyed);
        }
    }
    // A form has four keys, so more than sixteen different ones need at least five forms that do
    // not merely repeat each other.
    EXPECT_GT(keys.size(), std::size(questions) * 4) << "the forms have values of their own";
}

} // namespace
} // namespace quillet::test
