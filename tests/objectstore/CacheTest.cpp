/*
 * Runs the object store with a cache limit about a tenth of its file's size, to check what is
 * unloaded, what stays and that no change is lost. The fixture writes 1000 cards whose contents
 * follow from their IDs and reopens the file, so each test starts from saved cards and can tell a
 * wrong one by its bytes. The tests then load, hold, change and purge cards, and compare the live
 * objects and the bytes in use with what should be left.
 */
#include "StoreTest.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class CacheTest : public StoreTest {
protected:
    static constexpr std::size_t kBudget = 200'000;
    static constexpr std::uint32_t kCards = 1000, kPictureLength = 2000;

    CacheTest() {
        dbStoreSettings().cacheLimit = kBudget;
        // The new pictures come to 2,000,000 bytes against a limit of 200,000, so the additions
        // need commits on the way. The mode becomes Never before the tests begin, since they count
        // on changes staying unsaved until they commit.
        store.options().commitBeforePurge = CDbStore::CommitBeforePurge::AsLastResort;
        for (std::uint32_t id = 1; id <= kCards; ++id) {
            const auto card = store.add<Card>(0, u"Übung 数学");
            // The fill byte wraps at 256, so card 300 is filled with 44.
            card->picture.setData(Bytes(kPictureLength, static_cast<std::uint8_t>(id)));
            // The links form a ring: card 1 names 2, and card 1000 names 1.
            card->link.setID(id % kCards + 1);
        }
        store.options().commitBeforePurge = CDbStore::CommitBeforePurge::Never;
        commitAndReopen();
    }

    void readEverything() {
        std::uint32_t count = 0;
        for (const auto& card : store.each<Card>()) {
            ASSERT_EQ(card->picture.getData().back(), static_cast<std::uint8_t>(++count));
            ASSERT_EQ(card->link.get<Card>()->getID(), count % kCards + 1);
            ASSERT_LE(DbCache::bytesInUse(), kBudget);
        }
        EXPECT_EQ(count, kCards);
    }
};

TEST_F(CacheTest, AFileOfTenBudgetsIsReadWithinOneAndChangesSurvive) {
    ASSERT_GT(store.getFileLength(), 10 * kBudget);
    // Nothing holds card 500 after this line, so its change has to outlast the unloading without
    // help from a reference.
    store.find<Card>(500)->name = "changed";
    const auto held = store.find<Card>(3);
    // The span points into the loaded picture, which must therefore stay in place while all the
    // other cards pass through the cache.
    const ByteSpan view = held->picture.getData();

    readEverything();
    EXPECT_EQ(view.back(), 3);
    EXPECT_EQ(store.find<Card>(500)->name.get(), "changed");
    commitAndReopen();
    EXPECT_EQ(store.find<Card>(500)->name.get(), "changed");
    EXPECT_EQ(store.find<Card>(501)->name.get(), u"Übung 数学");
}

TEST_F(CacheTest, HeldObjectsGiveUpTheirBlobsAsALastResortUnlessTheyAreBusy) {
    std::vector<MRefPtr<Card>> held;
    // 200 pictures of 2000 bytes are twice the limit, and every card is held, so room can come
    // only from the pictures. IDs up to 200 still fit the byte they are compared with.
    for (ObjectID id = 1; id <= 200; ++id) {
        held.push_back(store.find<Card>(id));
        held.back()->picture.setBusy(id == 1);
        ASSERT_EQ(held.back()->picture.getData().front(), id);
    }
    EXPECT_TRUE(held[0]->picture.isLoaded());
    EXPECT_FALSE(held[1]->picture.isLoaded());
    EXPECT_EQ(held[1]->picture.getData().front(), 2);
}

TEST_F(CacheTest, PurgingObjectsAloneKeepsTheNodesOfTheIndexesByKeyAndLosesNoChange) {
    for (ObjectID id = 1; id <= kCards; id += 7) ASSERT_TRUE(store.find<Card>(id));
    store.find<Card>(8)->name = "changed";
    // An addition reads its way down each index.
    const ObjectID added = store.add<Card>(0, u"added")->getID();

    store.purgeObjects(0);
    // Index nodes are still among the live objects here, so the full purge that follows must bring
    // the number down further.
    const std::size_t kept = CDbPersist::getLiveCount();
    store.purge(kBudget);
    EXPECT_LT(CDbPersist::getLiveCount(), kept);

    store.add<Card>(0, u"added later");
    store.purgeObjects(0);
    commitAndReopen();
    EXPECT_EQ(store.find<Card>(8)->name.get(), "changed");
    EXPECT_EQ(store.find<Card>(added)->name.get(), "added");
    EXPECT_EQ(idsOf(store.each<Card>()).size(), kCards + 2);
}

