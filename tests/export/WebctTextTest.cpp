/*
 * Runs whole exam exports through the WebCT text writer and checks the question blocks, the log
 * and what a reader makes of the text. The fixture builds a seven-question exam; exportText
 * exports it, keeps the log for the test and returns the text from the zip, which blocksOf then
 * cuts into blocks. A test that needs other content changes the exam first, because an export
 * takes the exam as it stands at that moment. The padding of numbers in names is checked apart,
 * without an exam.
 */
#include "export/learning/WebctTextWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/fields/QuestionFields.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// The lines of each question block, by the number its first line names.
std::vector<std::vector<std::string>> blocksOf(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    std::string unified = text;
    // Carriage returns count as line ends too. A CR LF pair then gives an extra empty line, which
    // the loop drops.
    std::ranges::replace(unified, '\r', '\n');
    std::istringstream lines{unified};
    for (std::string line; std::getline(lines, line);) {
        // Text before the first start line is dropped, and text after an end line stays with the
        // block before it. A check that back() is the end line therefore also shows that only
        // empty lines follow it.
        if (line.starts_with("# Start of question:")) blocks.emplace_back();
        if (!blocks.empty() && !line.empty()) blocks.back().push_back(line);
    }
    return blocks;
}

class WebctTextTest : public ModelFixture {
protected:
    WebctTextTest() {
        registerWebctTextWriter();
        using enum QuestionType;
        // A leading asterisk marks a right answer. The tests rely on these positions: the three
        // matching questions are numbers 4 to 6 and come out as one block, so seven questions give
        // five blocks, and the essay is question 7 but blocks[4].
        quiz.addAll({
            {.type = MultipleChoice,
             .text = MString::fromUtf8("R&D <b> \u00e9 \u03c0"),
             .answers = {"*1", "2", "*3", "4", "*5"},
             .feedback = {"Odd", "", "", "", ""}},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false, .explanation = "Zero is neither"},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"},
            {.type = Matching, .text = "A prime", .answers = {"*7"}, .instruction = "Match"},
            {.type = Essay, .text = "Explain.", .answers = {"*Because it has one divisor only, not two."}},
        });
    }

    // Empty until exportText runs, then replaced by each further export, so it must be read before
    // the next one.
    std::string log;

    // Exports to the same Quiz.zip on each call. The version goes into the variant setting, and
    // the category stays empty unless a test gives one.
    std::string exportText(int version, const MString& category = {}) {
        CExamExportCommand command{*quiz.exam, nullptr};
        ExportSettings& settings = command.getSettings();
        settings.textKind = ExportTextKind::Html;
        settings.format = ExportFormat::WebCT;
        settings.variant = version;
        // Characters outside ASCII come out as numeric references, such as &#233; for U+00E9,
        // which the expected texts below rely on.
        settings.charMode = ExportCharMode::References;
        settings.baseName = "unit";
        settings.imagesFolder = "imagefiles";
        settings.category = category;
        const auto writer = makeQuestionWriter(settings);
        EXPECT_NE(writer, nullptr);
        LayoutHost host{*quiz.exam};
        const ExportScope scope;
        // The scope takes the same character mode as the settings and stays open until the return,
        // so it covers the whole package write.
        scope->exportCharMode = settings.charMode;
        EXPECT_TRUE(writeExamPackage(command, *writer, host, pathOf("Quiz.zip"), noProgress()));
        // The command and its log end with this call, so the text is copied out for the test.
        log = command.getLog().getText().toUtf8();
        // With -p, unzip sends the entry to standard output and leaves no file behind. The folder
        // inside the archive is the base name set above.
        return outputOf("unzip", {"-p", folder / "Quiz.zip", "unit/Quiz.txt"});
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(WebctTextTest, AMatchingGroupIsOneBlockAndLaterBlocksKeepTheNumbersOfThePrintedTest) {
    const auto blocks = blocksOf(exportText(3));
    ASSERT_EQ(blocks.size(), 5U);
    // Index 3 holds questions 4 to 6 and bears the number 4. The next block jumps to 7 instead of
    // continuing with 5.
    for (const auto& [index, number] : {std::pair{0, "001"}, {3, "004"}, {4, "007"}}) {
        EXPECT_EQ(blocks[index].front(), std::string{"# Start of question:Question "} + number);
        EXPECT_EQ(blocks[index].back(), std::string{"# End of question:Question "} + number);
    }
    // The pairs are numbered inside the block from 1, so question 4 gives L1 and R1, and question
    // 6 gives L3 and R3. IsSupersetOf ignores order and extra lines.
    EXPECT_THAT(blocks[3], testing::IsSupersetOf({":TYPE:M:short:short:E:0", ":L1", "A square", ":R1", "49", ":L3",
                                                  "A prime", ":R3", "7", ":CAT:Ch 00 Instr Test Items"}));
    for (const auto& block : blocks) EXPECT_THAT(block, Not(testing::Contains(HasSubstr("ALERT...."))));
    // Empty lines are not kept, so index 1 is the first line with content after the start line.
    EXPECT_EQ(blocks[4][1], ":TYPE:P") << "the essay keeps number 7";
    for (const char* member : {"5", "6"})
        EXPECT_THAT(log, HasSubstr(std::string{member} + "\t\tWarning\tLeft out as an item of its own: the one "
                                                         "matching item of question 4 holds this pair."));
}

TEST_F(WebctTextTest, EachTypeGetsItsWeightsAnswersAndFeedback) {
    const auto blocks = blocksOf(exportText(4));
    ASSERT_EQ(blocks.size(), 5U);
    // Three right answers share 100: the first two get 33.333 each and the last takes the
    // remaining 33.334. Wrong answers get 0.
    EXPECT_THAT(blocks[0], testing::IsSupersetOf({":TYPE:MC:N:0:A", ":QUESTION:H", "R&amp;D &lt;b&gt; &#233; &#960;",
                                                  ":LAYOUT:horizontal", ":ANSWERORDER:randomized", ":INDICES:letters",
                                                  ":ANSWER1:33.333:H", "1", ":REASON1:H", "Odd", ":ANSWER2:0:H",
                                                  ":ANSWER3:33.333:H", ":ANSWER5:33.334:H"}))
        << "the weights of the right answers sum to 100";
    // A true/false question is written as a choice between True and False. This one is false, so
    // the 100 stands at the second answer.
    EXPECT_THAT(blocks[1], testing::IsSupersetOf({":TYPE:MC:1:0:A", ":ANSWER1:0:H", "True", ":REASON1:H",
                                                  "Zero is neither", ":ANSWER2:100:H", "False", ":REASON2:H"}));
    EXPECT_THAT(blocks[2], testing::IsSupersetOf({":TYPE:S", ":ANSWERS:1", ":ANSWER1:2:100:0:20:0"}));
    EXPECT_THAT(blocks[2], Not(testing::Contains(HasSubstr(":FEEDBACK"))));
    EXPECT_THAT(blocks[4], testing::IsSupersetOf({":TYPE:P", ":QUESTION:H:60:5", ":ANSWER:H"}))
        << "an answer longer than a short answer may be is an essay";
    // A superset match cannot show that a line is absent, so unwanted lines need a check of their
    // own.
    for (const auto& block : blocks) EXPECT_THAT(block, Not(testing::Contains(HasSubstr(":SECTION:"))));
}

TEST_F(WebctTextTest, ChoicesThatThePrintedTestLaysInARowAreHorizontal) {
    quiz.add({.text = "Which sentence is true?",
              .answers = {"*Every square is a rectangle of four equal sides.",
                          "Every rectangle is a square of four equal sides."}});
    const auto blocks = blocksOf(exportText(4));
    // The added question is number 8, but two matching members have no block of their own, so it
    // is the sixth block.
    ASSERT_EQ(blocks.size(), 6U);
    EXPECT_THAT(blocks[0], testing::Contains(":LAYOUT:horizontal")) << "five digits stand in one row";
    EXPECT_THAT(blocks[5], testing::Contains(":LAYOUT:vertical")) << "two sentences stand one above another";

    DisplayOptions options = quiz.exam->getDisplayOptions();
    options.singleColumnChoices = true;
    // The options were copied, so the change reaches the exam only when they are set again.
    // Question 1, horizontal a moment ago, must then turn vertical.
    quiz.exam->setDisplayOptions(options);
    EXPECT_THAT(blocksOf(exportText(4))[0], testing::Contains(":LAYOUT:vertical")) << "the test prints one column";
}

TEST_F(WebctTextTest, NumberedChoicesOfThePrintedTestAreNumberedIndices) {
    DisplayOptions options = quiz.exam->getDisplayOptions();
    options.mcAnswerStyle = 5;
    quiz.exam->setDisplayOptions(options);
    const auto blocks = blocksOf(exportText(4));
    ASSERT_FALSE(blocks.empty());
    // The same question gives letters when the display options are left alone.
    EXPECT_THAT(blocks[0], testing::Contains(":INDICES:numbers"));
    // The field resolver must agree with the writer about the label style. Nodes count from 1, so
    // this is the first question.
    EXPECT_EQ(resolveQuestionField(quiz.node(1).get(), "question.answer[1].label_type"), "arabic");
}

TEST_F(WebctTextTest, AShortAnswerWhoseKeyIsAPictureIsAnEssayThatTheLogNames) {
    const auto graphic = quiz.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{8, 8}, gfx::kBlackPixel}, {72, 72});
    insertGraphicReference(*quiz.node(3)->getQuestion()->getAnswer(1)->getText(), *graphic, GraphicPlacement::Inline);
    const auto blocks = blocksOf(exportText(3));
    // The essay takes the place of the short answer, so the count stays at five and question 3 is
    // still blocks[2].
    ASSERT_EQ(blocks.size(), 5U) << "the export goes on";
    EXPECT_THAT(blocks[2], testing::IsSupersetOf({":TYPE:P", ":QUESTION:H:60:5", "Name the even prime.", ":ANSWER:H"}));
    EXPECT_THAT(blocks[2], Not(testing::Contains(HasSubstr("ALERT...."))));
    // Two entries are expected for question 3: an error for the key that cannot be typed, and a
    // warning for the change of type.
    EXPECT_THAT(log, HasSubstr("3\t\tError\tAnswer contains information that cannot be entered or evaluated"));
    EXPECT_THAT(log, HasSubstr("3\t\tWarning\tWritten as an essay"));
}

