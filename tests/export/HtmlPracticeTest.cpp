/*
 * Exports practice tests as HTML folders and checks the script data, the index rows, what a
 * stopped or failed export leaves on disk, and how the finished page behaves. The browser tests
 * first export a quiz, then hand the page a script that clicks answers and records what it saw in
 * data- attributes; the resulting DOM text is searched for them. Those parts are skipped where
 * Chromium is not installed, while the checks before the skip still run. HtmlQuestionData is also
 * tested directly, without a page.
 */
#include "export/html/HtmlTestFolder.h"

#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/AlertCount.h"
#include "support/Algorithmic.h"
#include "support/Browser.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "util/files/AppFolders.h"

#include <gmock/gmock.h>

#include <QStandardPaths>

#include <regex>

namespace quillet::test {
namespace {

using testing::HasSubstr;

class HtmlPracticeTest : public ModelFixture {
protected:
    // The browser script addresses questions by position, so the order and number of questions
    // built here matter: a matching spec becomes three questions, and the picture question added
    // last is number 11. A change to everyQuestionType() shifts those positions.
    HtmlPracticeTest() {
        for (QuestionSpec spec : everyQuestionType()) {
            // This explanation lets the first browser test see that a statement shows one picture
            // before the answers are checked, and not its explanation as well.
            if (spec.type == QuestionType::TrueFalse) spec.explanation = "It has four right angles.";
            if (spec.type != QuestionType::Matching) {
                quiz.add(spec);
                continue;
            }
            // Three matching questions in a row form one list, with 49, 64 and 81 as the matches.
            for (const int root : {7, 8, 9})
                quiz.add(
                    {.type = spec.type, .text = "Square of " + MString{root}, .answers = {"*" + MString{root * root}}});
        }
        // The text starts empty because the markup and the inline picture are put into it below.
        // The right choice is the second, which is why the browser script picks value 2 for
        // question 11.
        const auto node =
            quiz.add({.text = "", .answers = {"half", "*three quarters"}, .explanation = "Three of four."});
        const auto text = node->getQuestion()->getText();
        setMarkup(*text, uR"(What is \f\o3\x4\x\f of this? )");
        GraphicRef graphic{quiz.document->getResourceManager(), {}};
        graphic.setImageData(gfx::writeImage(gfx::Image{{80, 40}, gfx::makePixel(0, 90, 200)}, gfx::ImageEncoding::Png),
                             {72, 72});
        insertInlineReference(*FormattedTextAccess{text}, graphic.getName());
        quiz.exam->setOptionLetters("BE");
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

// Returns the value of an attribute in the first tag with the given id, or an empty string when
// the tag or the attribute is not there. The id and name go into the patterns as they stand, so
// they must hold no regex signs, and a ">" inside an attribute value would end the tag early.
std::string attribute(const std::string& dom, const std::string& id, const std::string& name) {
    const std::smatch none;
    std::smatch match;
    const std::regex tag{"<[^>]*id=\"" + id + "\"[^>]*>"};
    if (!std::regex_search(dom, match, tag)) return {};
    // The second search leaves its match pointing into this string, so it has to be a named copy
    // that lives until the value is taken out.
    const std::string element = match.str();
    const std::regex value{name + "=\"([^\"]*)\""};
    return std::regex_search(element, match, value) ? match[1].str() : std::string{};
}

/// A script that takes `steps` once the page has built its questions.
std::string onceReady(const std::string& steps) {
    // The page builds its questions by script, so the steps cannot run at once: drive() looks
    // again every 50 milliseconds until the body's data-ready is "1". The steps land inside that
    // function, so their variables stay local to it.
    return "function drive() {\n"
           "    if (document.body.getAttribute(\"data-ready\") !== \"1\") return setTimeout(drive, 50);\n" +
           steps + "}\ndrive();\n";
}

TEST_F(HtmlPracticeTest, TheIndexListsTheTestAndItsPageScoresTheAnswersInABrowser) {
    // Lays down the exams folder and its index first, since a row can be added only to an index
    // that holds the newtest marker.
    ASSERT_TRUE(initHtmlExamsFolder());
    const MString exams = getHtmlExportPath();
    ASSERT_TRUE(writeHtmlPracticeTest(*quiz.exam, exams, "My Quiz", htmlTestFolderName("My Quiz"), noProgress()));

    // The new row goes in right before the marker, which stays in place for the next test. The
    // link's script reads the folder from an attribute instead of having the name spelled inside
    // the code.
    const Bytes index = os::readFile(getHtmlExportPath("index.htm").toUtf8());
    EXPECT_THAT(std::string(index.begin(), index.end()),
                HasSubstr("<a href=\"my_quiz/index.htm\" data-folder=\"my_quiz\" onclick=\"takeTest(this.getAttribute("
                          "'data-folder'), this.getAttribute('data-folder')); return false;\">My Quiz</a></td></tr>\r"
                          "<!-- newtest -->"));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    // Right, skipped, wrong, right, wrong, right, right: five of seven.
    const std::string script = R"(
        function pick(position, value) {
            document.querySelector("input[name=q" + position + "][value='" + value + "']").click();
        }
        function drive() {
            if (document.body.getAttribute("data-ready") !== "1") return setTimeout(drive, 50);
            var statement = document.querySelectorAll("#question7 img").length;
            document.body.setAttribute("data-statement-pictures", String(statement));
            pick(1, 3); pick(4, 1); pick(5, 3); pick(6, 3); pick(7, 0); pick(8, 2); pick(11, 2);
            document.getElementById("check").click();
            // Each picture file once: a later question of a matching list shows its item again.
            var shown = {};
            document.querySelectorAll("img").forEach(function (img) { if (img.naturalWidth > 0) shown[img.src] = 1; });
            document.body.setAttribute("data-pictures", String(Object.keys(shown).length));
            var last = document.querySelectorAll("#question11 label.choice img").length;
            document.body.setAttribute("data-last-choices", String(last));
        }
        drive();
    )";
    const std::string dom = pageAfterScript(getHtmlExportPath("my_quiz/index.htm").toUtf8(), script);
    ASSERT_FALSE(dom.empty());
    // The quiz has eleven questions but seven are scored; written answers such as an essay's do
    // not count toward data-scored.
    EXPECT_EQ(attribute(dom, "score", "data-right"), "5") << dom;
    EXPECT_EQ(attribute(dom, "score", "data-scored"), "7");
    // The page counted the distinct pictures that really loaded, after the check had brought up
    // the explanations. Equality with the number of files means that no written picture goes
    // unshown and no other picture stands in for one.
    const int pictures = static_cast<int>(os::listFolder(getHtmlExportPath("my_quiz/questions").toUtf8()).size());
    EXPECT_GE(pictures, 20);
    EXPECT_THAT(dom, HasSubstr("data-pictures=\"" + std::to_string(pictures) + "\""));
    // The explanation of the last question shows once the answers are checked, its choices still beside their letters.
    EXPECT_THAT(dom, HasSubstr("alt=\"Explanation\""));
    EXPECT_THAT(dom, HasSubstr("data-last-choices=\"2\""));
    // Before then the statement shows only itself, not its explanation too.
    EXPECT_THAT(dom, HasSubstr("data-statement-pictures=\"1\""));
    EXPECT_THAT(dom, HasSubstr("<h1 id=\"title\">" + quiz.exam->getTitle().toUtf8() + "</h1>")) << "not the folder";
}

/// Asks to stop once the pictures of some questions are written.
class CancellingProgress final : public Progress {
public:
    void step() override { ++steps_; }
    // Stays true from the third step on, so the export is stopped after it has begun its work but
    // before it is done.
    bool isCancelled() override { return steps_ >= 3; }

private:
    int steps_ = 0;
};

// Exports once, changes the quiz, then cancels a second export to the same folder. The data and
// the number of pictures must be those of the first run.
TEST_F(HtmlPracticeTest, AnExportThatStopsHalfwayLeavesTheEarlierOneWholeAndNothingBeside) {
    const MString exams = pathOf("exams");
    os::createFolders(exams.toUtf8());
    ASSERT_TRUE(writeHtmlPracticeTest(*quiz.exam, exams, "My Quiz", "my_quiz", noProgress()));
    const std::string data = exams.toUtf8() + "/my_quiz/data.js";
    const Bytes before = os::readFile(data);
    const auto pictures = os::listFolder(exams.toUtf8() + "/my_quiz/questions").size();

    // Without a change to the quiz, a second export that wrongly went through could leave the same
    // data and pass unnoticed.
    quiz.add({.text = "One more", .answers = {"*yes", "no"}});
    CancellingProgress cancelling;
    EXPECT_FALSE(writeHtmlPracticeTest(*quiz.exam, exams, "My Quiz", "my_quiz", cancelling));
    EXPECT_EQ(os::readFile(data), before);
    EXPECT_EQ(os::listFolder(exams.toUtf8() + "/my_quiz/questions").size(), pictures);
    // One entry means that the stopped export left no half-built folder behind. This folder was
    // given no index, and the export neither needs one nor makes one.
    const auto beside = os::listFolder(exams.toUtf8());
    ASSERT_EQ(beside.size(), 1U);
    EXPECT_EQ(beside.front().name, "my_quiz");

    // The same export now goes through and replaces the earlier folder under its name. The changed
    // data proves that the comparison above could tell the two runs apart.
    ASSERT_TRUE(writeHtmlPracticeTest(*quiz.exam, exams, "My Quiz", "my_quiz", noProgress()));
    EXPECT_NE(os::readFile(data), before);
    EXPECT_EQ(os::listFolder(exams.toUtf8()).size(), 1U);
}

TEST_F(HtmlPracticeTest, AnExportThatFailsAtAnyWriteSaysSo) {
    TestExam small{pathOf("Small.tst")};
    small.add({.text = "Two and two?", .answers = {"*four", "five"}});
    const MString exams = pathOf("exams");
    os::createFolders(exams.toUtf8());
    // Fails the first write, then the second, and so on, until n is greater than the number of
    // writes the export makes; then nothing fails, the export must succeed and the loop ends.
    for (int n = 1;; ++n) {
        // Both objects are made anew in each round, so the alerts of one round do not count in the
        // next and the failing write is counted from the start again.
        const AlertCount alerts;
        const FailingDisk disk{failWrite(n)};
        const bool written = writeHtmlPracticeTest(*small.exam, exams, "Small", "Small", noProgress());
        if (!disk.failed()) {
            EXPECT_TRUE(written);
            break;
        }
        // A refused write does not by itself have to fail the export, but an export that returns
        // false must have shown exactly one alert.
        if (!written) {
            EXPECT_EQ(alerts.shown, 1) << "write " << n;
        }
    }
}

// The folder wanted for the test has the same name as the index file. The export must refuse with
// one alert, and the index must keep its exact bytes, so not even a row for the test may be added.
TEST_F(HtmlPracticeTest, ATestNamedAsAFileIsRefusedAndTheFileKept) {
    const MString exams = pathOf("exams");
    const std::string index = exams.toUtf8() + "/index.htm";
    os::createFolders(exams.toUtf8());
    os::writeFile(index, asBytes("<!-- newtest -->"));
    const AlertCount alerts;
    EXPECT_FALSE(writeHtmlPracticeTest(*quiz.exam, exams, "index.htm", "index.htm", noProgress()));
    EXPECT_EQ(alerts.shown, 1);
    const Bytes kept = os::readFile(index);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "<!-- newtest -->");
}

// A foil gives the list one choice more than it has questions, and the first question's explanation is drawn after the
// list: the page must offer every choice, key each match by its letter and keep the list's pictures.
TEST_F(HtmlPracticeTest, AMatchingListWithAFoilOffersEveryChoiceAndKeepsItsPictures) {
    TestExam squares{pathOf("Squares.tst")};
    const auto seven = squares.add(
        {.type = QuestionType::Matching, .text = "Square of 7", .answers = {"*49", "50"}, .explanation = "7 x 7"});
    squares.add({.type = QuestionType::Matching, .text = "Square of 8", .answers = {"*64"}});
    squares.add({.type = QuestionType::Matching, .text = "Square of 9", .answers = {"*81"}});
    // The foil is lettered first and 49 last, past the number of questions: A) 50, B) 64, C) 81, D) 49.
    for (const auto& [position, answerPosition] : {std::pair{1, 3}, {2, 1}, {3, 2}})
        squares.node(position)->getQuestion()->getAnswers()[0]->setPosition(answerPosition);
    // Positions count from 0: the foil 50 takes 0, 64 takes 1, 81 takes 2 and 49 takes 3, which
    // gives the letters A to D.
    seven->getQuestion()->getAnswers()[1]->setPosition(0);
    squares.exam->setOptionLetters("BE");
    // Three items and four choices make seven pictures, and the explanation of the first question
    // makes the eighth that is counted at the end.
    ASSERT_TRUE(writeHtmlPracticeTest(*squares.exam, pathOf(""), "Squares", "Squares", noProgress()));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    const std::string script = onceReady(R"(
            var list = document.getElementById("question1");
            var marks = [];
            list.querySelectorAll("div.choice .letter").forEach(function (mark) { marks.push(mark.textContent); });
            document.body.setAttribute("data-marks", marks.join(" "));
            document.body.setAttribute("data-offered", String(list.querySelectorAll("input").length));
            [4, 2, 3].forEach(function (place, index) {
                document.querySelector("input[name=q" + (index + 1) + "][value='" + place + "']").click();
            });
            document.getElementById("check").click();
            document.body.setAttribute("data-explained", list.querySelector(".feedback img[alt=Explanation]") ? "1" : "0");
    )");
    // The inputs' values count from 1, so 49 at position 3 is clicked as 4, 64 as 2 and 81 as 3.
    // All three matches are right only if the page goes by the answer positions and not by the
    // order of the questions.
    const std::string dom = pageAfterScript(pathOf("Squares/index.htm").toUtf8(), script);
    ASSERT_FALSE(dom.empty());
    EXPECT_THAT(dom, HasSubstr("data-marks=\"1. 2. 3. A) B) C) D)\""));
    // Four inputs for three questions: the foil must be offered too, and the first question's
    // section holds one set of choices, not one for each item.
    EXPECT_THAT(dom, HasSubstr("data-offered=\"4\""));
    EXPECT_THAT(dom, HasSubstr("data-explained=\"1\""));
    EXPECT_EQ(attribute(dom, "score", "data-right"), "3") << dom;
    EXPECT_EQ(attribute(dom, "score", "data-scored"), "3");
    // The list's pictures, then the explanation, each under a name of its own.
    EXPECT_EQ(os::listFolder(pathOf("Squares/questions").toUtf8()).size(), 8U);
}

// The script compares the picture beside each question with the one in the list under question 1.
// An equal src means that both places use the same file, so a later question shows its own item
// and not a neighbour's.
TEST_F(HtmlPracticeTest, EachLaterQuestionOfAMatchingListShowsAndNamesItsOwnItem) {
    TestExam squares{pathOf("Squares.tst")};
    for (const int root : {7, 8, 9})
        squares.add({.type = QuestionType::Matching,
                     .text = "Square of " + MString{root},
                     .answers = {"*" + MString{root * root}}});
    squares.exam->setOptionLetters("BE");
    ASSERT_TRUE(writeHtmlPracticeTest(*squares.exam, pathOf(""), "Squares", "Squares", noProgress()));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    const std::string script = onceReady(R"(
            [1, 2, 3].forEach(function (position) {
                var section = document.getElementById("question" + position);
                var item = section.querySelector("img[alt='Question " + position + "']");
                var listed = document.querySelector("#question1 img[alt='Question " + position + "']");
                section.setAttribute("data-item", item && listed && item.src === listed.src ? "shown" : "missing");
                section.setAttribute("data-note", section.querySelector("p.note").textContent);
            });
    )");
    const std::string dom = pageAfterScript(pathOf("Squares/index.htm").toUtf8(), script);
    ASSERT_FALSE(dom.empty());
    for (const std::string position : {"1", "2", "3"}) {
        EXPECT_EQ(attribute(dom, "question" + position, "data-item"), "shown") << position;
        EXPECT_EQ(attribute(dom, "question" + position, "data-note"),
                  "Choose the letter of the match of item " + position + " in the list above.");
    }
}

// The clicks go to places 1, 3, 4 and 2 with a check after each. The first three are the right
// answers A, C and D and score 1 each time; the last is B, which takes the score back to 0, so
// every check must score afresh.
TEST_F(HtmlPracticeTest, EachRightAnswerOfAMultipleAnswerQuestionIsCreditedAndTheFeedbackNamesThemAll) {
    TestExam odd{pathOf("Odd.tst")};
    odd.add({.text = "Which are odd?", .answers = {"*1", "2", "*3", "*5"}});
    // No answer here has a star, so this question must be left out of the count: data-scored is 1
    // although the test has two questions.
    odd.add({.text = "Which is even?", .answers = {"1", "3"}});
    ASSERT_TRUE(writeHtmlPracticeTest(*odd.exam, pathOf(""), "Odd", "Odd", noProgress()));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    const std::string script = onceReady(R"(
            var said = [];
            [1, 3, 4, 2].forEach(function (place) {
                document.querySelector("input[name=q1][value='" + place + "']").click();
                document.getElementById("check").click();
                said.push(document.getElementById("score").getAttribute("data-right") + ":" +
                          document.querySelector("#question1 .feedback p").textContent);
            });
            document.body.setAttribute("data-said", said.join("|"));
            document.body.setAttribute("data-unkeyed", document.querySelector("#question2 .feedback p").textContent);
    )");
    const std::string dom = pageAfterScript(pathOf("Odd/index.htm").toUtf8(), script);
    ASSERT_FALSE(dom.empty());
    EXPECT_THAT(dom, HasSubstr("data-said=\"1:Right. Any of A, C or D is right.|1:Right. Any of A, C or D is right.|"
                               "1:Right. Any of A, C or D is right.|0:Not quite. Any of A, C or D is right.\""));
    // A question without a right answer is no question to score.
    EXPECT_THAT(dom, HasSubstr("data-unkeyed=\"No answer of this question is marked right, so it is not scored.\""));
    EXPECT_EQ(attribute(dom, "score", "data-scored"), "1");
}

// Written answers and a choice question with nothing marked right: every question answered, none scored.
TEST_F(HtmlPracticeTest, ATestWithNothingToScoreSaysSoInsteadOfAScoreOfNothingOutOfNothing) {
    TestExam written{pathOf("Written.tst")};
    written.add({.type = QuestionType::Essay, .text = "Why do leaves fall?", .answers = {"*Less light."}});
    written.add({.type = QuestionType::ShortAnswer, .text = "Name a planet.", .answers = {"*Mars"}});
    written.add({.text = "Which do you like?", .answers = {"Red", "Blue"}});
    ASSERT_TRUE(writeHtmlPracticeTest(*written.exam, pathOf(""), "Written", "Written", noProgress()));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    // Fills in the written answers and clicks a choice, so the message cannot come from questions
    // left open.
    const std::string script = onceReady(R"(
            document.querySelectorAll("textarea").forEach(function (area) { area.value = "An answer"; });
            document.querySelector("input[name=q3][value='1']").click();
            document.getElementById("check").click();
            document.body.setAttribute("data-said", document.getElementById("score").textContent);
    )");
    const std::string dom = pageAfterScript(pathOf("Written/index.htm").toUtf8(), script);
    ASSERT_FALSE(dom.empty());
    EXPECT_THAT(dom, HasSubstr("data-said=\"This test has no questions that are scored here.\"")) << dom;
    // The attribute must be there and say 0; a missing one would read as an empty string.
    EXPECT_EQ(attribute(dom, "score", "data-scored"), "0");
}

TEST_F(HtmlPracticeTest, DataTakesOneCharacterForEachQuestionAndEscapesTheTeachersTexts) {
    // Twelve answers with the eleventh right take the numbers past 9, where one digit no longer
    // does. The places then go on in letters: 10 is a, 11 is b and 12 is c.
    std::vector<MString> answers;
    for (int n = 1; n <= 12; ++n) answers.push_back(n == 11 ? "*right" : "wrong");
    const auto many = quiz.add({.text = "Which?", .answers = answers, .pageReference = R"(12"</script>)"});
    HtmlQuestionData data;
    data.append(*quiz.node(1), true);
    data.append(*many, true);
    // The first question has four choices with the third right, and the second has twelve with the
    // eleventh right. That gives the key "3b" and the counts "4c", where the n-th character
    // belongs to the n-th question; rightAnswers parts its questions with commas instead.
    EXPECT_EQ(data.answers, "3b");
    EXPECT_EQ(data.rightAnswers, "3,b");
    EXPECT_EQ(data.maxAnswers, "4c");
    EXPECT_EQ(data.kinds, "cc");
    // The quote is escaped so that it does not end the string, and "<" is written as \x3c because
    // a literal closing script tag would end the page's script even inside a string.
    EXPECT_THAT(data.script().toUtf8(), HasSubstr(R"(reference = new Array("0","12\"\x3c/script>");)"));
    // The script is put together from the current values at each call, so a title set after the
    // questions were appended still shows up in it.
    data.title = R"(Unit "3")";
    EXPECT_THAT(data.script().toUtf8(), HasSubstr(R"(var all_title = "Unit \"3\"";)"));
    // A test that shows bimodal questions as short answers gives the page no choices to offer.
    data.bimodalAsChoices = false;
    data.append(*quiz.node(8), true);
    EXPECT_EQ(data.kinds, "ccw");
}

// The alternate form turns around what bimodalAsChoices says. With it true, the alternate question
// is written (w) and the usual one offers choices (c); with it false, the two change places. The
// right answers stay "2,1" both ways, since 9 is the second answer and 4 the first.
TEST_F(HtmlPracticeTest, ABimodalQuestionInItsAlternateFormIsAnsweredAsItIsShown) {
    const auto alternate = quiz.add({.type = QuestionType::Bimodal, .text = "Halve 18.", .answers = {"6", "*9", "12"}});
    alternate->getQuestion()->setAlternateForm(true);
    const auto usual = quiz.add({.type = QuestionType::Bimodal, .text = "Halve 8.", .answers = {"*4", "2"}});
    for (const bool asChoices : {true, false}) {
        HtmlQuestionData data;
        data.bimodalAsChoices = asChoices;
        data.append(*alternate, false);
        data.append(*usual, false);
        // A short answer has no choice to click; a choice question offers its choices, and the right one scores.
        EXPECT_EQ(data.kinds, asChoices ? "wc" : "cw");
        EXPECT_EQ(data.rightAnswers, "2,1");
    }
}

// Feedback goes with the answer at the same place. The first question has it on its first answer,
// which is wrong, the second on its right answer, and the third has none: 1, 1, 0. The last 0 is
// the first question again, appended with false, which leaves its explanation out.
TEST_F(HtmlPracticeTest, AChoiceQuestionIsExplainedByTheFeedbackOfItsFirstOrItsRightAnswer) {
    const auto first = quiz.add({.text = "Which?", .answers = {"four", "*five"}, .feedback = {"Two and two.", ""}});
    const auto right = quiz.add({.text = "Which?", .answers = {"four", "*five"}, .feedback = {"", "Two and three."}});
    const auto silent = quiz.add({.text = "Which?", .answers = {"*four", "five"}});
    HtmlQuestionData data;
    for (const auto& node : {first, right, silent}) data.append(*node, true);
    data.append(*first, false);
    EXPECT_EQ(data.explain, "1100");
}

TEST_F(HtmlPracticeTest, AFolderNameRunsNothingInTheIndexAndItsLinkStillLeadsToTheTest) {
    ASSERT_TRUE(initHtmlExamsFolder());
    // Decoded as part of a "javascript:" address, it would close the script's string and rename the page.
    const std::string hostile = "Unit%27+(document.title=%27taken%27)+%27 \"1\" <b>";
    // The percent signs are part of the folder's real name, so the link has to encode them;
    // otherwise the browser would turn %27 into a quote and look for another folder. The quotes
    // and the tag test the escaping in the row.
    const std::string test = getHtmlExportPath().toUtf8() + "/" + hostile;
    os::createFolders(test);
    // A bare page whose title shows that the click reached this folder.
    os::writeFile(test + "/index.htm", asBytes("<html><head><title>arrived</title></head><body></body></html>"));
    ASSERT_TRUE(addHtmlIndexEntry(getHtmlExportPath(), "Unit 1", MString::fromUtf8(hostile)));

    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    // Waits for the load event, so that the row is there to be clicked.
    const std::string dom = pageAfterScript(getHtmlExportPath("index.htm").toUtf8(), R"(
        window.addEventListener("load", function () { document.querySelector("td a").click(); });
    )");
    ASSERT_FALSE(dom.empty());
    EXPECT_THAT(dom, HasSubstr("<title>arrived</title>")) << "the link leads to the test";
    EXPECT_THAT(dom, Not(HasSubstr("taken")));
}

TEST_F(HtmlPracticeTest, TheIndexRowNamesTheRealFolderAndEscapesTheName) {
    // A small index written by hand lets the whole file be compared, the text around the new row
    // included.
    os::writeFile(folder / "index.htm", asBytes("<table>\n<!-- newtest -->\n</table>"));
    EXPECT_TRUE(addHtmlIndexEntry(pathOf(""), "Unit1 <b>\"x\"", "Unit1"));
    const Bytes bytes = os::readFile(folder / "index.htm");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "<table>\n<!-- Unit1 &lt;b&gt;\"x\" --> <tr><td align=right>(Practice)</td><td><td align=left>"
              "<a href=\"Unit1/index.htm\" data-folder=\"Unit1\" onclick=\"takeTest(this.getAttribute('data-folder'), "
              "this.getAttribute('data-folder')); return false;\">Unit1 &lt;b&gt;\"x\"</a></td></tr>\r"
              "<!-- newtest -->\n</table>");

    // Without the marker there is no place for a row, so the call must report failure.
    os::writeFile(folder / "index.htm", asBytes("<table></table>"));
    EXPECT_FALSE(addHtmlIndexEntry(pathOf(""), "Unit2", "Unit2"));
    // Of these two names, the one with a space is put in small letters with an underscore, while
    // the other keeps its capital. The index must link to the folder exactly as it is named, since
    // some file systems tell Unit1 from unit1.
    EXPECT_EQ(htmlTestFolderName("My Test"), "my_test");
    EXPECT_EQ(htmlTestFolderName("Unit1"), "Unit1");
}

} // namespace
} // namespace quillet::test
