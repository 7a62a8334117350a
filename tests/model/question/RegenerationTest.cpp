/*
 * Checks what a question with drawn numbers shows once its values are drawn, drawn again, stored
 * or locked. The fixture's add() puts a question in a testbank and gives it a generation text,
 * whose ranges and lists are drawn, and a calculation text in postfix order that works on the
 * draws. The tests then call regenerateQuestion and compare the plain texts read by shown(), so
 * that values, number format and answer key are judged together. Draws are random: many
 * expectations therefore name rules or the few possible outcomes, and a range with equal ends
 * serves where one exact text is wanted.
 */
#include "model/prefs/Preferences.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/EmbedItems.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::ElementsAre;

/// With the minus signs of shown numbers as the hyphens that a stream reads.
std::string withHyphens(std::string text) {
    // U+2212 takes three bytes in UTF-8, hence the 3. Each pass replaces one sign and searches
    // again from the start; the hyphen put in cannot match, so the loop ends once the signs are
    // used up. Without this step the stream and std::stod could not read a negative number.
    for (std::size_t at; (at = text.find("\u2212")) != std::string::npos;) text.replace(at, 3, "-");
    return text;
}

class RegenerationTest : public ModelFixture {
protected:
    // Values exist as soon as this returns: several tests read shown() straight afterwards,
    // without calling regenerateQuestion first.
    MRefPtr<MQuestion> add(const QuestionSpec& spec, const MString& generation, const MString& calculation = {}) {
        return makeAlgorithmic(*bank.add(spec), generation, calculation);
    }

    /// The question, then each answer's feedback and text.
    static std::vector<std::string> shown(const MQuestion& question) {
        std::vector<std::string> texts;
        // The tests rely on positions. An answer's feedback comes before its text, and an answer
        // without feedback adds just its text, so with no feedback at all, index 1 is the first
        // answer and index 2 the second.
        for (const auto& text : question.getAllTexts()) texts.push_back(text->getPlainText().toUtf8());
        return texts;
    }

    // Declared before bank, so it is constructed first and destroyed last, and is there for as
    // long as the testbank is.
    ScriptedUser user;
    TestBank bank{pathOf("Algebra.BOK")};
};

TEST_F(RegenerationTest, EveryDrawObeysItsRulesAndItsKeyFollowsFromWhatIsShown) {
    // Here :2 asks for two decimals and :p for a prime. \v4 and \v$1 share one list, so 2 comes
    // with "pair" and 12 with "dozen". An n(...) clause names a condition under which a draw is
    // rejected.
    const auto question = add(
        {.type = QuestionType::ShortAnswer, .text = R"(\v\o1\v \v\o2\v \v\o3\v \v\o$1\v)", .answers = {R"(\v\o5:N\v)"}},
        R"(\v1(-9,9) \v2(1,999):2 \v3(10,20):p \v4,\v$1({2,pair\x}{12,dozen\x}) n(\v1=\v4))",
        R"(\v5(\v1 \v2 * \v3 \v4 * +):2 n(\v5>5000))");
    std::set<std::string> questions;
    for (int draw = 0; draw < 1000; ++draw) {
        ASSERT_TRUE(regenerateQuestion(*question));
        const auto texts = shown(*question);
        int factor = 0, prime = 0;
        double price = 0;
        std::string word;
        // The order of extraction is the order of the fields in the question text: \v1, \v2, \v3,
        // \v$1, parted by spaces.
        std::istringstream{withHyphens(texts[0])} >> factor >> price >> prime >> word;
        // Any word but "pair" counts as 12 here; the check of the word below stops a wrong one
        // from passing as "dozen".
        const int count = word == "pair" ? 2 : 12;

        SCOPED_TRACE(texts[0]);
        // Zero must not come up although it lies between -9 and 9. The clause n(\v1=\v4) rules out
        // a factor equal to the count: 2 may appear with "dozen" but not with "pair".
        ASSERT_TRUE(factor != 0 && std::abs(factor) <= 9 && factor != count && price >= 1 && price < 999);
        ASSERT_THAT(prime, AnyOf(11, 13, 17, 19));
        ASSERT_THAT(word, AnyOf("pair", "dozen"));
        // For 3, 10.50, 11 and "pair" the key is 3 × 10.50 + 11 × 2 = 53.50. A whole number times
        // a price in hundredths has no third decimal, so rounding the key to two places loses
        // nothing and the tolerance covers just the arithmetic in doubles.
        ASSERT_NEAR(std::stod(withHyphens(texts[1])), factor * price + prime * count, 1e-9);
        // The clause has work to do: 9 × 998 + 19 × 12 is 9210, so draws above the limit do occur
        // and have to be replaced.
        ASSERT_LE(std::stod(withHyphens(texts[1])), 5000);
        questions.insert(texts[0]);
    }
    // 18 factors, nearly 100,000 prices, 4 primes and 2 words give millions of combinations even
    // after the clauses, so more than a few repeats in 1000 draws would mean that the draws are
    // not spread over their ranges.
    EXPECT_GT(questions.size(), 990u);
}

