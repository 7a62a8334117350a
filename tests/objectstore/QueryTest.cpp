/*
 * Runs look-ups by ID, index queries and cursors against a store of five cards whose order under
 * each index is known. The fixture commits and reopens that store before each test, so the queries
 * start from what the file holds. Expected results are often lists of IDs gathered by idsOf, which
 * checks the matches and their order at once. Later tests change keys, IDs and links of filed
 * objects and expect the indexes to list each object once, in its new place.
 */
#include "StoreTest.h"
#include "objectstore/stream/CDbFileStream.h"

#include <cstdint>
#include <functional>

namespace quillet::test {
namespace {

using Case = CDbStringSelect::Case;

class QueryTest : public StoreTest {
protected:
    // IDs run from 1 to 5 in the order of adding, across Card and Trump together, and the expected
    // lists in the tests rely on that. Adding an object or changing a value here changes many of
    // them.
    QueryTest() {
        store.add<Card>(7, "pear");    // 1
        store.add<Trump>(-2, "Fig");   // 2
        store.add<Card>(12, "apple");  // 3
        store.add<Trump>(7, "quince"); // 4
        store.add<Card>(5, "");        // 5
        commitAndReopen();
    }
};

CDbLongSelect rank(std::int32_t value, DbMatch match = DbMatch::Equal) {
    return CDbLongSelect{Card::kRank, value, match};
}

// With match-anything set, the tag only picks the index: the result is the whole family in that
// index's order.
template <class Selector>
Selector any(DbTag tag) {
    Selector selector{tag};
    selector.setMatchAnything(true);
    return selector;
}

TEST_F(QueryTest, FindsByIDWithinTheFamilyAskedFor) {
    EXPECT_EQ(store.find<Card>(4)->name.get(), "quince");
    EXPECT_EQ(store.find<Card>(4), store.find<Trump>(4));
    EXPECT_FALSE(store.find<Trump>(1));
    EXPECT_FALSE(store.findByID(Card::kClassID, 4, Subclasses::Excluded));
    EXPECT_FALSE(store.find<Card>(6));
    EXPECT_FALSE(store.find<Deck>(1));
    EXPECT_EQ(store.getObjectCount(Card::kClassID), 5u);
    EXPECT_EQ(store.getObjectCount(Card::kClassID, Subclasses::Excluded), 3u);
}

TEST_F(QueryTest, AnObjectFoundAgainByIDOrThroughAReferenceIsTheOneThatTheStoreHoldsNow) {
    struct Case {
        const char* change;
        ObjectID id;
        std::function<void()> make;
        const char* nameAfter; ///< Null for no object.
        ClassID classAfter = Card::kClassID;
    };
    const auto addCard = [&](ObjectID id, const char* name) {
        const auto card = dbNew<Card>(0, name);
        card->setID(id);
        store.addObject(*card);
    };
    // An ID need be unique only within one class, so Card 4 may join Trump 4. The look-up must
    // then give the plain card, not the Trump found before.
    const Case cases[] = {
        {"removed", 3, [&] { store.removeObject(*store.find<Card>(3)); }, nullptr},
        {"given another ID", 5, [&] { store.find<Card>(5)->setID(9); }, nullptr},
        {"a subclass's ID taken by the class", 4, [&] { addCard(4, "plum"); }, "plum"},
        {"added, then reverted", 6, [&] { store.revertAll(); }, nullptr},
        {"changed, then reverted", 1, [&] { store.revertAll(); }, "pear"},
        {"dropped from the cache", 3,
         [&] {
             const std::size_t live = CDbPersist::getLiveCount();
             store.purge(SIZE_MAX);
             ASSERT_LT(CDbPersist::getLiveCount(), live);
         },
         "apple"},
        {"closed and opened again", 2, [&] { reopen(); }, "Fig", Trump::kClassID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Reopening without a commit discards what the previous case did, so each case starts from
        // the fixture's five objects plus 6 and 7.
        reopen();
        addCard(6, "plum");
        addCard(7, "holder");
        const auto holder = store.find<Card>(7);
        holder->link.setID(c.id);
        store.find<Card>(1)->name = "changed";
        // Loaded by the first look-up and remembered by the second; held by nobody but the store.
        for (int time = 0; time < 2; ++time) {
            ASSERT_TRUE(store.find<Card>(c.id));
            ASSERT_TRUE(holder->link.get<Card>());
            // clear() lets go of the object but keeps the ID: the next pass calls get() again and
            // expects the object.
            holder->link.clear();
        }
        c.make();
        const auto found = store.find<Card>(c.id);
        // A reference of an object of a file that has been closed names nothing.
        EXPECT_EQ(holder->link.get<Card>(), holder->getHomeStore() ? found : nullptr);
        ASSERT_EQ(found != nullptr, c.nameAfter != nullptr);
        if (!found) continue;
        EXPECT_EQ(found->name.get(), c.nameAfter);
        EXPECT_EQ(found->getClassID(), c.classAfter);
        EXPECT_EQ(found, store.find<Card>(c.id));
    }
}

TEST_F(QueryTest, TwoStoresOpenAtOnceFindTheirOwnObjects) {
    CDbStore other;
    other.setPath(folder / "other.db");
    other.create();
    other.open(DbPermission::ReadWrite, true);
    other.add<Card>(1, "other pear");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(store.find<Card>(1)->name.get(), "pear");
        EXPECT_EQ(other.find<Card>(1)->name.get(), "other pear");
        EXPECT_FALSE(other.find<Card>(2));
    }
}

TEST_F(QueryTest, SelectorsGiveTheOrderOfTheirIndexBothWaysAndSurviveAStream) {
    const auto name = [](const char* text, DbMatch match = DbMatch::Equal, Case rule = Case::Exact) {
        return CDbStringSelect{Card::kName, text, match, rule};
    };
    // Queries on one index come in its order: ranks -2, 5, 7, 7, 12 give 2, 5, 1, 4, 3, with equal
    // ranks by ascending ID. "Fig" sorts before "apple" because capitals come first. A walk by ID
    // takes Card before Trump, hence 1, 3, 5, 2, 4. The outside, native-string and either-or cases
    // follow that walk too: ranks outside 7 to 7 give 3, 5, 2 and not 2, 5, 3. A range includes
    // both ends and is empty when they are swapped.
    const std::pair<std::shared_ptr<CDbSelect>, IDs> cases[] = {
        {CDbIDSelect{0}.clone(), {1, 3, 5, 2, 4}},
        {CDbIDSelect{3, DbMatch::AtLeast}.clone(), {3, 5, 4}},
        {any<CDbLongSelect>(Card::kRank).clone(), {2, 5, 1, 4, 3}},
        {any<CDbStringSelect>(Card::kName).clone(), {5, 2, 3, 1, 4}},
        {rank(7).clone(), {1, 4}},
        {rank(7, DbMatch::Below).clone(), {2, 5}},
        {rank(7, DbMatch::Above).clone(), {3}},
        {rank(6).clone(), {}},
        {CDbRangeSelect{rank(5), rank(7)}.clone(), {5, 1, 4}},
        {CDbRangeSelect{rank(7), rank(5)}.clone(), {}},
        {CDbOutsideSelect{rank(7), rank(7)}.clone(), {3, 5, 2}},
        {CDbDoubleSelect{Card::kRank, 6.5, DbMatch::Below}.clone(), {2, 5}},
        {name("").clone(), {5}},
        {name("fig").clone(), {}},
        {name("fig", DbMatch::Equal, Case::Ignored).clone(), {2}},
        {name("fig", DbMatch::Equal, Case::IgnoredUnlessIndexed).clone(), {}},
        {CDbNativeStringSelect{Card::kName, "b", DbMatch::Below}.clone(), {3, 5}},
        {CDbAndSelect{name("b", DbMatch::AtLeast), CDbClassSelect{Trump::kClassID}}.clone(), {4}},
        {CDbOrSelect{name("apple"), rank(-2)}.clone(), {3, 2}},
        {CDbLongSelect{fourCC("none"), 0}.clone(), {}},
    };
    for (auto [selector, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(expected));
        EXPECT_EQ(idsOf(store.each<Card>(*selector)), expected);

        CDbFileStream stream;
        stream.adopt({}, os::fileSystem().open(folder / "selector", os::OpenMode::Create));
        selector->writeTo(stream);
        stream.flush(stream.getMark());
        stream.setMark(0);
        std::ranges::reverse(expected);
        EXPECT_EQ(idsOf(store.each<Card>(*CDbSelect::readFrom(stream), DbDirection::Backward)), expected);
    }
}

TEST_F(QueryTest, ASharedTreeYieldsOnlyTheClassesAskedFor) {
    const CDbLongSelect seven = rank(7);
    EXPECT_EQ(idsOf(store.each<Trump>(seven)), IDs{4});
    EXPECT_EQ(idsOf(DbObjects<Card>{store.newIndexCursor(Card::kClassID, &seven, Subclasses::Excluded)}), IDs{1});
}

TEST_F(QueryTest, NamesLongerThanAKeyAreToldApart) {
    const std::string stem(40, 'x');
    store.add<Card>(0, (stem + "a").c_str());
    const ObjectID wanted = store.add<Card>(0, (stem + "b").c_str())->getID();
    commitAndReopen();
    EXPECT_EQ(idsOf(store.each<Card>(CDbStringSelect{Card::kName, stem + "b"})), IDs{wanted});
    EXPECT_FALSE(store.find<Card>(CDbStringSelect{Card::kName, stem}));
}

TEST_F(QueryTest, ACursorTurnsRoundAtItsEnds) {
    // The order is 1, 3, 5, 2, 4. previous() steps off the front and next() comes back to 1; three
    // steps on is 2, and one back is 5. Three steps from 5 run past 4, so move() returns false,
    // and previous() then gives 4.
    const auto cursor = store.newIndexCursor(Card::kClassID);
    EXPECT_FALSE(cursor->previous());
    EXPECT_EQ(cursor->next()->getID(), 1u);
    EXPECT_TRUE(cursor->move(3));
    EXPECT_EQ(cursor->currentID(), 2u);
    EXPECT_EQ(cursor->previous()->getID(), 5u);
    EXPECT_FALSE(cursor->move(3));
    EXPECT_EQ(cursor->previous()->getID(), 4u);
}

TEST_F(QueryTest, AWalkMissesNothingWhileObjectsAreRemovedAndAddedAgain) {
    for (int i = 0; i < 200; ++i) store.add<Card>(100, "many");
    for (const DbDirection direction : {DbDirection::Forward, DbDirection::Backward}) {
        int seen = 0;
        // The object goes back under the same ID, so its entry returns to the place where the walk
        // stands. The fixture's 5 and the 200 added make 205; a higher count means that an object
        // was met twice, a lower one that some were skipped.
        for (const auto& card : store.each<Card>(direction)) {
            store.removeObject(*card);
            store.addObject(*card);
            ++seen;
        }
        EXPECT_EQ(seen, 205);
    }
    for (const auto& card : store.each<Card>(rank(100))) store.removeObject(*card);

    const CDbLongSelect seven = rank(7);
    const auto cursor = store.newIndexCursor(Card::kClassID, &seven);
    // A new cursor already stands on its first match, here object 1; removing that moves it on to
    // 4.
    cursor->removeCurrent();
    EXPECT_EQ(cursor->currentID(), 4u);
    EXPECT_EQ(idsOf(store.each<Card>()), (IDs{3, 5, 2, 4}));
}

TEST_F(QueryTest, AKeyChangedBehindTheStoresBackLeavesNoEntryBehind) {
    const auto card = store.find<Card>(1);
    // Assigned outside changeIndexedValue, so the card is still filed under 7 when it is added
    // again. That entry has to go, or ID 1 could be listed twice.
    card->rank = 99;
    store.addObject(*card);
    EXPECT_EQ(idsOf(store.each<Card>(any<CDbLongSelect>(Card::kRank))), (IDs{2, 5, 4, 3, 1}));

    store.unfileObject(*card);
    card->rank = -9;
    commitAndReopen();
    EXPECT_EQ(idsOf(store.each<Card>(any<CDbLongSelect>(Card::kRank))), (IDs{1, 2, 5, 4, 3}));
}

TEST_F(QueryTest, AKeyMayComeFromAnotherObjectAndVanishWithIt) {
    struct Proxy final : Card {
        ClassID getClassID() const override { return Trump::kClassID; }
        std::optional<DbValue> getValue(DbTag tag) const override {
            const MRefPtr<Card> original = link.get<Card>();
            return original ? original->getValue(tag) : std::nullopt;
        }
    };
    const auto proxy = dbNew<Proxy>();
    proxy->link.setID(3);
    store.addObject(*proxy);
    EXPECT_EQ(idsOf(store.each<Card>(rank(12))), (IDs{3, 6}));

    // With the link emptied first, the proxy has no value when changeIndexedValue starts, so it
    // cannot name its old key, 12. Afterwards 6 must be listed once, under 7 behind 4, and not
    // again beside 3.
    proxy->link.setID(0);
    proxy->changeIndexedValue([&] { proxy->link.setID(1); });
    EXPECT_EQ(idsOf(store.each<Card>(rank(7, DbMatch::AtLeast))), (IDs{1, 4, 6, 3}));

    // The entry left behind while the value was missing is the one that the same value needs again: not made twice.
    proxy->link.setID(0);
    proxy->changeIndexedValue([&] { proxy->link.setID(1); });
    EXPECT_EQ(idsOf(store.each<Card>(rank(7, DbMatch::AtLeast))), (IDs{1, 4, 6, 3}));
}

TEST_F(QueryTest, AnIDOccursOncePerClassAndSortsUnsigned) {
    const auto card = store.find<Card>(1);
    EXPECT_EQ(failureCodeOf([&] { card->setID(3); }), os::BadParameter);
    card->setID(0x80000000);
    const auto twin = dbNew<Card>();
    // Card 3 exists, but addObject does not refuse the twin: it files it under a free ID, 6. In
    // the lists below, 0x80000000 comes after 6, where a signed comparison would put it first.
    twin->setID(3);
    store.addObject(*twin);
    commitAndReopen();
    EXPECT_EQ(idsOf(store.each<Card>()), (IDs{3, 5, 6, 0x80000000, 2, 4}));
    EXPECT_EQ(idsOf(store.each<Card>(rank(7))), (IDs{4, 0x80000000}));
}

TEST_F(QueryTest, TemporariesGo) {
    // Objects of a temporary class, 2 and 4, are gone once the store is reopened, while the
    // flagged card 3 stays until purgeTemporaries().
    store.find<Card>(3)->setFlag(CDbPersist::Flag::Temporary, true);
    store.setClassTemporary(Trump::kClassID, true);
    commitAndReopen();
    EXPECT_EQ(idsOf(store.each<Card>(any<CDbLongSelect>(Card::kRank))), (IDs{5, 1, 3}));
    store.purgeTemporaries(true);
    EXPECT_EQ(idsOf(store.each<Card>()), (IDs{1, 5}));
    expectFileIsTiled();
}

} // namespace
} // namespace quillet::test
