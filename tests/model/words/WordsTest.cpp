/*
 * Checks the word sources behind spelling and searching. A cursor walks the words of one text and
 * selects each as it goes, while the sources walk a list of questions and pick one kind of text
 * from them: question, answer, explanation, comment, descriptor, variable or title. nextWord and
 * findNext both advance the same source, and replaceCurrentWord acts on the word last reached, so
 * a test that needs to start over makes a new source.
 */
#include "embed/EmbedTree.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/words/QuestionWords.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

namespace quillet {
namespace {

/// The words that are left, each followed by '|'.
template <class Source>
MString wordsOf(Source&& source) {
    MString all;
    // Closing each word with a bar makes the boundaries visible: "un|framed|" is two words,
    // "unframed|" one.
    for (MString word; source.nextWord(word);) all += word + u'|';
    return all;
}

void replaceFirst(WordSource&& source, const MString& word, const MString& replacement) {
    // A failed ASSERT leaves only this helper, not the test that called it, but it does keep the
    // replacement from running without a current word.
    ASSERT_TRUE(source.findNext(word, true));
    EXPECT_TRUE(source.replaceCurrentWord(replacement));
}

class WordsTest : public test::ModelFixture {
protected:
    // Collects the nodes anew on each call, so sources made after a reopening work on the bank as
    // it is now.
    NodeList questions() const {
        NodeList nodes;
        bank.node()->collectContentNodes(nodes);
        return nodes;
    }
    MRefPtr<MQuestion> addQuestion(const MString& text) { return bank.add({.text = text})->getQuestion(); }

    /// Appends a template with `word` in its first slot.
    static void appendEquation(MFormattedText& text, TemplateCode code, const MString& word) {
        text.setSelection(text.getTextLength(), text.getTextLength());
        ASSERT_TRUE(text.insertEquationTemplate(code, 1));
        text.insertPlainText(word);
        // Takes the caret back to the end of the main text; otherwise the next insertion at the
        // caret would land in the template's slot.
        rtSelectInSubref(*FormattedTextAccess{text}, nullptr, text.getTextLength(), text.getTextLength());
    }