TEST_F(CacheTest, NamedObjectsGoInTheirOrderUnlessHeldOrChangedAndTheBudgetIsCreditedOnce) {
    for (ObjectID id = 1; id <= 6; ++id)
        ASSERT_EQ(store.find<Card>(id)->link.get<Card>()->picture.getData()[0], id + 1);
    auto held = store.find<Card>(5);
    const ByteSpan view = held->picture.getData();
    store.find<Card>(6)->name = "changed";
    const std::size_t loadedLive = CDbPersist::getLiveCount(), loadedBytes = DbCache::bytesInUse();

    // 3 is held by 2's link when it is named, 2 and 1 by nothing; 1 goes, and 2 with it, named after what held it.
    // 5 is held, 6 changed, 9 is not loaded and stays so.
    const std::vector<DbObjectName> names{{Card::kClassID, 3}, {Card::kClassID, 1}, {Card::kClassID, 2},
                                          {Card::kClassID, 5}, {Card::kClassID, 6}, {Card::kClassID, 9}};
    EXPECT_EQ(store.releaseObjects(names), 2U);
    EXPECT_EQ(CDbPersist::getLiveCount(), loadedLive - 2);
    // 2's picture was read through 1's link.
    EXPECT_LE(DbCache::bytesInUse() + kPictureLength, loadedBytes);
    EXPECT_EQ(view.front(), 5);

    // What goes is read again on demand, and what stays keeps its change.
    EXPECT_EQ(store.find<Card>(1)->picture.getData().front(), 1);
    EXPECT_EQ(store.find<Card>(2)->link.getID(), 3U);
    commitAndReopen();
    EXPECT_EQ(store.find<Card>(6)->name.get(), "changed");
    // The card is let go before the store closes, so that its picture is given back too and the
    // count can reach zero.
    held.reset();
    store.close();
    EXPECT_EQ(DbCache::bytesInUse(), 0U);
}

TEST_F(CacheTest, MoreChangesThanTheBudgetHoldsFailAndLoseNothing) {
    // Declared outside the lambda so that, after the failure, it names the card whose change did
    // not fit. The limit has room for at most 100 pictures, so the ID stays below 256 and can be
    // compared with a byte.
    ObjectID id = 1;
    const auto changeAll = [&] {
        for (; id <= kCards; ++id) store.find<Card>(id)->picture.setData(Bytes(kPictureLength, 0xEE));
    };
    try {
        changeAll();
        ADD_FAILURE() << "all changes fitted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), os::OutOfMemory);
        EXPECT_THAT(failure.what(), testing::HasSubstr("the changes not yet saved need more than its 195 KB"));
    }
    commitAndReopen();
    EXPECT_EQ(store.find<Card>(id - 1)->picture.getData().front(), 0xEE);
    EXPECT_EQ(store.find<Card>(id)->picture.getData().front(), id);
}

TEST_F(CacheTest, ClosingFreesEverythingThoughObjectsHoldEachOther) {
    readEverything();
    // Counted references that form a circle never reach zero by themselves, so closing has to
    // break them.
    store.find<Card>(2)->link.setObject(store.find<Card>(1));
    store.find<Card>(1)->link.setObject(store.find<Card>(2));
    store.close();
    EXPECT_EQ(CDbPersist::getLiveCount(), 0u);
    EXPECT_EQ(DbCache::bytesInUse(), 0u);
}

TEST_F(CacheTest, AShortageThatNothingRelievesEndsInAFailure) {
    readEverything();
    dbStoreSettings().memoryShortage = [](std::size_t) { return false; };
    EXPECT_EQ(failureCodeOf(dbMemoryShortage), os::OutOfMemory);
}

} // namespace
} // namespace quillet::test
