/*
 * Checks the search and replace engine on the model alone, without a window. The fixture puts the
 * word "cat" once into each searchable part of one question, into its chapter's title and inside a
 * word of a second question, which makes eight matches. A search is set up with the chosen nodes,
 * the options and whether changes are allowed; start finds the first match and findNext the
 * following ones, while replacements go through a ChangeBatch.
 */
#include "tools/find/FindSearch.h"
#include "model/base/ChangeBatch.h"
#include "model/text/ParagraphFormat.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

// The testbank is built afresh for each test, so the replacements of one test do not change the
// counts of another.
class FindSearchTest : public ModelFixture {
protected:
    FindSearchTest() {
        bank.chapter("Cat facts").section("Pets");
        question = bank.add({.text = "Is a cat a pet?",
                             .answers = {"*cat", "dog"},
                             .instruction = "Name the cat.",
                             .explanation = "The cat purrs.",
                             .comment = "cat",
                             .topic = "cat care"});
        bank.add({.text = "A scattered dog."});
    }

    /// Every match, as the label of its node and the part it was found in.
    std::vector<std::string> matches(const MString& word, bool exact = false, SearchOptions options = {}) {
        // Applied to this function's own copy of the options, and before the search is made from
        // them.
        options.fitTestbank();
        FindSearch search{NodeList{bank.node(1)}, options, true};
        std::vector<std::string> found;
        for (bool more = search.start(word, exact); more; more = search.findNext())
            found.push_back(search.statusText().toUtf8());
        return found;
    }

    TestBank bank{pathOf("Pets.BOK")};
    MRefPtr<MNode> question;
};

TEST_F(FindSearchTest, EveryEnabledPartIsSearchedInItsOrder) {
    // The parts form the outer loop: the second question's "scattered" is reported before the
    // first question's answers are looked at.
    EXPECT_THAT(matches("cat"),
                testing::ElementsAre("Checking instructions...", "Checking questions...", "Checking questions...",
                                     "Checking answers...", "Checking descriptors...", "Checking explanations...",
                                     "Checking comments...", "Checking titles..."));
    SearchOptions onlyAnswers;
    // Switches off each part in turn, so that only the one set afterwards is searched.
    for (std::size_t part = 0; part < kSearchPartCount; ++part) onlyAnswers.set(SearchPart{part}, false);
    onlyAnswers.set(SearchPart::Answers, true);
    EXPECT_THAT(matches("CAT", false, onlyAnswers), testing::ElementsAre("Checking answers..."));
    // An exact search minds capitals, so "Cat" is found in the title "Cat facts" and nowhere else;
    // the inexact "CAT" above matches small letters.
    EXPECT_THAT(matches("Cat", true), testing::ElementsAre("Checking titles..."));
    EXPECT_THAT(matches(""), testing::IsEmpty());
}

TEST_F(FindSearchTest, ReplaceAllChangesEachTextOnceEvenWhenAQuestionIsChosenTwice) {
    SearchOptions options;
    options.fitTestbank();
    NodeList chosen{bank.node(1)};
    // The question is already covered by its chapter. Handling it twice would replace the "cat" in
    // "cats" again, giving "catss" and a count above 8.
    chosen.add(question);
    FindSearch search{chosen, options, true};
    const auto text = question->getQuestion()->getText();
    // Makes "Is a" bold, which ends just before the space in front of the match, to show that
    // replacing keeps the styles around it.
    text->setSelection(0, 4);
    text->setTextStyle(TextStyle::Bold, false, true);
    ChangeBatch changes;
    ASSERT_TRUE(search.start("cat", false));
    EXPECT_EQ(search.replaceAll("cats", changes), 8);
    EXPECT_FALSE(search.isSearching());

    EXPECT_EQ(text->getPlainText(), "Is a cats a pet?");
    const auto styleOf = [&](int start, int end) {
        text->setSelection(start, end);
        return text->getTextStyle(true);
    };
    EXPECT_EQ(styleOf(0, 4), TextStyle::Bold);
    // In "Is a cats a pet?" the new word fills 5 to 8, so 9 to 16 is the rest of the text, one
    // place further on than before.
    EXPECT_EQ(styleOf(9, 16), TextStyle::Plain);
    EXPECT_EQ(bank.node(1, 1, 2)->getQuestion()->getText()->getPlainText(), "A scatstered dog.");
    EXPECT_THAT(matches("catss"), testing::IsEmpty());
    EXPECT_EQ(matches("cats").size(), 8u);
    // The replacement goes in as typed; the capital of the old word is not carried over.
    EXPECT_EQ(bank.node(1)->getName(), "cats facts");
}

TEST_F(FindSearchTest, ALockedQuestionOrAReadOnlyTestbankIsSearchedButNotChanged) {
    SearchOptions options;
    options.fitTestbank();
    ChangeBatch changes;
    // The last argument is false, so matches are found but nothing may be replaced, even though
    // the question is not locked.
    FindSearch readOnly{NodeList{question}, options, false};
    ASSERT_TRUE(readOnly.start("dog", false));
    EXPECT_FALSE(readOnly.canReplace());
    EXPECT_EQ(readOnly.replaceAll("cow", changes), 0);

    question->lock();
    // Here changes are allowed for the testbank and the question's own lock stops them.
    FindSearch locked{NodeList{question}, options, true};
    ASSERT_TRUE(locked.start("dog", false));
    EXPECT_FALSE(locked.replaceCurrent("cow", changes));
    EXPECT_EQ(locked.replacementCount(), 0);
    EXPECT_EQ(matches("cow").size(), 0u);

    // Nor is a variable's value, which its formula draws.
    makeAlgorithmic(*bank.add({.text = R"(Feed \v\o1\v fish.)"}), R"(\v1(3,3))");
    FindSearch values{NodeList{bank.node(1)}, options, true};
    ASSERT_TRUE(values.start("3", false));
    EXPECT_FALSE(values.canReplace());
}

} // namespace
} // namespace quillet::test