TEST_F(RegenerationTest, NegativeNumbersShowTheMinusSignAndTheirValueTextKeepsTheHyphen) {
    // With \v1 = -7 and \v2 = 4, a minus in front of a negative value turns into a plus, "5 + 7",
    // while "5 − 4" keeps it. With :$ the sign goes before the currency sign. 7 / 100000 is shown
    // by :s with nine decimals and a power of ten. The hyphen in "well-known" belongs to a word
    // and must stay.
    const auto question = add({.text = R"(\v\o1\v, 5 - \v\o2\v, 5 - \v\o1\v and \v\o3\v, owing \v\o1:$\v)",
                               .answers = {R"(*\v\o4:s\v)", R"(\v\o$1\v)"}},
                              R"(\v1(-7,-7) \v2(4,4) \v$1({well-known\x}))", R"(\v3(\v1 2 /) \v4(7 100000 /))");
    EXPECT_THAT(shown(*question), ElementsAre("\u22127, 5 \u2212 4, 5 + 7 and \u22123.5, owing \u2212$7",
                                              "7.000000000 \u00d7 10\u22125", "well-known"));
    // The value text is a form for reading back, not for show, so it has the ASCII hyphen where
    // the question has U+2212.
    EXPECT_EQ(question->getVariables()->valueText(R"(\v\o1\v)"), MString{"-7"});
}

// Above 2^24 a file's singles do not hold every number of a range; the numbers drawn are ones they hold.
TEST_F(RegenerationTest, AReopenedQuestionHasTheSameValuesWithoutADraw) {
    // Between 2^24 and 2^25 singles are 2 apart, so \v6 can be 16777220 or 16777222. Near 1234567
    // they are 0.125 apart, which leaves 1234567.50 as the one value with two decimals for \v7.
    // The question is a temporary, gone before the file is reopened; what remains is a copy of its
    // texts.
    const auto before =
        shown(*add({.text = R"(\v\o4\v \v\o1\v \v\o2\v \v\o3\v \v\o$1\v \v\o6\v \v\o7\v)", .answers = {R"(*\v\o5\v)"}},
                   R"(\v1(10000,99999):3 \v2(0,1):7 \v3(100000000,999999999) \v$1({a\x}{b\x}{c\x}))"
                   R"(\v4(123456789,123456789) \v6(16777219,16777223) \v7(1234567.45,1234567.6):2)",
                   R"(\v5(\v1 1000* \v3 -))"));
    // The single nearest to 123456789 is 123456792, so this shows that the one number of the range
    // was not rounded to a single.
    EXPECT_THAT(before[0], testing::StartsWith("123,456,789 "));
    bank.reopen();

    // Fetched anew by chapter, section and question number, so its values come from the file and
    // not from objects left over from before.
    const auto question = bank.node(1, 1, 1)->getQuestion();
    EXPECT_EQ(shown(*question), before);
    EXPECT_TRUE(question->hasVariableFields());
    // Writing the fields again from the variables must give the same texts, which shows that the
    // values themselves came back and not just the text stored with them.
    EXPECT_TRUE(question->refreshVariableFields(question->getVariables()));
    EXPECT_EQ(shown(*question), before);
}

