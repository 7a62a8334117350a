/*
 * Checks how questions are grouped, drawn at random and ordered for a new test, and how a question
 * is summed up as a one-line excerpt and an item number. The drawing tests build groups, set
 * wanted on each group and pass them to pickRandom, which returns the chosen nodes. Since draws
 * are random, those tests repeat them and check rules that hold for any outcome instead of a fixed
 * list. The remaining tests call free functions on questions they add themselves.
 */
#include "windows/wizard/QuestionPicker.h"

#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "richtext/format/StyleInfo.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quillet {
namespace {

/// Three chapters of four multiple-choice questions each, and a short answer in each.
class QuestionPickerTest : public test::ModelFixture {
protected:
    // The bank member is already built when this body runs. Questions go into the section opened
    // last, so in every chapter numbers 1 to 4 are the choices and number 5 is the short answer.
    QuestionPickerTest() {
        for (int chapter = 1; chapter <= 3; ++chapter) {
            bank.chapter("Chapter " + MString{chapter}).section();
            for (int number = 1; number <= 4; ++number)
                bank.add({.text = MString::concat("Choice ", MString{chapter}, ".", MString{number}),
                          .answers = {"*yes", "no"}});
            bank.add({.type = QuestionType::ShortAnswer, .text = "Short " + MString{chapter}, .answers = {"yes"}});
        }
    }

    // Each call makes a new picker over chapters 1 to 3. Groups built by one picker are handed to
    // another in these tests, so the wanted counts must travel in the groups themselves.
    QuestionPicker picker() const {
        MRefArray<MNode> chapters;
        for (int chapter = 1; chapter <= 3; ++chapter) chapters.append(bank.node(chapter));
        return QuestionPicker{*bank.book, chapters};
    }

    /// The texts of seven multiple-choice questions drawn by type.
    std::vector<MString> drawSevenChoices() const {
        auto groups = picker().buildByQuestionType();
        // Every group gets an explicit count. The 0 keeps short answers out of the draw, which the
        // type check below relies on.
        for (QuestionGroup& group : groups) group.wanted = group.label == MString{"Multiple-Choice"} ? 7 : 0;
        std::vector<MString> texts;
        for (const auto& node : picker().pickRandom(groups)) {
            EXPECT_EQ(node->getQuestion()->getType(), QuestionType::MultipleChoice);
            texts.push_back(node->getQuestion()->getText()->getPlainText());
        }
        return texts;
    }

