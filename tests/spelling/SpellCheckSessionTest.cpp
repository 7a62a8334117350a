/*
 * Runs spelling checks over a small testbank without a window and compares the words they stop at,
 * the replacements counted and the saves asked for. The fixture plants "teh" in a question's text,
 * in its equation, in an answer and in the comment; three word sources over that question, the
 * dictionaries and a callback that counts saves then make up a session. A test first calls
 * findNextRejected() to reach a misspelling and then acts on it with replace(), replaceAll() or
 * skip(). The last two tests build sessions of their own over question texts alone.
 */
#include "spelling/SpellCheckSession.h"
#include "embed/EmbedTree.h"
#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/words/QuestionWords.h"
#include "richtext/document/Blocks.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace quillet::spelling {
namespace {

// Drains a source and ends each word with a bar, so "teh comment" becomes "teh|comment|" and a
// source without words gives an empty string. One comparison thus covers both the order of the
// words and where they are divided.
MString wordsOf(WordSource&& source) {
    MString all;
    for (MString word; source.nextWord(word);) all += word + u'|';
    return all;
}

struct SpellCheckSessionTest : test::ModelFixture {
    SpellCheckSessionTest() {
        dictionaries.open();
        bank.add({.text = u"A bold teh here", .answers = {u"*teh answer", u"other"}, .comment = u"teh comment"});
        const auto text = question()->getText();
        // In "A bold teh here" the misspelling stands at 7 to 10, end excluded. It is made bold so
        // that a replacement can be seen to keep the style.
        text->setSelection(7, 10);
        text->setTextStyle(TextStyle::Bold);
        // The caret has to be at the end before the equation goes in; the "teh" inserted after it
        // then lands inside the equation.
        text->setSelection(text->getTextLength(), text->getTextLength());
        EXPECT_TRUE(text->insertEquationTemplate(TemplateCode::Fraction, 1));
        text->insertPlainText(u"teh");
    }

    MRefPtr<MQuestion> question() const { return bank.node(1, 1, 1)->getQuestion(); }
    NodeList questions() const { return NodeList{bank.node(1, 1, 1)}; }
    SpellCheckSession::Sources sources() const {
        SpellCheckSession::Sources all;
        all.push_back(std::make_unique<QuestionTextWords>(questions()));
        all.push_back(std::make_unique<AnswerTextWords>(questions()));
        all.push_back(std::make_unique<CommentTextWords>(questions()));
        return all;
    }
    // The callback captures the fixture, so the saves it counts are the ones the test body reads.
    SpellCheckSession session(ChangeBatch& changes) {
        return {dictionaries, sources(), changes, [this] {
                    ++saves;
                    bank.document->saveChanges();
                }};
    }

    SpellDictionarySet dictionaries{SpellDictionarySet::shippedLexiconPath(), folder / "userdict"};
    test::TestBank bank{pathOf("Bank.BOK")};
    int saves = 0;
};

TEST_F(SpellCheckSessionTest, ReplaceAllReachesQuestionAnswerAndCommentKeepsStyleAndLeavesTheEquation) {
    ChangeBatch changes;
    SpellCheckSession check = session(changes);
    ASSERT_TRUE(check.findNextRejected());
    EXPECT_EQ(check.currentWord(), u"teh");
    EXPECT_EQ(check.statusText(), u"Checking questions...");
    ASSERT_TRUE(check.replaceAll(u"the"));
    EXPECT_FALSE(check.findNextRejected());
    EXPECT_EQ(check.replacementCount(), 3);
    EXPECT_EQ(check.statusText(), u"Done checking spelling.");
    // One save for each of the three replacements, in the text, the answer and the comment.
    EXPECT_EQ(saves, 3);

    bank.reopen();
    EXPECT_EQ(wordsOf(QuestionTextWords{questions()}), u"A|bold|the|here|teh|") << "the equation's is a name";
    EXPECT_EQ(wordsOf(AnswerTextWords{questions()}), u"other|the|answer|");
    EXPECT_EQ(wordsOf(CommentTextWords{questions()}), u"the|comment|");
    const auto text = question()->getText();
    // "the" is as long as "teh", so the bold stretch is still 7 to 10.
    text->setSelection(7, 10);
    EXPECT_EQ(text->getTextStyle(true), TextStyle::Bold);
}

TEST_F(SpellCheckSessionTest, ASkippedWordStopsOnlyOnce) {
    ChangeBatch changes;
    SpellCheckSession check = session(changes);
    ASSERT_TRUE(check.findNextRejected());
    // Skipping holds for the word and not just for this place: the answer and the comment contain
    // "teh" too, yet the search ends here.
    check.skip();
    EXPECT_FALSE(check.findNextRejected());
    EXPECT_EQ(check.replacementCount(), 0);
    EXPECT_EQ(saves, 0);
}

TEST_F(SpellCheckSessionTest, WithoutReplaceAllTheSameWordStopsAgain) {
    ChangeBatch changes;
    SpellCheckSession check = session(changes);
    ASSERT_TRUE(check.findNextRejected());
    ASSERT_TRUE(check.replace(u"the"));
    // replace() changed the question's text only, so the search stops again at the answer's "teh".
    ASSERT_TRUE(check.findNextRejected());
    EXPECT_EQ(check.currentWord(), u"teh");
    EXPECT_EQ(check.replacementCount(), 1);
}

TEST_F(SpellCheckSessionTest, EveryTenthReplacementWaitsForTheNextSave) {
    // With the fixture's question this makes eleven misspelt texts. After replaceAll() the search
    // replaces the later ones itself, and eleven replacements ask for ten saves because the tenth
    // asks for none.
    for (int i = 0; i < 10; ++i) bank.add({.text = u"teh"});
    ChangeBatch changes;
    SpellCheckSession::Sources all;
    NodeList nodes;
    bank.node()->collectContentNodes(nodes);
    all.push_back(std::make_unique<QuestionTextWords>(nodes));
    SpellCheckSession check{dictionaries, std::move(all), changes, [this] { ++saves; }};
    ASSERT_TRUE(check.findNextRejected());
    check.replaceAll(u"the");
    while (check.findNextRejected()) check.replace(u"the");
    EXPECT_EQ(check.replacementCount(), 11);
    EXPECT_EQ(saves, 10);
}

TEST_F(SpellCheckSessionTest, AlgebraAndEquationsAreLeftAloneAndMisspellingsBesideThemAreFound) {
    bank.add({.text = u"Explane why 3x + x2 = 2x and x^2 grow; thinkng helps"});
    ChangeBatch changes;
    SpellCheckSession::Sources all;
    NodeList nodes;
    bank.node()->collectContentNodes(nodes);
    all.push_back(std::make_unique<QuestionTextWords>(nodes));
    SpellCheckSession check{dictionaries, std::move(all), changes, {}};
    // Each call moves on past the word it last stopped at, although nothing is skipped or replaced
    // in between.
    std::vector<MString> rejected;
    while (check.findNextRejected()) rejected.push_back(check.currentWord());
    // The fixture's first question has "teh" in its text, and again in its equation.
    EXPECT_EQ(rejected, (std::vector<MString>{u"teh", u"Explane", u"thinkng"}));
}

} // namespace
} // namespace quillet::spelling