TEST_F(RegenerationTest, ADrawOfARangeThatNoSingleHoldsIsShownAndKeyedAsDrawn) {
    // Singles here are 0.125 apart, with 1234567.5 and 1234567.625 on either side of the range, so
    // none lies inside it. The key subtracts the whole part and leaves 0.51 or 0.52; a value
    // rounded to a single would give 0.5.
    const auto question = add({.text = R"(\v\o1\v)", .answers = {R"(*\v\o2\v)"}}, R"(\v1(1234567.51,1234567.52):2)",
                              R"(\v2(\v1 1234567 -))");
    for (int draw = 0; draw < 10; ++draw) {
        ASSERT_TRUE(regenerateQuestion(*question));
        EXPECT_THAT(shown(*question), AnyOf(ElementsAre("1,234,567.51", "0.51"), ElementsAre("1,234,567.52", "0.52")));
    }
}

TEST_F(RegenerationTest, QuestionAnswersAndFeedbackChangeTogetherAndNoChoicesAreEqual) {
    // The choices are 2 × \v1 and \v1 × \v1. For \v1 = 2 both are 4, so that draw must be
    // replaced, and 3 and 4 remain. The two empty answers are alike as well but do not count as
    // duplicates, or no draw could ever succeed.
    const auto question = add({.text = R"(Double \v\o1\v.)",
                               .answers = {R"(*\v\o2\v)", R"(\v\o3\v)", "", ""},
                               .feedback = {"", R"(That is \v\o1\v squared.)"}},
                              R"(\v1(2,4))", R"(\v2(\v1 2*) \v3(\v1 \v1 *))");
    for (int draw = 0; draw < 20; ++draw) {
        ASSERT_TRUE(regenerateQuestion(*question));
        EXPECT_THAT(shown(*question), AnyOf(ElementsAre("Double 3.", "6", "That is 3 squared.", "9", "", ""),
                                            ElementsAre("Double 4.", "8", "That is 4 squared.", "16", "", "")));
    }
    // The count is of the draws that the texts allow, 2, 3 and 4, including the one that is turned
    // down for its equal choices.
    EXPECT_EQ(question->getVariantCount(), 3);
    // Both choices show the same variable, so every draw has duplicates and regeneration has to
    // give up with false.
    EXPECT_FALSE(regenerateQuestion(*add({.answers = {R"(*\v\o1\v)", R"(\v\o1\v)"}}, R"(\v1(1,99))")));
}

TEST_F(RegenerationTest, ALockedQuestionStaysEvenWithOldSymbolNames) {
    // The generation text uses the older symbol name ~beta, which must still be shown as the
    // letter.
    const auto question = add({.text = R"(\v\o1\v\v\o$1\v)"}, R"(\v1(1,9999) \v$1(\h\o~beta\h\x))");
    const auto variables = question->getVariables();
    const auto before = shown(*question);
    EXPECT_THAT(before[0], testing::EndsWith("β"));

    // Puts the old name back without a draw, so that generateValues below has something to rename
    // while the values are locked.
    variables->rewordGenerationText(R"(\v1(1,9999) \v$1(\h\o~beta\h\x))");
    const StoredValues values = variables->getValues();
    question->setValuesLocked(true);
    EXPECT_FALSE(regenerateQuestion(*question));
    // Called directly on the variables, past regenerateQuestion, to show that the lock holds there
    // too: the text gets its new symbol name, the values stay.
    variables->generateValues();
    EXPECT_EQ(variables->getGenerationText(), uR"(\v1(1,9999) \v$1(\h\o~beta_l\h\x))");
    EXPECT_EQ(variables->getValues(), values);
    EXPECT_EQ(shown(*question), before);
    // A question without variables has nothing to draw, which is also reported as false.
    EXPECT_FALSE(regenerateQuestion(*bank.add({.text = "Static"})->getQuestion()));
}

TEST_F(RegenerationTest, AFailureIsReportedOnceAndKeepsTheOldValues) {
    const auto question = add({.text = R"(\v\o1\v \v\o2\v)"}, R"(\v1(1,9999))", R"(\v2(\v1 1+))");
    const auto before = shown(*question);
    // \v1=\v1 is true for any draw, so each one is rejected until the limit is passed. The formula
    // for \v2 is unchanged, so a new value that slipped through would show in the text.
    question->getVariables()->setCalculationText(R"(\v2(\v1 1+) n(\v1=\v1))");
    user.expectAlert("Boolean count exceeded 255.");
    EXPECT_FALSE(regenerateQuestion(*question));
    EXPECT_EQ(shown(*question), before);

    // 1 / 0 fails whatever is drawn. This path has two alerts, the cause and then the failure as a
    // whole, where the one above has a single alert.
    question->getVariables()->setCalculationText(R"(\v2(\v1 1+) \v3(1 0/))");
    user.expectAlert("Attempt to divide by 0.");
    user.expectAlert("Regeneration failed.");
    EXPECT_FALSE(regenerateQuestion(*question));
    EXPECT_EQ(shown(*question), before);
}

