/*
 * Builds keyword indexes over testbanks of different sizes and checks what is found, how large
 * each word's block of references gets, and what building costs in file space, loaded texts and
 * cache. addQuestions() makes questions that share the word "cell", so one block grows with the
 * number of questions, and build() makes an index from the document. The tests about cost close
 * and reopen the testbank first, so that they measure texts read from the file and not ones still
 * in memory.
 */
#include "model/documents/MBookDocument.h"
#include "model/search/MKeywordIndex.h"
#include "model/text/MRichText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "objectstore/index/CDbFreeList.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace quillet {
namespace {

using namespace test;

// Two 32-bit numbers: the ID of a question's node and the mask of the kinds of text that hold the
// word.
constexpr std::size_t kPairLength = 8;

class KeywordIndexTest : public ModelFixture {
protected:
    /// Questions that all hold "cell", and each its own number.
    void addQuestions(int count) {
        bank.chapter("Biology");
        // Numbers start at 1 in each call, so they repeat when a test adds questions in several
        // steps. Each question has "cell" in its text and in an answer, and still counts as one
        // pair.
        for (int number = 1; number <= count; ++number)
            bank.add({.text = MString::concat("Cell ", MString{number}), .answers = {"*cell wall", "nucleus"}});
    }

    MRefPtr<MKeywordIndex> build() { return bank.document->buildKeywordIndex(); }
    // The temporary index lives until the end of the statement, so the size is read while the
    // block still exists.
    std::size_t blockLength(const MString& word) { return build()->findEntry(word)->getStoredReferences().size(); }
    // Adds up the lengths of the free ranges in the store, which shows space given up by blocks
    // that were replaced.
    std::uint32_t freeBytes() const {
        const auto ranges = bank.document->getStore().getFreeList().getRanges();
        return std::accumulate(ranges.begin(), ranges.end(), 0U,
                               [](std::uint32_t sum, const DbFreeRange& range) { return sum + range.length; });
    }

    TestBank bank{pathOf("Bank.BOK")};
};

TEST_F(KeywordIndexTest, ABlockGrowsAsThePartsAreAddedOneByOne) {
    // Pairs in use against the pairs of the block: 1, then 8, then 8 + 32 for each step past that.
    const struct {
        // The total in the testbank at that step, not the number to add.
        int questions;
        std::size_t pairs;
    } cases[] = {{1, 1}, {2, 8}, {8, 8}, {9, 40}, {41, 72}};
    int added = 0;
    for (const auto& [questions, pairs] : cases) {
        // Adds just the difference: 1, 1, 6, 1 and 32 questions. The ninth passes the 8 pairs and
        // the forty-first the 40, so each step of growth is met right at its edge.
        addQuestions(questions - added);
        added = questions;
        EXPECT_EQ(blockLength("cell"), pairs * kPairLength) << questions;
    }
}

TEST_F(KeywordIndexTest, AWordInQuestionAndAnswerIsOnePairWithBothPartsAndEmptySlotsFollow) {
    addQuestions(2);
    const auto index = build();
    // The span points into data of the index, so index has to stay alive while the pairs are read.
    const ByteSpan block = index->findEntry("cell")->getStoredReferences();
    ASSERT_EQ(block.size(), 8 * kPairLength);
    ByteReader pairs{block, ByteOrder::Little};
    for (const auto& node : {bank.node(1, 1, 1), bank.node(1, 1, 2)}) {
        EXPECT_EQ(pairs.u32(), node->getID());
        // The word occurs in both kinds of text, and the two bits are joined in one mask instead
        // of making a second pair.
        EXPECT_EQ(pairs.u32(), maskOf(KeywordKind::Question) | maskOf(KeywordKind::Answer));
    }
    while (pairs.remaining() > 0) EXPECT_EQ(pairs.u8(), 0);
    EXPECT_EQ(index->lookup("cell", maskOf(KeywordKind::Answer)).size(), 2U);
    // Neither pair has this bit, so the word is found but no question is returned.
    EXPECT_TRUE(index->lookup("cell", 256).empty());
    EXPECT_EQ(index->lookup("2", maskOf(KeywordKind::Question)).size(), 1U);
}

TEST_F(KeywordIndexTest, AWordOfEveryQuestionIsWrittenOnceAndRebuildingAgainFindsTheSame) {
    constexpr int kQuestions = 500;
    addQuestions(kQuestions);
    bank.close();
    bank.reopen();
    // Measured after reopening, so space freed while the questions were added is already counted
    // and the difference below comes from building the index.
    const std::uint32_t freeBefore = freeBytes();

    // 8 pairs and 16 steps of 32.
    EXPECT_EQ(blockLength("cell"), std::size_t{520} * kPairLength);
    // A block copied anew at each step would leave the space of all its smaller copies free in the file.
    EXPECT_LT(freeBytes(), freeBefore + kQuestions * kPairLength);
    EXPECT_EQ(build()->lookup("cell", maskOf(KeywordKind::Question)).size(), std::size_t{kQuestions});
}

TEST_F(KeywordIndexTest, EveryTextReadOnlyToBeIndexedIsLetGoAgain) {
    bank.chapter("Biology");
    for (int number = 1; number <= 3; ++number)
        bank.add({.text = "Name the cell's parts.",
                  .answers = {"*Wall", "Spoke"},
                  .feedback = {"Right.", "Wheels have spokes."},
                  .explanation = "Plants have walls."});
    bank.close();
    bank.reopen();
    const int loadedBefore = MRichText::getLoadedCount();

    // The index is kept, so texts that it held on to would show in the count.
    const auto index = build();
    EXPECT_EQ(MRichText::getLoadedCount(), loadedBefore) << "feedback and explanations go as well";
    EXPECT_EQ(index->lookup("spokes", maskOf(KeywordKind::Explanation)).size(), 3U);
    EXPECT_EQ(index->lookup("walls", maskOf(KeywordKind::Explanation)).size(), 3U);
}

TEST_F(KeywordIndexTest, ALargeSectionIsIndexedInAShareOfTheCache) {
    constexpr int kQuestions = 1000;
    constexpr std::size_t kBudget = 16 << 20;
    addQuestions(kQuestions);
    bank.close();
    bank.reopen();
    // The limit is a setting shared by all stores, so the old value is kept here and put back
    // before the checks.
    const std::size_t usualBudget = std::exchange(dbStoreSettings().cacheLimit, kBudget);
    const std::size_t before = DbCache::bytesInUse();

    struct CacheWatch : Progress {
        // Called as building goes on, so it catches the highest use on the way, which a single
        // look at the end would miss.
        void step() override { most = std::max(most, DbCache::bytesInUse()); }
        std::size_t most = 0;
    } watch;
    MRefPtr<MKeywordIndex> index;
    {
        const ProgressScope scope{watch};
        index = build();
    }
    dbStoreSettings().cacheLimit = usualBudget;
    // The words' entries stay, the questions go: what their texts take is past that share many times over.
    EXPECT_LT(watch.most - before, kBudget / 4) << watch.most - before;
    EXPECT_EQ(index->lookup("cell", maskOf(KeywordKind::Question)).size(), std::size_t{kQuestions});
}

} // namespace
} // namespace quillet
