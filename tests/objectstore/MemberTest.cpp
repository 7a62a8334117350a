/*
 * Checks the parts that stored objects are made of: blobs, strings, references, part lists with
 * their cursors, and value conversion. Most tests change a member, commit and reopen, then look at
 * what came back, so they cover both the object in memory and its record. IDs are given out from 1
 * in the order in which objects enter the store, and many expected values rest on that order.
 */
#include "StoreTest.h"
#include "objectstore/CDbBlob.h"

#include <functional>
#include <optional>

namespace quillet::test {
namespace {

using MemberTest = StoreTest;

TEST_F(MemberTest, ABlobKeepsItsPlaceWhileItsLengthDoesAndFreedSpaceIsUsedAgain) {
    const auto blob = store.add<CDbBlob>();
    CDbBlobData& data = blob->getBlob();
    data.setData(Bytes(100, 1));
    const FileMark first = data.getMark();
    data.setData(Bytes(100, 2));
    EXPECT_EQ(data.getMark(), first);
    data.setData(Bytes(120, 3));
    EXPECT_NE(data.getMark(), first);
    // 100 bytes take 104 in the file and 120 do not fit there, so the blob moved and the next
    // record gets its old place.
    EXPECT_EQ(store.add<CDbBlob>()->getMark(), first);

    // Unsaved bytes exist only in memory, so they cannot be purged until the commit has written
    // them.
    EXPECT_FALSE(data.purge());
    store.commit();
    EXPECT_TRUE(data.purge());
    // The blob was just unloaded, so the clone has to get its bytes from the file.
    const auto copy = blob->clone().as<CDbBlob>();
    EXPECT_TRUE(std::ranges::equal(copy->getBlob().getData(), Bytes(120, 3)));
}

TEST_F(MemberTest, AStringOfAnOldFileIsReadWithoutBeingRewritten) {
    // The byte 0x80 is the euro sign in the Windows-1252 character set, so these are old
    // single-byte characters with a closing zero.
    store.add<Card>()->name.setData({'5', 0x80, 0});
    commitAndReopen();
    const auto card = store.find<Card>(1);
    EXPECT_EQ(card->name.get(), u"5€");
    // Assigning the text it already has must not count as a change, or reading and writing back
    // would convert the old bytes.
    card->name = u"5€";
    EXPECT_FALSE(store.isDirty());
}

TEST_F(MemberTest, AReferenceStoresTheIDThatItsObjectGetsLaterAndOutlivesARemoval) {
    const auto target = dbNew<Trump>(9, "target");
    // The target has no ID yet when it is linked. It gets ID 2 on the next line, and the commit
    // must store that one.
    store.add<Card>()->link.setObject(target);
    store.addObject(*target);
    commitAndReopen();

    const auto card = store.find<Card>(1);
    store.removeObject(*card);
    EXPECT_EQ(card->link.get<Card>()->rank, 9);
    // The linked object is a Trump, which is also a Card but not a Deck, so this request gives
    // null.
    EXPECT_FALSE(card->link.get<Deck>());
    store.removeObject(*card->link.getObject());
    // Clearing lets go of the object and keeps the ID. As the object has left the store, the ID
    // leads nowhere.
    card->link.clear();
    EXPECT_FALSE(card->link.getObject());
    EXPECT_EQ(card->link.getID(), 2u);
}

TEST_F(MemberTest, AListSortsAsItsOrderSays) {
    using Order = CDbPartList::Order;
    // The cards get the IDs 1, 2 and 3 in this order. By rank they come as 2, 3, 1 and by name as
    // 3, 1, 2.
    const MRefPtr<Card> cards[] = {store.add<Card>(30, "b"), store.add<Card>(10, "c"), store.add<Card>(20, "a")};
    const struct {
        Order order;
        ClassID nodeClass;
        DbTag keyTag;
        IDs expected;
    } cases[] = {
        {Order::Sorted, DbClass::IDList, kNullTag, {1, 2, 3}},
        {Order::SortedWithDuplicates, DbClass::IDList, kNullTag, {1, 2, 3, 3}},
        {Order::Insertion, DbClass::IDList, kNullTag, {3, 1, 3, 2}},
        {Order::Sorted, DbClass::LongIndex, Card::kRank, {2, 3, 1}},
        {Order::Sorted, DbClass::StringIndex, Card::kName, {3, 1, 2}},
    };
    for (const auto& [order, nodeClass, keyTag, expected] : cases) {
        const auto owner = dbNew<CDbPersist>();
        CDbPartList list{owner.get(), Card::kClassID, order, nodeClass, keyTag};
        // Card 3 is added twice: a sorted list drops the second entry, while the other two orders
        // keep it.
        for (const int index : {2, 0, 2, 1}) list.add(*cards[index]);
        EXPECT_EQ(idsOf(list.each<Card>()), expected);
    }
}

TEST_F(MemberTest, PartCursorsFollowChangesOfTheList) {
    const auto deck = store.add<Deck>(); // 1
    CDbPartList& parts = deck->getParts();
    const auto cursor = parts.newCursor();
    // The first card becomes the current one and stays so through the next two insertions. Had the
    // cursor moved on to 3, card 4 would have landed between 2 and 3.
    cursor->insertAfter(*dbNew<Card>());  // 2
    cursor->insertAfter(*dbNew<Card>(1)); // 3
    cursor->insertBefore(*dbNew<Card>()); // 4
    EXPECT_EQ(parts.getIDs(), (IDs{4, 2, 3}));
    EXPECT_EQ(cursor->currentID(), 2u);
    const CDbLongSelect rankOne{Card::kRank, 1};
    EXPECT_EQ(parts.newCursor(&rankOne)->currentID(), 3u);

    parts.removeAt(0);
    EXPECT_EQ(cursor->currentID(), 2u);
    // The cursor's own entry goes, yet the cursor keeps its place, so that next leads to 3 and
    // skips nothing.
    EXPECT_TRUE(parts.remove(*store.find<Card>(2)));
    EXPECT_EQ(cursor->next()->getID(), 3u);
    cursor->removeCurrent();
    EXPECT_FALSE(cursor->hasCurrent());
    EXPECT_EQ(parts.getCount(), 0u);
    // Leaving the list does not remove a card from the store.
    EXPECT_EQ(store.getObjectCount(Card::kClassID), 3u);
    expectFileIsTiled();
}

TEST_F(MemberTest, AListOfSeveralNodesIsCopiedEmptiedAndReadBackwards) {
    IDs ids;
    // The deck is filled before it enters the store, so its list nodes have to be stored along
    // with it afterwards.
    const auto deck = dbNew<Deck>();
    for (int i = 0; i < 70; ++i) {
        const auto card = store.add<Card>();
        deck->getParts().add(*card);
        // Each ID goes in front, which gives the order expected from reading backwards.
        ids.insert(ids.begin(), card->getID());
    }
    store.addObject(*deck);
    const auto copy = deck->clone();
    store.addObject(*copy);
    // The copy was made before this, and it must keep all 70 entries when the original is emptied.
    deck->getParts().removeAll();
    commitAndReopen();

    EXPECT_EQ(store.find<Deck>(deck->getID())->getParts().getCount(), 0u);
    EXPECT_EQ(idsOf(store.find<Deck>(copy->getID())->getParts().each<Card>(DbDirection::Backward)), ids);
    expectFileIsTiled();
}

TEST_F(MemberTest, AnIndexOfAPositionFollowsEveryChangeOfTheList) {
    const auto deck = store.add<Deck>();
    CDbPartList& parts = deck->getParts();
    std::vector<MRefPtr<Card>> cards;
    for (int i = 0; i < 70; ++i) { // Enough for several nodes.
        cards.push_back(store.add<Card>(i));
        parts.add(*cards.back());
    }
    const auto outsider = store.add<Card>();
    cards.push_back(outsider);
    // The undo step below returns to this commit, and so to 70 entries without the outsider.
    store.commit();
    // Each query builds the index again, so that the next change must make it forget.
    const auto expectPositionsOfTheEntries = [&](const char* step) {
        const IDs ids = parts.getIDs();
        for (const auto& card : cards) {
            const auto first = std::ranges::find(ids, card->getID());
            // A card may be in the list twice; the expected answer is then its first place, and
            // none if it is absent.
            const std::optional<std::uint32_t> expected =
                first == ids.end() ? std::nullopt : std::optional{static_cast<std::uint32_t>(first - ids.begin())};
            EXPECT_EQ(parts.indexOf(*card), expected) << step << ", card " << card->getID();
        }
        // Asked twice, so that the second answer is the one remembered.
        for (int time = 0; time < 2; ++time) {
            for (std::uint32_t index = 0; index < ids.size(); ++index)
                EXPECT_EQ(parts.objectAt(index).get(), store.find<Card>(ids[index]).get())
                    << step << ", place " << index;
            // The place just past the end gives null and is no failure.
            EXPECT_FALSE(parts.objectAt(static_cast<std::uint32_t>(ids.size()))) << step;
        }
    };
    // The steps build on one another and must keep their order. For example, the outsider put in
    // front makes card 5 sit at 6, its second entry goes to 40, and the removal then has two
    // entries to choose from.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"insert in front", [&] { parts.insertAt(0, *outsider); }},
        {"insert again", [&] { parts.insertAt(40, *cards[5]); }},
        {"remove the first entry", [&] { EXPECT_TRUE(parts.remove(*cards[5])); }},
        {"remove by place", [&] { parts.removeAt(10); }},
        {"move",
         [&] {
             const auto moved = parts.objectAt(3);
             parts.removeAt(3);
             // 60 is counted after the removal, when the entries behind place 3 have moved up by
             // one.
             parts.insertAt(60, *moved);
         }},
        {"insert through a cursor", [&] { parts.newCursor()->insertBefore(*cards[69]); }},
        {"undo",
         [&] {
             store.revertAll();
             EXPECT_EQ(parts.getCount(), 70u);
         }},
        {"a member leaves the store", [&] { store.removeObject(*cards[7]); }},
        {"copy",
         [&] {
             const auto other = store.add<Deck>();
             other->getParts().add(*cards[2]);
             other->getParts().add(*outsider);
             parts.copyFrom(other->getParts());
         }},
        {"empty", [&] { parts.removeAll(); }},
    };
    expectPositionsOfTheEntries("at first");
    for (const auto& [step, change] : steps) {
        change();
        expectPositionsOfTheEntries(step);
    }
    // The last step emptied the list, so there is nothing left to remove.
    EXPECT_FALSE(parts.remove(*outsider));
}

TEST(DbValueTest, Conversions) {
    using namespace std::string_literals;
    // Numbers lose what does not fit: 70000 - 65536 = 4464 in 16 bits, and -3.99 is cut to -3. A
    // 16-bit -1 keeps its sign on the way to 32 bits and so becomes 0xFFFFFFFF. Of the texts here
    // just "1" gives true; "TRUE" with a blank after it does not.
    const struct {
        DbValue from;
        DbType type;
        DbValue to;
    } cases[] = {
        {"1"s, DbType::Boolean, true},
        {"yes"s, DbType::Boolean, false},
        {"TRUE "s, DbType::Boolean, false},
        {-3.99, DbType::Long, -3},
        {3e9, DbType::UnsignedLong, 3000000000u},
        {70000, DbType::Short, std::int16_t{4464}},
        {std::int16_t{-1}, DbType::UnsignedLong, 0xFFFFFFFFu},
        {true, DbType::NativeString, "TRUE"s},
        {-5, DbType::Text, "-5"s},
        {4000000000u, DbType::Text, "4000000000"s},
        {1234.5, DbType::Text, "1.234500e+03"s},
        {std::string(300, 'x'), DbType::NativeString, std::string(255, 'x')},
    };
    for (const auto& [from, type, to] : cases) EXPECT_EQ(dbConvertValue(from, type), to);

    CDbBlobData blob;
    dbConvertValue("abc"s, blob);
    // Three characters and a closing zero, which is left out again when the blob is read as a
    // string.
    EXPECT_EQ(blob.getLength(), 4u);
    EXPECT_EQ(dbValueAs<std::string>(&blob), "abc");
    // Reading a value as a number does not parse text, so even "12" fails. A blob fails too, with
    // the code also used for an unknown type.
    EXPECT_EQ(failureCodeOf([] { return dbValueAs<std::int32_t>("12"s); }), -85);
    EXPECT_EQ(failureCodeOf([&] { return dbValueAs<std::int32_t>(&blob); }), -3025);
    EXPECT_EQ(failureCodeOf([] { return dbConvertValue(1, DbType{fourCC("what")}); }), -3025);
}

} // namespace
} // namespace quillet::test