TEST_F(RegenerationTest, AnOccasionalDivisionByZeroEndsInAValidDraw) {
    // \v1 = 1 makes the divisor \v1 - 1 zero. That draw is to be replaced, which leaves 6 / 1 = 6
    // for 2 and 6 / 2 = 3 for 3.
    const auto question = add({.text = R"(\v\o1\v \v\o2\v)"}, R"(\v1(1,3))", R"(\v2(6 \v1 1- /))");
    for (int draw = 0; draw < 20; ++draw) {
        ASSERT_TRUE(regenerateQuestion(*question));
        EXPECT_THAT(shown(*question)[0], AnyOf("2 6", "3 3"));
    }
}

TEST_F(RegenerationTest, ValuesReadAsMathematics) {
    // 8 over 12 is reduced to 2 over 3, and the root of 12 becomes 2 times the root of 3, as 12 =
    // 4 × 3. Adding -4 is shown as subtracting 4, and 12 / 8 is 1.5.
    const auto question =
        add({.text = R"(x + \v\o1\v)", .answers = {R"(\f\oR\o\v2\x\v3\x\f)", R"(\s\oR\o\v3\s)", R"(\v\o4\v)"}},
            R"(\v1(-4,-4) \v2(8,8) \v3(12,12))", R"(\v4(\v3 \v2 /))");
    EXPECT_THAT(shown(*question), ElementsAre("x \u2212 4", "(2)/(3)", "2sqrt(3)", "1.5"));
    // The plain text alone could also come from typed characters, so this and the next check make
    // sure that a real fraction and a real root are in the answers.
    EXPECT_THAT(collectEmbedItems(*question->getAnswer(1)->getText()),
                Contains(testing::Property(&EmbedItem::embedType, TemplateCode::Fraction)));
    EXPECT_THAT(collectEmbedItems(*question->getAnswer(2)->getText()),
                Contains(testing::Property(&EmbedItem::embedType, TemplateCode::SquareRoot)));

    setPreference(Pref::ThousandsSeparator, '.');
    setPreference(Pref::DecimalPoint, ',');
    // Every range has one number, so the values cannot change, yet regeneration succeeds and
    // writes the fields with the new separators. Just the decimal 1.5 looks different afterwards.
    ASSERT_TRUE(regenerateQuestion(*question));
    EXPECT_THAT(shown(*question), ElementsAre("x \u2212 4", "(2)/(3)", "2sqrt(3)", "1,5"));
}