    test::TestBank bank{pathOf("Bank.BOK")};
};

TEST_F(WordsTest, ACursorSkipsNoCharacter) {
    // Punctuation comes out as words of its own, while blanks and line ends only separate, however
    // many there are.
    EXPECT_EQ(wordsOf(TextWordCursor{dbNew<MFormattedText>(u"A cat, I think,\rand  a dog.")}),
              u"A|cat|,|I|think|,|and|a|dog|.|");
}

TEST_F(WordsTest, AnExactSearchWantsTheSameCaseAndAWholeWord) {
    const auto text = dbNew<MFormattedText>(u"concatenate Cat cat");
    const auto matches = [&](bool exact) {
        std::vector<int> starts;
        // The cursor selects what it finds, so the start of the selection is the place of the
        // match.
        for (TextWordCursor cursor{text}; cursor.findNext(u"cat", exact);) starts.push_back(text->getSelection().start);
        return starts;
    };
    // "concatenate" holds "cat" at 3 and is 11 long, which puts "Cat" at 12 and "cat" at 16. Only
    // the last is a whole word in the same case.
    EXPECT_THAT(matches(false), testing::ElementsAre(3, 12, 16));
    EXPECT_THAT(matches(true), testing::ElementsAre(16));
}

TEST_F(WordsTest, AWordInAFractionAfterAPictureIsReachedAndItsReplacementSurvivesReopening) {
    {
        const auto text = addQuestion(u"See ")->getText();
        const auto graphic = bank.document->getResourceManager()->newGraphicResource(GraphicKind::Image);
        graphic->setFromKitImage(gfx::Image{{8, 8}}, {96, 96});
        graphic->setName(u"parabola");
        insertGraphicReference(*text, *graphic, GraphicPlacement::Inline);
        appendEquation(*text, TemplateCode::Fraction, u"distence");
        text->appendPlainText(u" here");
    }
    bank.reopen();
    {
        QuestionTextWords source{questions()};
        for (MString word; word != u"distence";) ASSERT_TRUE(source.nextWord(word));
        // Unloads the text between finding the word and replacing it, so the source has to be able
        // to reach its place in the fraction again.
        ASSERT_TRUE(source.getCurrentText()->closeDocument());
        EXPECT_TRUE(source.canReplaceCurrentWord());
        // A replacement answers with the node of the question it changed.
        EXPECT_EQ(source.replaceCurrentWord(u"distance"), questions().first());

        QuestionTextWords search{questions()};
        // The picture is found by its name, here in capitals even though the search is exact. The
        // name belongs to the graphic and not to the text, so it cannot be replaced from here.
        ASSERT_TRUE(search.findNext(u"PARABOLA", true));
        EXPECT_FALSE(search.canReplaceCurrentWord());
        EXPECT_FALSE(search.replaceCurrentWord(u"line"));
    }
    bank.reopen();
    // The words of the main text come first and those in equations after them, so "here" precedes
    // "distance"; the picture's name is not among the words walked.
    EXPECT_EQ(wordsOf(QuestionTextWords{questions()}), u"See|here|distance|");
}

TEST_F(WordsTest, AVariablesValueIsFoundButNotReplaced) {
    // What a value shows is drawn from its formula: a changed digit would stand in the key until the next draw.
    const auto node = bank.add({.text = R"(Twice \v\o1\v is \v\o2\v.)", .answers = {R"(*\v\o2\v)", "7"}});
    // The first variable can only be 12, as both ends of its range are 12, and the second is twice
    // that, 24. The values are thus known without fixing the random draw.
    const auto question = test::makeAlgorithmic(*node, R"(\v1(12,12))", R"(\v2(\v1 2*))");
    ASSERT_EQ(question->getText()->getPlainText(), u"Twice 12 is 24.");

    QuestionTextWords search{questions()};
    // Matches inside a drawn value, as the search need not be for a whole word.
    ASSERT_TRUE(search.findNext(u"2", false));
    EXPECT_FALSE(search.canReplaceCurrentWord());
    EXPECT_FALSE(search.replaceCurrentWord(u"7"));
    AnswerTextWords answers{questions()};
    ASSERT_TRUE(answers.findNext(u"24", false));
    EXPECT_FALSE(answers.replaceCurrentWord(u"77"));
    EXPECT_EQ(question->getText()->getPlainText(), u"Twice 12 is 24.");
    EXPECT_EQ(question->getAnswer(1)->getText()->getPlainText(), u"24");
}

TEST_F(WordsTest, AReplacementKeepsTheStyleOfItsWord) {
    const auto text = addQuestion(u"not bould here")->getText();
    text->setSelection(4, 9);
    text->setTextStyle(TextStyle::Bold);
    replaceFirst(QuestionTextWords{questions()}, u"bould", u"bold");
    // The new word is one letter shorter, so it ends at 8; asking for the style of all of it shows
    // that no letter lost the bold.
    text->setSelection(4, 8);
    EXPECT_EQ(text->getTextStyle(true), TextStyle::Bold);
}

TEST_F(WordsTest, FlatteningJoinsWordsAndLeavesNoTrace) {
    const auto text = addQuestion(u"un")->getText();
    appendEquation(*text, TemplateCode::Container, u"framed");
    QuestionTextWords source{questions()};
    // Flattening reads the equation's contents as if they stood in the main text, so "un" and the
    // framed word run together. The fresh source below shows that the text itself was not changed.
    source.setFlattenEmbeds(true);
    EXPECT_EQ(wordsOf(source), u"unframed|");
    EXPECT_EQ(wordsOf(QuestionTextWords{questions()}), u"un|framed|");
}

TEST_F(WordsTest, EachSourceWalksItsTextsInOrder) {
    const auto resources = bank.document->getResourceManager();
    const auto instruction = resources->newInstructionResource();
    instruction->setText(bank.document->newFormattedText());
    instruction->getText()->setPlainText(u"Solve");
    for (const MString name : {u"one", u"two"}) {
        const auto question = addQuestion(name);
        question->setType(name == u"one" ? QuestionType::Essay : QuestionType::MultipleChoice);
        question->setInstructionName(instruction->getUniqueName());
        question->setExplanation(dbNew<MFormattedText>(u"why" + name));
        // Only the second question gets a comment, descriptors and answers, so the sources must
        // also cope with a question that lacks them.
        if (name == u"one") continue;
        question->setComment(dbNew<MFormattedText>(u"remark"));
        question->setSkill(resources->findOrAddString(u"Skill", u"skill")->getUniqueName());
        question->setObjective(resources->findOrAddString(u"Objective", u"objective")->getUniqueName());
        for (const MString choice : {u"a", u"b"}) {
            const auto answer = bank.document->newAnswer(question);
            answer->getText()->setPlainText(choice);
            answer->getOrCreateFeedback()->setPlainText(u"not" + choice);
        }
    }
    // Both questions name the same instruction, and its words are offered only once.
    EXPECT_EQ(wordsOf(InstructionTextWords{questions()}), u"Solve|");
    // Answers are walked from the last to the first, so b precedes a.
    EXPECT_EQ(wordsOf(AnswerTextWords{questions()}), u"b|a|");
    // The explanations of all the questions come before the feedback of the answers, which again
    // runs backwards.
    EXPECT_EQ(wordsOf(ExplanationTextWords{questions()}), u"whyone|whytwo|notb|nota|");
    // The essay's explanation is offered when walking, but a search does not find it.
    EXPECT_FALSE(ExplanationTextWords{questions()}.findNext(u"whyone", false));
    EXPECT_EQ(wordsOf(CommentTextWords{questions()}), u"remark|");
    EXPECT_EQ(wordsOf(QuestionFieldWords{questions()}), u"objective|skill|");
    EXPECT_EQ(wordsOf(NoteTextWords{questions()}), u"");
}

TEST_F(WordsTest, CommentsAreWalkedQuestionByQuestionAndEmptyOnesArePassedOver) {
    EXPECT_EQ(wordsOf(CommentTextWords{NodeList{}}), u"");
    for (const MString comment : {u"two words", u"", u"one"})
        addQuestion(u"text")->setComment(dbNew<MFormattedText>(comment));
    // The question in the middle has an empty comment; the walk has to step over it and not take
    // it for the end.
    EXPECT_EQ(wordsOf(CommentTextWords{questions()}), u"two|words|one|");
    EXPECT_EQ(CommentTextWords{questions()}.getStatusText(), u"Checking comments...");
}

TEST_F(WordsTest, ReplacementsInDescriptorsVariablesAndTitlesAreWrittenBack) {
    {
        const auto question = addQuestion(u"text");
        // The α stands before the word to be replaced, so the descriptor has to keep its Greek
        // letter when it is written back.
        question->setTopic(
            bank.document->getResourceManager()->findOrAddString(u"Topic", u"Angle α mesure")->getUniqueName());
        question->setVariables(bank.document->newCalcVariant());
        // Two separate texts: a replacement in the first must keep its line break and leave the
        // second untouched.
        question->getVariables()->setTexts(u"widht = 3\rh = 4", u"k = 2");
        questions().first()->getParent()->setName(u"Lenear equations");
    }
    replaceFirst(QuestionFieldWords{questions()}, u"mesure", u"measure");
    replaceFirst(VariableTextWords{questions()}, u"widht", u"width");
    replaceFirst(NodeNameWords{NodeList{bank.node()}}, u"Lenear", u"Linear");
    // The question held above has gone out of scope by now, so the checks read what was written to
    // the file.
    bank.reopen();

    const auto question = questions().first()->getQuestion();
    EXPECT_EQ(bank.document->getResourceManager()->descriptionOf(question->getTopic()), u"Angle α measure");
    EXPECT_EQ(question->getVariables()->getGenerationText(), u"width = 3\rh = 4");
    EXPECT_EQ(question->getVariables()->getCalculationText(), u"k = 2");
    EXPECT_EQ(questions().first()->getParent()->getName(), u"Linear equations");
}

} // namespace
} // namespace quillet
