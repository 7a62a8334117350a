/*
 * Searches a small testbank by values, chapters and keywords, then checks how found questions are
 * kept and fetched again from other files. found() fills in criteria, runs a filter over the book
 * and returns the labels of the results, with withWords() as the short form for one kind of text.
 * The later tests store just a label or a path, in a picking list or a link, and then ask for the
 * question, so that the way back to its testbank is what gets tested. Several of them close the
 * testbank first, so that it must be opened again from its path.
 */
#include "model/documents/MResultsDocument.h"
#include "model/documents/MSearchDocument.h"
#include "model/library/MLibrary.h"
#include "model/library/MRemoteNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "objectstore/CDbStore.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class SearchTest : public ModelFixture {
protected:
    // The labels are 1.1-1 and 1.1-2 for the first chapter, 2.1-1 and 2.1-2 for the second.
    // "plant" stands in a different kind of text in each: question, feedback, comment and answer.
    // The difficulties are 1, 3, 3 and 5, and the essay is the one question of another type.
    SearchTest() {
        bank.chapter("Cells").addAll({
            {.text = "Cell division in a plant", .answers = {"*mitosis"}, .topic = "Growth", .difficulty = 1},
            {.text = "Cell walls", .answers = {"*cellulose"}, .feedback = {"Only a plant has them."}, .difficulty = 3},
        });
        bank.chapter("Animals").addAll({
            {.type = QuestionType::Essay,
             .text = "Division of labour",
             .comment = "About ants, not a plant",
             .topic = "Growth",
             .difficulty = 3},
            {.text = "An animal cell", .answers = {"*has no wall", "is a plant"}, .difficulty = 5},
        });
    }

    /// The labels of what is found, without the abbreviation.
    std::vector<MString> found(const std::function<void(SearchCriteria&)>& ask) {
        // Starts from empty criteria, so a test sets just what it asks for.
        SearchCriteria criteria;
        ask(criteria);
        const auto filter = dbNew<MQuestionNodeFilter>(*bank.book);
        filter->setCriteria(criteria);
        filter->search();
        std::vector<MString> labels;
        // Results are numbered from 1. The substring drops a fixed number of characters, so it
        // depends on the length of this testbank's abbreviation.
        for (int i = 1; i <= filter->resultCount(); ++i)
            labels.push_back(filter->getResultNode(i)->getIDLabel().substring(4));
        return labels;
    }

    std::vector<MString> withWords(KeywordKind kind, const MString& expression) {
        return found([&](SearchCriteria& c) { c.keywordsIn(kind) = expression; });
    }

    TestBank bank{pathOf("Bank.BOK")};
};

TEST_F(SearchTest, ValuesChaptersAndWordsNarrowEachOther) {
    // Without criteria nothing is found, not everything.
    EXPECT_THAT(found([](auto&) {}), IsEmpty());
    EXPECT_THAT(found([](auto& c) { c.difficulty = {1, Compare::Greater}; }), ElementsAre("1.1-2", "2.1-1", "2.1-2"));
    EXPECT_THAT(found([](auto& c) {
                    c.type = {QuestionType::MultipleChoice, Compare::NotEqual};
                }),
                ElementsAre("2.1-1"));
    EXPECT_THAT(found([&](auto& c) {
                    c.descriptor(Descriptor::Topic) = {bank.node(1, 1, 1)->getQuestion()->getTopic(), Compare::Equal};
                }),
                ElementsAre("1.1-1", "2.1-1"));
    // Difficulty 3 gives 1.1-2 and 2.1-1, chapters below 2 leave 1.1-2, and its text has "cell".
    EXPECT_THAT(found([](auto& c) {
                    c.difficulty = {3, Compare::Equal};
                    c.chapter = {2, Compare::Less};
                    c.keywordsIn(KeywordKind::Question) = "cell";
                }),
                ElementsAre("1.1-2"));
    // No chapter 3 exists, so the first criterion leaves nothing. The keyword must not start over
    // from all questions and bring back those with "cell"; the same goes for difficulty 9 below.
    EXPECT_THAT(found([](auto& c) {
                    c.chapter = {3, Compare::Equal};
                    c.keywordsIn(KeywordKind::Question) = "cell";
                }),
                IsEmpty());
    EXPECT_THAT(found([](auto& c) {
                    c.difficulty = {9, Compare::Equal};
                    c.keywordsIn(KeywordKind::Question) = "cell";
                }),
                IsEmpty());
}