TEST_F(RegenerationTest, ChoicesAreDuplicatesExactlyWhenTheyReadAlikeAsPlainText) {
    const auto europe = bank.book->getResourceManager()->newGraphicResource("Maps");
    europe->setName("Europe");
    const auto asia = bank.book->getResourceManager()->newGraphicResource("Maps");
    asia->setName("Asia");
    const MString picture = R"(\g\o)" + europe->getUniqueName() + R"(\g)";
    const MString other = R"(\g\o)" + asia->getUniqueName() + R"(\g)";
    // Choices are compared by what they read as: a fraction is "(2)/(3)" and a root "sqrt(2)",
    // while style, raised position and the source of a field do not count. The brackets keep
    // nested fractions apart, as ((1)/(2))/(3) is not (1)/((2)/(3)). Pictures have no words, so
    // they are told apart by which resource they show.
    const struct {
        const char* why;
        std::vector<MString> choices;
        bool duplicate;
    } cases[] = {
        {"different words", {"seven", "eleven"}, false},
        {"the same words", {"seven", "seven"}, true},
        {"only the style differs", {"seven", R"(\dseven)"}, true},
        {"case differs", {"Seven", "seven"}, false},
        {"a trailing space", {"7", "7 "}, false},
        {"empty choices are not compared", {"", "", "7"}, false},
        {"a fraction and its parts swapped", {R"(\f\o2\x3\f)", R"(\f\o3\x2\f)"}, false},
        {"a fraction and the text it reads as", {R"(\f\o2\x3\f)", "(2)/(3)"}, true},
        {"a fraction in a field and the same fraction", {R"(\m\o\v1\x\f\o2\x3\f\x\m)", R"(\f\o2\x3\f)"}, true},
        {"a fraction over a number and the text it reads as", {R"(\f\o\f\o1\x2\f\x3\f)", "((1)/(2))/(3)"}, true},
        {"fractions nested the other way", {R"(\f\o\f\o1\x2\f\x3\f)", R"(\f\o1\x\f\o2\x3\f\f)"}, false},
        {"fields from different sources showing the same", {R"(\m\o\v1\x12\x\m)", R"(\m\o\v2\x12\x\m)"}, true},
        {"fields showing different numbers", {R"(\m\o\v1\x12\x\m)", R"(\m\o\v1\x21\x\m)"}, false},
        {"a root and a fraction", {R"(\s\o2\s)", R"(\f\o2\x1\f)"}, false},
        {"a root and its text", {R"(\s\o2\s)", "sqrt(2)"}, true},
        {"raised and on the line", {R"(x\r2)", "x2"}, true},
        {"a symbol and the letter it shows", {R"(\h\o~beta_l\h)", u"\u03b2"}, true},
        {"two symbols", {R"(\h\o~beta_l\h)", R"(\h\o~alpha_l\h)"}, false},
        {"an unknown symbol and a question mark", {R"(\h\o~nothing\h)", "?"}, true},
        {"one picture twice", {picture, picture}, true},
        {"two pictures", {picture, other}, false},
        {"a picture beside text", {picture + "1", picture + "2"}, false},
        {"a duplicate after a third choice", {"1", "2", R"(\f\o2\x3\f)", R"(\m\o\v1\x\f\o2\x3\f\x\m)"}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        QuestionSpec spec;
        // The spec just provides the right number of answers, with texts that differ. The row's
        // markup is set afterwards, directly in each answer's text.
        for (std::size_t i = 0; i < row.choices.size(); ++i) spec.answers.push_back(MString("x") + MString(int(i)));
        const auto question = bank.add(spec)->getQuestion();
        // Answers are numbered from 1, the choices of a row from 0.
        for (std::size_t i = 0; i < row.choices.size(); ++i)
            setMarkup(*question->getAnswer(static_cast<int>(i + 1))->getText(), row.choices[i]);
        EXPECT_EQ(question->hasDuplicateAnswers(), row.duplicate);
    }
}

TEST_F(RegenerationTest, ChoicesApartBeyondNineDigitsPrintApartAndThoseThatPrintAlikeAreDrawnAgain) {
    // \v1 has nine digits, so 0.3 more or less shows only in a tenth digit: 500000000 gives
    // choices ending in .3 and, one lower, in .7.
    const auto tenths = add({.answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}}, R"(\v1(100000000,999999999))",
                            R"(\v2(\v1 0.3 +) \v3(\v1 0.3 -))");
    // The choices are \v1 / 3 and (\v1 + 1) / 3. For 300000000 they are 100000000 and
    // 100000000.33, alike in nine digits; for 300000001 they round to 100000000 and 100000001 and
    // can stay.
    const auto thirds = add({.answers = {R"(*\v\o2\v)", R"(\v\o3\v)"}}, R"(\v1(100000000,999999999))",
                            R"(\v2(\v1 3 /) \v3(\v1 1 + 3 /))");
    for (int draw = 0; draw < 20; ++draw) {
        ASSERT_TRUE(regenerateQuestion(*tenths));
        const auto choices = shown(*tenths);
        EXPECT_THAT(choices[1], testing::EndsWith(".3"));
        EXPECT_THAT(choices[2], testing::EndsWith(".7"));

        // A third apart, two values of nine digits print alike for two draws in three.
        ASSERT_TRUE(regenerateQuestion(*thirds));
        // The numbers differ in every draw, so this holds only if regeneration compares the
        // printed choices and not the values behind them.
        EXPECT_NE(shown(*thirds)[1], shown(*thirds)[2]);
    }
}

} // namespace
} // namespace quillet::test
