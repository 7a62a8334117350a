/*
 * Checks how the choices of a question are lettered, arranged in columns, spaced and named in the
 * answer key. Most tests add questions to the fixture's exam, alter display options or option
 * letters, and compare the drawn text or the areas of single pieces. Options stay changed until
 * the test changes them again, so the order of steps within a test matters.
 */
#include "ItemFixture.h"
#include "model/prefs/Preferences.h"
#include "render/items/Labels.h"
#include "support/Pixels.h"

#include <set>

namespace quillet::test {
namespace {

using enum ChoiceLetterStyle;

class ChoiceTest : public ItemFixture {
protected:
    // Counts the different left edges of labels such as A), since choices in one column share an
    // edge. The question number 1) is left out because a digit sorts before A. Labels of other
    // styles, or with two letters, are not counted.
    int columnsOf(MNode& node) {
        std::set<int> lefts;
        for (const Drawn& each : drawnTexts(node))
            if (each.text.length() == 2 && each.text[0] >= u'A' && each.text[1] == u')') lefts.insert(each.area.left);
        return static_cast<int>(lefts.size());
    }
};

TEST(LabelTest, ChoicesSkipIAndMatchesDoNot) {
    struct Case {
        int number;
        const char *choice, *alternate, *match;
    };
    for (const Case& each : {Case{1, "A", "F", "A"},
                             {4, "D", "J", "D"},
                             {9, "J", "O", "I"},
                             {20, "U", "Z", "T"},
                             {21, "V", "A", "U"},
                             {26, "AA", "FF", "Z"},
                             {27, "BB", "GG", "A1"},
                             {53, "CCC", "HHH", "A2"}}) {
        EXPECT_EQ(choiceLetterLabel(each.number, UpperParenthesis), each.choice);
        EXPECT_EQ(choiceLetterLabel(each.number, UpperParenthesis, true), each.alternate);
        EXPECT_EQ(matchingLetterLabel(each.number), each.match);
    }
    // Digits become eights and the whole part is widened to four of them, while the point and the
    // letter stay.
    EXPECT_EQ(numberWidthPattern("1.23a"), "8888.88a) ");
}

TEST_F(ChoiceTest, FourChoicesGoFromFourColumnsToTwoToOneAsOneGrows) {
    const auto node = exam.add({.text = "Pick", .answers = {"one", "*two", "three", "four"}});
    std::vector<int> columns;
    for (int words = 0; words < 30; ++words) {
        // A count is recorded when it differs from the last one, so thirty passes shrink to the
        // sequence of layouts. Going back to more columns would add an entry and fail the test.
        if (const int now = columnsOf(*node); columns.empty() || columns.back() != now) columns.push_back(now);
        EXPECT_THAT(textOf(*node), testing::MatchesRegex("1\\) Pick A\\) one B\\) two C\\) three( more)* D\\) four"));
        // Answers count from 1, so this lengthens "three". It comes after the checks, which lets
        // the first pass see the short choices.
        node->getQuestion()->getAnswer(3)->getText()->appendPlainText(" more");
    }
    EXPECT_THAT(columns, testing::ElementsAre(4, 2, 1));
}

TEST_F(ChoiceTest, ColumnsDivideTheChoicesEvenlyUnlessOneIsAskedFor) {
    const auto six = exam.add({.answers = {"1", "2", "3", "4", "5", "a rather wide one"}});
    const auto five = exam.add({.answers = {"1", "2", "3", "4", "a rather wide one"}});
    // Six choices fall back to three columns of two. Five divide evenly into five columns or one,
    // and the wide choice rules out five.
    EXPECT_EQ(columnsOf(*six), 3);
    EXPECT_EQ(columnsOf(*five), 1);
    changeOptions([](DisplayOptions& options) { options.singleColumnChoices = true; });
    EXPECT_EQ(columnsOf(*six), 1);
}

TEST_F(ChoiceTest, LaterRowsAreSetOffByTheRowSpacingAndKeepTheirHeight) {
    // The long last choice forces two columns, which puts "c" at the start of the second row.
    const auto node = exam.add({.text = "Pick", .answers = {"a", "b", "c", MString{std::u16string(30, u'd')}}});
    changeOptions([](DisplayOptions& options) {
        options.spaceBeforeChoices = 50;
        options.choiceRowSpacing = 25;
    });
    const gfx::Rect first = areaOf("a", *node), third = areaOf("c", *node);
    // Both settings come out at 0.72 of their value in pixels: 50 gives 36 here, and 25 gives 18
    // between the rows.
    EXPECT_EQ(first.top - areaOf("Pick", *node).bottom, 36);
    EXPECT_EQ(third.top - first.bottom, 18);
    EXPECT_EQ(third.height(), first.height());
}

TEST_F(ChoiceTest, InEveryLabelStyleTheKeyNamesTheLabelsOfTheCorrectChoices) {
    setDefaultPreference(Pref::HasSettingsFile, 1);
    const auto node = exam.add({.text = "Pick", .answers = {"*x", "y", "*z"}});
    struct Case {
        ChoiceLetterStyle style;
        const char *page, *key;
    };
    // Bubble stands last because the drawing check after the loop relies on that style still being
    // set. Its page shows no letters, yet the key falls back to A and C.
    for (const Case& each : {Case{UpperParenthesis, "1) Pick A) x B) y C) z", "1) A, C"},
                             {UpperPeriod, "1) Pick A. x B. y C. z", "1) A, C"},
                             {LowerParenthesis, "1) Pick a) x b) y c) z", "1) a, c"},
                             {LowerPeriod, "1) Pick a. x b. y c. z", "1) a, c"},
                             {NumberParenthesis, "1) Pick 1) x 2) y 3) z", "1) 1, 3"},
                             {NumberPeriod, "1) Pick 1. x 2. y 3. z", "1) 1, 3"},
                             {Bubble, "1) Pick x y z", "1) A, C"}}) {
        changeOptions([&](DisplayOptions& options) { options.mcAnswerStyle = static_cast<int>(each.style); });
        EXPECT_EQ(textOf(*node), each.page);
        EXPECT_EQ(textOf(*node, DisplayCode::AnswerKey), each.key);
    }

    const gfx::Rect choice = areaOf("y", *node);
    gfx::ImagePort port{{kWidth, heightOf(*node)}};
    // Clips to the strip from 15 to 1 pixels left of the text before drawing, so that the ink
    // measured is the bubble and not the choice.
    port.clipTo(gfx::Rect{choice.left - 15, choice.top, choice.left - 1, choice.bottom});
    ScreenDevice device{port};
    draw(*node, device);
    const gfx::Rect bubble = inkBounds(port.image());
    EXPECT_GT(bubble.width(), bubble.height());
    EXPECT_GT(bubble.height(), 3);
}

TEST_F(ChoiceTest, TheKeyFollowsAlternatingLettersAndTrueFalseChoices) {
    setDefaultPreference(Pref::HasSettingsFile, 1);
    changeOptions([](DisplayOptions& options) { options.alternateEvenLetters = options.trueFalseAsChoice = true; });
    const auto odd = exam.add({.text = "Odd", .answers = {"x", "y"}});
    // As the second question it gets the alternate letters, F for True and G for False; the
    // statement is false, so the key says G.
    const auto even = exam.add({.type = QuestionType::TrueFalse, .text = "Even", .isTrue = false});
    EXPECT_EQ(textOf(*odd), "1) Odd A) x B) y");
    EXPECT_EQ(textOf(*even), "2) Even F) True G) False");
    EXPECT_EQ(textOf(*even, DisplayCode::AnswerKey), "2) G");
    // This leaves no correct choice, and the key prints a sentence in place of a letter.
    odd->getQuestion()->getAnswer(1)->setCorrect(false);
    EXPECT_EQ(textOf(*odd, DisplayCode::AnswerKey), "1) No Correct Answer Was Provided.");
}

TEST_F(ChoiceTest, FeedbackStandsBesideItsLabelAndCanBeLimitedToTheCorrectChoice) {
    const auto node = exam.add({.text = "Pick", .answers = {"x", "*y"}, .feedback = {"No", "Yes"}});
    exam.exam->setOptionLetters("AE");
    EXPECT_EQ(textOf(*node), "1) Pick A) x B) y Answer: B Explanation: A) No B) Yes");
    // Without A the answer line goes, and X keeps the explanation to the feedback of the correct
    // choice.
    exam.exam->setOptionLetters("EX");
    EXPECT_EQ(textOf(*node), "1) Pick A) x B) y Explanation: B) Yes");
}

TEST_F(ChoiceTest, AStatementShownAsChoicesIsExplainedOnceAsWhenItStandsAlone) {
    exam.exam->setOptionLetters("E");
    const auto own = exam.add({.type = QuestionType::TrueFalse, .text = "Even", .explanation = "2 is even."});
    // Here the explanation comes from the feedback of an answer, not from the question's own
    // explanation as above.
    const auto answered =
        exam.add({.type = QuestionType::TrueFalse, .text = "Odd", .answers = {""}, .feedback = {"3 is odd."}});
    const auto unexplained = exam.add({.type = QuestionType::TrueFalse, .text = "Prime", .answers = {""}});
    for (const bool asChoices : {false, true}) {
        changeOptions([&](DisplayOptions& options) { options.trueFalseAsChoice = asChoices; });
        // The list of choices is all that may differ between the two modes; the explanation gets
        // no A) or B) label in either.
        const std::string choices = asChoices ? " A) True B) False" : "";
        EXPECT_EQ(textOf(*own), "1) Even" + choices + " Explanation: 2 is even.");
        EXPECT_EQ(textOf(*answered), "2) Odd" + choices + " Explanation: 3 is odd.");
        // The heading is printed even when there is nothing to explain.
        EXPECT_EQ(textOf(*unexplained), "3) Prime" + choices + " Explanation:");
    }
}

} // namespace
} // namespace quillet::test
