/*
 * Checks how the outline of a testbank or exam numbers, edits, announces and sorts its rows. The
 * builders create real documents in the fixture's folder, and positions count from 1 at each
 * level. Labels are worked out from position and level format, so the tests change either one and
 * read the label again. Changes to the tree are collected in a batch and reach the observers when
 * it is committed.
 */
#include "model/base/ChangeBatch.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/outline/MRowNodes.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using namespace test;
using testing::ElementsAre;

class OutlineTest : public ModelFixture {
protected:
    TestBank bank{pathOf("Bank.BOK"), "Pre-Alg"};
};

TEST_F(OutlineTest, LabelsFollowPositionsAndLevelFormats) {
    // Section 1 gets two questions and section 2 is begun, so the next question added is the first
    // of section 1.2.
    bank.chapter().section().addAll({{}, {}}).section();
    const auto node = bank.add({});
    node->getQuestion()->setOriginTag(kUserOrigin);
    EXPECT_EQ(node->getLabel(), "Pre-Alg 1.2-1+");
    EXPECT_EQ(bank.node(1)->getLocationText(), "Chapter 1 ");

    // Running numbers carry on across sections: two questions in section 1 make this one number 3
    // instead of 1.
    bank.book->setRunningNumbers(true);
    EXPECT_EQ(node->getIDLabel(), "Pre-Alg 1.2-3+");

    // The format adds 26 to the chapter number and writes it in letters: chapter 1 becomes 27,
    // which follows Z as AA. Parsing goes the other way, so AB is 28, less 26, giving 2.
    bank.book->getLevelFormat(1)->setFormat("Unit <C1#+26>");
    // The format object was changed directly, so the book is told to refresh before labels are
    // read again.
    bank.book->refreshLevelFormats();
    EXPECT_EQ(node->getLabel(), "Pre-Alg AA.2-3+");
    EXPECT_EQ(bank.node(1)->getLocationText(), "Unit AA");
    EXPECT_EQ(bank.book->getLevelFormat(1)->parseNumber(1, "AB"), 2);
    EXPECT_FALSE(MLevelFOrmat::isValidFormat("<X1#>"));
}

TEST_F(OutlineTest, AnswerRowsWorkOnTheirQuestion) {
    const auto node = bank.add({.answers = {"a", "b"}});
    const auto question = node->getQuestion();
    // A row stands for an answer of the question, so inserting or removing rows has to change the
    // question's own answer list.
    const auto first = MAnswerNode::rowFor(*question->getAnswer(1), *node);
    const auto added = dbNew<MAnswerNode>();

    // Placed after the first of two answers, the new one takes index 2 and pushes "b" to 3.
    node->insertChildAt(*added, InsertPlace::After, first.get());
    EXPECT_EQ(question->indexOfAnswer(*added->getAnswer()), 2);
    EXPECT_EQ(node->nextSibling(*first), added);

    // With "a" gone the new row comes first, so it has no previous sibling.
    node->removeChild(*first);
    EXPECT_EQ(question->getAnswerCount(), 2);
    EXPECT_EQ(node->previousSibling(*added), nullptr);
}

// Keeps a copy of each set of changes it hears, so that a test can count the notifications as well
// as look inside them.
struct Watcher final : MObserver {
    void objectWillBeRemoved(MObservable&) override { ++warnings; }
    void modelChanged(const ModelChanges& changes) override { heard.push_back(changes); }

    int warnings = 0;
    std::vector<ModelChanges> heard;
};

TEST_F(OutlineTest, EachObserverHearsOfABatchOnce) {
    const auto edited = bank.add({});
    const auto deleted = bank.add({});
    Watcher window, editor;
    // The window watches both the document and the book, two routes by which the same batch could
    // reach it twice.
    bank.document->addObserver(window);
    bank.book->addObserver(window);
    edited->addObserver(editor);

    ChangeBatch batch;
    // The warning goes out at once and must come before the removal, while the node still has its
    // place in the tree. The window gets one warning in spite of its two registrations.
    batch.notifyNow(deleted);
    deleted->getParent()->removeChild(*deleted);
    batch.addInsertedOrDeleted(deleted);
    batch.addModified(edited);
    // Repeated on purpose: a node modified twice in a batch is reported once.
    batch.addModified(edited);
    batch.commit();

    ASSERT_EQ(window.heard.size(), 1);
    EXPECT_EQ(window.warnings, 1);
    // The window hears of the edit as a change below what it watches, whereas the editor, watching
    // the node itself, gets it as modified and hears nothing of the deletion.
    EXPECT_THAT(window.heard[0].modifiedBelow, ElementsAre(edited));
    EXPECT_THAT(window.heard[0].insertedOrDeleted, ElementsAre(deleted));
    ASSERT_EQ(editor.heard.size(), 1);
    EXPECT_THAT(editor.heard[0].modified, ElementsAre(edited));
    EXPECT_TRUE(editor.heard[0].insertedOrDeleted.isEmpty());
    EXPECT_EQ(bank.book->questionCount(), 1);
}

TEST_F(OutlineTest, ATestbankSortsWithinItsSections) {
    bank.addAll({{.text = "c", .pageReference = "12-3"},
                 {.text = "a", .pageReference = "p. 50"},
                 {.text = "d", .pageReference = "100"},
                 {.text = "b", .pageReference = "12"}});
    // This question goes into a second section and has no page reference. It must stay last,
    // because sorting does not move questions between sections.
    bank.section().add({.text = "e"});
    // Sorts by page reference. Numbers compare by value, giving 12, 12-3, 100 where plain text
    // would put 100 first, and "p. 50", which begins with a word, comes before them all.
    bank.book->setSortKeys("P");
    bank.book->applyOrdering();
    EXPECT_THAT(questionTexts(*bank.node()), ElementsAre("a", "b", "c", "d", "e"));
}

TEST_F(OutlineTest, SortingATestTwiceChangesNothing) {
    TestExam exam{pathOf("Quiz.tst")};
    exam.addAll({{QuestionType::Essay, "essay"},
                 {.text = "shared 1", .instruction = "Solve."},
                 {.text = "hard", .difficulty = 3},
                 {.text = "shared 2", .instruction = "Solve."},
                 {.text = "easy 1", .difficulty = 1},
                 {.text = "easy 2", .difficulty = 1}});
    exam.exam->setOrderMode(OrderMode::ByType);
    // The second pass starts from sorted questions, so it would expose an order that depends on
    // where they stood. Within the first type, questions without an instruction come first by
    // difficulty, and the two that share one stay together in their old order.
    for (int pass = 0; pass < 2; ++pass) {
        exam.exam->applyOrdering();
        EXPECT_THAT(questionTexts(*exam.node()),
                    ElementsAre("easy 1", "easy 2", "hard", "shared 1", "shared 2", "essay"));
    }
}

TEST(LabelOrderTest, NumbersCountByValueAndCaseComesLast) {
    // Case decides only between labels whose words and numbers are all alike.
    const MString ascending[] = {"A5",         "a5",         "Bio 1.2-1", "bio 1.2-1", "Bio 1.2-2", "bio 1.10-1",
                                 "Bio 1.10-2", "bio 1.10-2", "Q1",        "Q1a",       "q2",        "Q10"};
    // Checks each label against its left neighbour, hence the start at the second. "bio 1.2-1"
    // before "Bio 1.2-2" shows a number outweighing case, and "q2" before "Q10" shows numbers
    // taken by value.
    for (auto label = std::begin(ascending) + 1; label != std::end(ascending); ++label)
        EXPECT_TRUE(compareNaturally(label[-1], *label) < 0) << *label;
}

} // namespace
} // namespace quillet