TEST_F(SearchTest, AQuestionContainsAGraphicOrPlotWhereverItsTextsHoldOne) {
    // One picture goes into a feedback and one into a question text, to show that the search looks
    // beyond the question itself.
    const auto feedback = bank.node(1, 1, 2)->getQuestion()->getAnswer(1)->getFeedback();
    addInlinePicture(*bank.book, *feedback);
    addInlinePicture(*bank.book, *bank.node(2, 1, 2)->getQuestion()->getText());
    // A drawn value is no picture.
    makeAlgorithmic(*bank.add({.text = R"(Twice \v\o1\v cells)"}), R"(\v1(2,9))");
    // The question with the drawn value is missing here, although its field is an embedded item
    // too.
    EXPECT_THAT(found([](auto& c) { c.content = {false, Compare::Contains}; }), ElementsAre("1.1-2", "2.1-2"));
    EXPECT_THAT(found([](auto& c) {
                    c.content = {false, Compare::Contains};
                    c.difficulty = {3, Compare::Equal};
                }),
                ElementsAre("1.1-2"));
}

TEST_F(SearchTest, TheIndexesFollowChangesAndIgnoreDetachedQuestions) {
    bank.reopen();
    bank.node(1, 1, 1)->getQuestion()->setDifficulty(5);
    // Removes 2.1-2, the one question that had difficulty 5 from the start. An index that still
    // counted it would return two results below.
    bank.node(2, 1)->removeChildAt(2);
    EXPECT_THAT(found([](auto& c) { c.difficulty = {5, Compare::Equal}; }), ElementsAre("1.1-1"));
    // 1.1-1 was the only question with difficulty 1, so its old entry must be gone as well.
    EXPECT_THAT(found([](auto& c) { c.difficulty = {1, Compare::Equal}; }), IsEmpty());
}

TEST_F(SearchTest, KeywordsTellTheKindsOfTextApart) {
    // Capitals make no difference to the search.
    EXPECT_THAT(withWords(KeywordKind::Question, "PLANT"), ElementsAre("1.1-1"));
    // Feedback is searched as part of the explanations: the word stands in the feedback of 1.1-2.
    EXPECT_THAT(withWords(KeywordKind::Explanation, "plant"), ElementsAre("1.1-2"));
    EXPECT_THAT(withWords(KeywordKind::Comment, "plant"), ElementsAre("2.1-1"));
    EXPECT_THAT(withWords(KeywordKind::Answer, "plant"), ElementsAre("2.1-2"));
    // A word in a chapter's title finds all the questions of that chapter.
    EXPECT_THAT(withWords(KeywordKind::ChapterTitle, "animals"), ElementsAre("2.1-1", "2.1-2"));
}

TEST_F(SearchTest, KeywordOperatorsApplyFromLeftToRight) {
    EXPECT_THAT(withWords(KeywordKind::Question, "cell division"), ElementsAre("1.1-1"));
    // Words side by side must both occur, "-" leaves out and "|" adds. Here "cell" gives 1.1-1,
    // 1.1-2 and 2.1-2, and 1.1-1 is dropped for "plant".
    EXPECT_THAT(withWords(KeywordKind::Question, "cell - plant"), ElementsAre("1.1-2", "2.1-2"));
    EXPECT_THAT(withWords(KeywordKind::Question, "plant |labour cell"), ElementsAre("1.1-1"));
    // The brackets are worked out first: "division" gives 1.1-1 and 2.1-1, without "plant" just
    // 2.1-1, and "walls" adds 1.1-2.
    EXPECT_THAT(withWords(KeywordKind::Question, "walls |(division -plant)"), ElementsAre("1.1-2", "2.1-1"));
    // An unclosed bracket finds nothing, rather than being read as if it were closed.
    EXPECT_THAT(withWords(KeywordKind::Question, "(cell walls"), IsEmpty());
}