    test::TestBank bank{pathOf("Wizard.BOK")};
};

TEST_F(QuestionPickerTest, TypesWithQuestionsGetRowsWithTheirCountsOverTheChosenChapters) {
    const auto groups = picker().buildByQuestionType();
    // Three chapters of four choices give 12 and three single short answers give 3. A type without
    // questions, such as Essay, must add no row, and the assertion also guards the indexing that
    // follows.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, MString{"Multiple-Choice"});
    EXPECT_EQ(groups[0].available(), 12);
    EXPECT_EQ(groups[1].label, MString{"Short Answer"});
    EXPECT_EQ(groups[1].available(), 3);
}

TEST_F(QuestionPickerTest, SevenFromThreeChaptersAreDistinctSharedOutAndDifferFromRunToRun) {
    std::set<std::vector<MString>> runs;
    for (int run = 0; run < 5; ++run) {
        const auto texts = drawSevenChoices();
        ASSERT_EQ(texts.size(), 7u);
        // A set drops duplicates, so a size of 7 means that no question was drawn twice.
        EXPECT_EQ(std::set<MString>(texts.begin(), texts.end()).size(), 7u);
        // Seven over three chapters: two from each in the first pass, then the one left over.
        int perChapter[3] = {};
        // In "Choice 2.3" the character at index 7 is the chapter digit, here 2, which counts
        // towards perChapter[1].
        for (const MString& text : texts) ++perChapter[text.substring(7, 1).toLong().value_or(1) - 1];
        // Together with the total of seven, this leaves only a split of 3, 2 and 2, in whichever
        // order of chapters.
        for (const int count : perChapter) EXPECT_TRUE(count == 2 || count == 3);
        runs.insert(texts);
    }
    // The runs are compared as ordered lists, so the same seven questions in another order count
    // as a different run.
    EXPECT_GT(runs.size(), 1u);
}

TEST_F(QuestionPickerTest, ByChapterEveryChapterHasARowAndAskingForAllGivesAll) {
    auto groups = picker().buildByChapter();
    ASSERT_EQ(groups.size(), 3u);
    // Rows by chapter mix the question types: each has 4 choices and 1 short answer, so three rows
    // of 5 give the 15 expected below.
    for (QuestionGroup& group : groups) group.wanted = group.available();
    EXPECT_EQ(picker().pickRandom(groups).count(), 15);
}

TEST_F(QuestionPickerTest, MatchingQuestionsDrawnFromOneSetStandTogether) {
    // One set of two in each of the first two chapters: a draw that goes round the chapters takes them in turn.
    for (int chapter = 1; chapter <= 2; ++chapter)
        for (int number = 1; number <= 2; ++number)
            test::addQuestion(*bank.node(chapter, 1),
                              {.type = QuestionType::Matching,
                               .text = MString::concat("Term ", MString{chapter}, ".", MString{number}),
                               .answers = {"*Meaning"},
                               .instruction = "Match set " + MString{chapter}});
    auto groups = picker().buildByQuestionType();
    // Four is every matching question there is, so the draw cannot vary in content and only the
    // order is under test.
    for (QuestionGroup& group : groups) group.wanted = group.label == MString{"Matching"} ? 4 : 0;
    for (int run = 0; run < 5; ++run) {
        std::vector<int> sets;
        for (const auto& node : picker().pickRandom(groups))
            sets.push_back(node->getQuestion()->getText()->getPlainText().substring(5, 1).toLong().value_or(0));
        // The digit at index 5 of "Term 1.2" names the set. An order of 1, 1, 2, 2 or 2, 2, 1, 1
        // passes, while 1, 2, 1, 2 fails. Texts that could not be read would all give 0 and fail
        // the last comparison.
        ASSERT_EQ(sets.size(), 4u);
        EXPECT_EQ(sets[0], sets[1]);
        EXPECT_EQ(sets[2], sets[3]);
        EXPECT_NE(sets[1], sets[2]);
    }
}

TEST_F(QuestionPickerTest, MatchingQuestionsAreDrawnASetAtATimeSoThatNoGroupIsOfOne) {
    // Three sets of three, each spread over the three chapters, so that a draw round the chapters meets a new set each
    // time; counts that are odd too.
    for (int set = 1; set <= 3; ++set)
        for (int chapter = 1; chapter <= 3; ++chapter)
            test::addQuestion(*bank.node(chapter, 1),
                              {.type = QuestionType::Matching,
                               .text = MString::concat("Term ", MString{set}, ".", MString{chapter}),
                               .answers = {"*Meaning"},
                               .instruction = "Match set " + MString{set}});
    // With sets of three, 4 has to come out as 2 and 2, since 3 and 1 would leave a question
    // alone, and 5 has to come out as 3 and 2.
    for (const int wanted : {2, 3, 4, 5}) {
        auto groups = picker().buildByQuestionType();
        for (QuestionGroup& group : groups) group.wanted = group.label == MString{"Matching"} ? wanted : 0;
        for (int run = 0; run < 10; ++run) {
            std::map<MString, int> drawnOfSet;
            int drawn = 0;
            for (const auto& node : picker().pickRandom(groups)) {
                // The instruction is what marks questions as one set. An entry appears only once a
                // set is drawn from, so sets left out altogether are not held to the minimum of
                // two below.
                ++drawnOfSet[node->getQuestion()->getInstructionName()];
                ++drawn;
            }
            // The rule against single questions must not be met by drawing fewer or more than was
            // asked for.
            EXPECT_EQ(drawn, wanted);
            for (const auto& [set, count] : drawnOfSet) EXPECT_GE(count, 2) << wanted << " wanted, " << set.toUtf8();
        }
    }
}

TEST_F(QuestionPickerTest, QuestionsShownAsOneTypeStandTogetherWhereTheFirstOfThemStood) {
    // The constructor made three chapters, so this one is the fourth and its question is node (4,
    // 1, 1).
    bank.chapter("Either").section();
    bank.add({.type = QuestionType::Bimodal, .text = "Halve 18.", .answers = {"6", "*9"}});
    const auto textsOf = [](const NodeList& nodes) {
        std::vector<MString> texts;
        for (const auto& node : nodes) texts.push_back(node->getQuestion()->getText()->getPlainText());
        return texts;
    };
    NodeList drawn;
    // The drawn order is Choice 1.1, Short 1, Halve 18., Choice 2.1. Types are ranked by their
    // first question, and questions within a type keep their drawn order, so Halve 18. comes
    // before Choice 2.1 when both are shown as multiple choice.
    for (const auto& node : {bank.node(1, 1, 1), bank.node(1, 1, 5), bank.node(4, 1, 1), bank.node(2, 1, 1)})
        drawn.add(node);
    // Shown as multiple choice, the bimodal question joins those; shown as a short answer, it follows that one.
    EXPECT_EQ(textsOf(keptTogetherByShownType(*bank.book, drawn)),
              (std::vector<MString>{u"Choice 1.1", u"Halve 18.", u"Choice 2.1", u"Short 1"}));
    // The current options are copied and one field is changed, so the other display options stay
    // as they were for the second check.
    DisplayOptions asShortAnswers = bank.book->getDisplayOptions();
    asShortAnswers.bimodalDisplay = false;
    bank.book->setDisplayOptions(asShortAnswers);
    EXPECT_EQ(textsOf(keptTogetherByShownType(*bank.book, drawn)),
              (std::vector<MString>{u"Choice 1.1", u"Choice 2.1", u"Short 1", u"Halve 18."}));
}

TEST_F(QuestionPickerTest, AnExcerptKeepsRaisedAndLoweredTextOffTheLine) {
    struct Case {
        const char* text;
        // Positions count from 0 and end is exclusive: 4 to 6 in "Is x10 large?" covers "10". A
        // single raised character is written bare after the caret, while two are put in
        // parentheses.
        std::int32_t start, end;
        RtStyleItem style;
        const char* expected;
    };
    // Plain text would list the first as "36 / (2 + 4) - 22".
    const Case cases[] = {
        {"36 / (2 + 4) - 22", 16, 17, RtStyleItem::Superscript, "36 / (2 + 4) - 2^2"},
        {"Is x10 large?", 4, 6, RtStyleItem::Superscript, "Is x^(10) large?"},
        {"H2O is\nwater", 1, 2, RtStyleItem::Subscript, "H_2O is water"},
    };
    for (const Case& each : cases) {
        const auto question = bank.add({.text = each.text, .answers = {"*yes", "no"}})->getQuestion();
        // The style applies to the selection, so the range has to be set first.
        question->getText()->setSelection(each.start, each.end);
        question->getText()->setTextStyle(rtItemBit(each.style));
        EXPECT_EQ(questionExcerpt(*question, 96), MString{each.expected}) << each.text;
    }
    // The second argument limits the length: the text is cut to three characters with no mark to
    // show that it was shortened.
    EXPECT_EQ(questionExcerpt(*bank.add({.text = "Short"})->getQuestion(), 3), MString{"Sho"});
}

TEST_F(QuestionPickerTest, AnExcerptKeepsWideGapsNarrowerAndANumberNeedsABlankInItsLabel) {
    // Each pair of blanks shrinks to one in a single pass, so two become one, but three and four
    // both become two. A tab counts as a blank in such a pair, whereas two carriage returns come
    // out as two spaces. Single blanks at either end are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a  b", "a b"}, {"a   b", "a  b"}, {"a    b", "a  b"}, {"a\t b", "a b"}, {" a\r\rb ", " a  b "},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(questionExcerpt(*bank.add({.text = text})->getQuestion(), 96), MString{expected}) << text;

    // The number is what follows the last blank, so "Unit 1 12" gives 12 and not "1 12". A label
    // without a blank, even one that is all digits, gives "Bad Desc".
    for (const auto& [label, number] :
         {std::pair{"ALG 1.2-3", "1.2-3"}, {"Unit 1 12", "12"}, {"12", "Bad Desc"}, {"", "Bad Desc"}}) {
        test::TestExam quiz{pathOf("Labels.tst")};
        const auto node = quiz.add({.text = "Numbered"});
        node->setIDLabel(label);
        // Confirms that the node reports the label exactly as set, the empty one included, so that
        // the result below comes from this label and not from a substitute.
        ASSERT_EQ(node->getLabel(), MString{label});
        EXPECT_EQ(questionItemNumber(*node), MString{number}) << label;
    }
}

} // namespace
} // namespace quillet