TEST_F(WebctTextTest, AChoiceOfNoRightAnswerIsAnEssayThatListsItsChoices) {
    // Neither answer has an asterisk, so there is no right answer to give a weight to.
    quiz.add({.text = "Which is the largest prime?", .answers = {"7", "11"}});
    const auto blocks = blocksOf(exportText(4));
    ASSERT_EQ(blocks.size(), 6U);
    // The choices become lettered paragraphs at the end of the question text, so the person
    // marking still sees them.
    EXPECT_THAT(blocks[5], testing::IsSupersetOf(
                               {":TYPE:P", ":QUESTION:H:60:5", "Which is the largest prime?<p>A. 7</p><p>B. 11</p>"}));
    EXPECT_THAT(blocks[5], Not(testing::Contains(HasSubstr(":ANSWER")))) << "no weights that sum to nothing";
    EXPECT_THAT(log, HasSubstr("8\t\tWarning\tNone of its choices is marked right: written as an essay that lists "
                               "its choices, which is marked by hand"));
}

// The reader takes every line as Windows-1252 and a pair's lines as HTML: a pair carries every character as a
// reference, its markup as text, and a letter with a combining mark as the one character it composes. Only a text
// that is not HTML names what it cannot hold, each character whole: a flag, and a mark with the letter under it.
TEST_F(WebctTextTest, MatchingPairsCarryEveryCharacterAndOnlyWhatCannotBeCarriedIsNamed) {
    struct Pair {
        const char* premise;
        const char* match;
        const char* shown; ///< What the reader shows of the premise.
    };
    // Only the second row reads back changed: n with a combining tilde, U+0303, returns as the
    // single character U+00F1. The last row must return its markup as plain characters and not end
    // or alter the field around it.
    const Pair pairs[] = {
        {"premise \u015d\u0151 \u0627\u0644\u0639\u0631\u0628\u064a\u0629", "\u6b63\u65b9\u4f53",
         "premise \u015d\u0151 \u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
        {"a\u00f1o n\u0303 \U0001F469\u200D\U0001F52C \U0001F1EB\U0001F1F7", "\u03c0 > 3",
         "a\u00f1o \u00f1 \U0001F469\u200D\U0001F52C \U0001F1EB\U0001F1F7"},
        {"</textarea> <img src=\"x.gif\"> & co", "x < y", "</textarea> <img src=\"x.gif\"> & co"},
    };
    for (int member = 0; member < 3; ++member) {
        // Members 0 to 2 are questions 4 to 6, the matching group of the fixture.
        const auto question = quiz.node(4 + member)->getQuestion();
        question->getText()->setPlainText(MString::fromUtf8(pairs[member].premise));
        question->getAnswer(1)->getText()->setPlainText(MString::fromUtf8(pairs[member].match));
    }
    // The category is the text that is not HTML. It holds the flag twice and a q with a tilde, a
    // pair that has no composed form.
    const std::string text = exportText(4, MString::fromUtf8("Unit \U0001F1EB\U0001F1F7 q\u0303 \U0001F1EB\U0001F1F7"));
    const std::vector<ReadItem> items = readWebct(text);
    ASSERT_EQ(items.size(), 5U);
    // Pairs are compared as a map from premise to match, so their order in the file does not
    // matter.
    std::map<std::string, std::string> expected;
    for (const Pair& pair : pairs) expected[pair.shown] = pair.match;
    EXPECT_EQ(items[3].pairs, expected);
    EXPECT_THAT(text, HasSubstr("R&amp;D &lt;b&gt; &#233; &#960;\r"));
    EXPECT_THAT(log, Not(HasSubstr("4\t\tAlert\tWebCT question text cannot hold")));
    // The flag occurs twice in the category but is listed once, with both of its code points
    // together.
    EXPECT_THAT(log, HasSubstr("1\t\tAlert\tWebCT question text cannot hold these characters of a text that is not "
                               "HTML, which are written as \"?\": \"\U0001F1EB\U0001F1F7q\u0303\"."));
    EXPECT_EQ(text.find("\xef\xbb\xbf"), std::string::npos) << "no byte-order mark";
}

TEST(WebctNumbersTest, RunsOfDigitsArePaddedToTwoInsideAndThreeAtTheEnd) {
    struct Case {
        const char* text;
        const char* padded;
    };
    // In Ch1 Q5 the 1 lies inside and becomes 01, while the 5 ends the text and becomes 005. A run
    // that is long enough already, such as 1234, is neither padded nor cut, and a text without
    // digits stays as it is.
    for (const Case& each : {Case{"Ch1 Q5", "Ch01 Q005"}, Case{"Ch 12 Q 7", "Ch 12 Q 007"}, Case{"Essay", "Essay"},
                             Case{"Q1234", "Q1234"}, Case{"7.3-12", "07.03-012"}})
        EXPECT_EQ(padWebctNumbers(each.text).toUtf8(), each.padded) << each.text;
}

} // namespace
} // namespace quillet::test