TEST_F(SearchTest, ASavedSearchReopensWithItsCriteriaAndPickedQuestions) {
    SearchCriteria criteria{.difficulty = {4, Compare::Less}, .author = u"Müller"};
    criteria.keywordsIn(KeywordKind::Comment) = "ants";
    {
        // The inner block lets go of the search document before the same file is opened again
        // below.
        const auto search = makeRef<MSearchDocument>(pathOf("Ants.src"));
        ASSERT_TRUE(search->createFile() && search->openStore(true));
        search->getSearchOptions()->setCriteria(criteria);
        const auto list = search->createPickingList();
        // The picked node gets no more than a label, so the list needs the testbank's location to
        // find the question later.
        list->recordBookLocation(*bank.document);
        const auto picked = list->newOutlineNode();
        picked->setIDLabel(bank.node(2, 1, 1)->getIDLabel());
        list->getTopNode()->appendChild(*picked);
        ASSERT_TRUE(search->saveChanges());
    }
    // With the testbank closed, the question's text below can come only by way of the location
    // stored in the list.
    bank.close();

    const auto search = makeRef<MSearchDocument>(pathOf("Ants.src"));
    ASSERT_TRUE(search->openStore(false));
    EXPECT_EQ(search->getSearchOptions()->getCriteria(), criteria);
    EXPECT_THAT(questionTexts(*search->getPickingList()->getTopNode()), ElementsAre("Division of labour"));
}

TEST_F(SearchTest, AFoundQuestionThatTheTeacherChangedIsFetchedFromItsTestbank) {
    const auto changed = bank.node(2, 1, 1);
    // Marking the question as the user's own adds a "+" to its label. The list stores that longer
    // label and must still find the question by it.
    changed->getQuestion()->setOriginTag(kUserOrigin);
    ASSERT_TRUE(changed->getIDLabel().endsWith("+"));

    const auto search = makeRef<MSearchDocument>(pathOf("Changed.src"));
    ASSERT_TRUE(search->createFile() && search->openStore(true));
    const auto list = search->createPickingList();
    list->recordBookLocation(*bank.document);
    const auto picked = list->newOutlineNode();
    picked->setIDLabel(changed->getIDLabel());
    list->getTopNode()->appendChild(*picked);
    EXPECT_THAT(questionTexts(*list->getTopNode()), ElementsAre("Division of labour"));
}

TEST_F(SearchTest, AFoundQuestionWhoseTestbankIsUnknownIsReportedOnce) {
    const auto search = makeRef<MSearchDocument>(pathOf("Lost.src"));
    ASSERT_TRUE(search->createFile() && search->openStore(true));
    // No location is recorded this time, so the label names a testbank that the list cannot find.
    const auto list = search->createPickingList();
    const auto picked = list->newOutlineNode();
    picked->setIDLabel(u"Nowhere 1.1-1");
    list->getTopNode()->appendChild(*picked);

    ScriptedUser user;
    user.expectAlert("Unable to locate source testbank");
    // Asked twice on purpose: both calls return nothing, but the failure is remembered and the
    // user sees one alert.
    EXPECT_FALSE(picked->getContent());
    EXPECT_FALSE(picked->getContent());
    EXPECT_EQ(user.alerts().size(), 1U);
}

TEST_F(SearchTest, ALinkExpandsIntoItsOwnTestbankOnly) {
    const auto link = dbNew<MRemoteNode>();
    link->setRemoteNode(*bank.node());
    // Lets go of the testbank so that it can be closed. The link still has the path and opens the
    // file again when its children are asked for.
    link->disconnect();
    bank.close();
    EXPECT_EQ(link->getChild(2)->getName(), "Animals");
    EXPECT_EQ(link->questionCount(), 4);

    // Disconnected again before the path changes, so the children cannot come from the testbank
    // that was open. A missing file then gives a link without children.
    link->disconnect();
    link->setPath(pathOf("Missing.BOK"));
    EXPECT_EQ(link->getChildCount(), 0);
}

TEST_F(SearchTest, AStoredLinkExpandsIntoItsTestbankAfterARestart) {
    TestBank library{pathOf("Library.BOK")};
    // Added to the library's store, unlike the link above, so that it is written to a file and has
    // to be read back.
    const auto link = library.document->getStore().add<MRemoteNode>();
    link->setRemoteNode(*bank.node());
    link->disconnect();
    bank.close();
    library.reopen();

    // Looks the link up in the reopened store, so its path is what the file held and not what was
    // set on the first object.
    const auto stored = library.document->getStore().findFirst<MRemoteNode>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getPath(), bank.path);
    // All four questions in book order, which shows that both chapters were expanded from the
    // closed testbank.
    EXPECT_THAT(questionTexts(*stored),
                ElementsAre("Cell division in a plant", "Cell walls", "Division of labour", "An animal cell"));
}

} // namespace
} // namespace quillet
