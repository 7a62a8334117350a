/*
 * Applies the same random additions, removals and changes to a store and to a plain model of it,
 * and compares the two. Each step updates the store and the model "now" together; a round ends
 * with a commit, which copies "now" to "saved", or with a revert or reopening, which copies
 * "saved" back. A full comparison reads the cards, the deck and two indexes. The run first grows
 * the store, then shrinks it, and finally checks how small the file becomes.
 */
#include "StoreTest.h"

#include <map>
#include <random>

namespace quillet::test {
namespace {

/// Does random things to a store and to a plain map alike.
class RandomRunTest : public StoreTest {
protected:
    struct Values {
        std::int32_t rank;
        std::string name;
        Bytes picture;
        bool operator==(const Values&) const = default;
    };
    struct Contents {
        std::map<ObjectID, Values> cards;
        IDs deck;
    };

    std::uint32_t below(std::size_t limit) { return static_cast<std::uint32_t>(random() % limit); }
    // Needs at least one card. Draws a number up to the largest ID and takes the first card at or
    // above it: with IDs 2, 5 and 9, a draw of 3 gives 5. A card behind a gap is therefore drawn
    // more often.
    MRefPtr<Card> anyCard() {
        const auto chosen = now.cards.lower_bound(below(now.cards.rbegin()->first + 1));
        return store.find<Card>(chosen->first);
    }
    // The member keeps the deck alive while the caller uses the returned reference.
    CDbPartList& deck() { return (heldDeck = store.findFirst<Deck>())->getParts(); }

    void fill(Card& card) {
        const Values values{static_cast<std::int32_t>(below(100)) - 50, std::to_string(below(1000)),
                            Bytes(below(3) * below(60), static_cast<std::uint8_t>(below(256)))};
        card.changeIndexedValue([&] {
            card.rank = values.rank;
            card.name = values.name.c_str();
        });
        card.picture.setData(values.picture);
        now.cards[card.getID()] = values;
    }

    // Adding a card also inserts one deck entry, and removing a card also takes one out, so both
    // have the same size and below() is not called with 0 when a removal picks its index. The two
    // picks are independent: the deck may list a card twice, or one already removed.
    void change(bool growing) {
        const std::uint32_t choice = below(10);
        if (now.cards.empty() || choice < (growing ? 6 : 1)) {
            fill(*(below(8) ? store.add<Card>() : store.add<Trump>()));
            const std::uint32_t index = below(now.deck.size() + 1);
            const auto card = anyCard();
            deck().insertAt(index, *card);
            now.deck.insert(now.deck.begin() + index, card->getID());
        } else if (choice < 8) {
            const auto card = anyCard();
            store.removeObject(*card);
            now.cards.erase(card->getID());
            const std::uint32_t index = below(now.deck.size());
            deck().removeAt(index);
            now.deck.erase(now.deck.begin() + index);
        } else if (choice == 8) {
            fill(*(heldCard = anyCard()));
        } else {
            const MRefPtr<CDbPersist> object = below(50) ? MRefPtr<CDbPersist>{anyCard()} : store.findFirst<Deck>();
            // The model is left alone, so the object must come back with the same ID and contents.
            store.removeObject(*object);
            store.addObject(*object);
        }
    }

    void endRound() {
        const std::uint32_t choice = below(8);
        if (choice == 0) {
            store.revertAll();
            now = saved;
        } else if (choice == 1) {
            reopen();
            now = saved;
        } else {
            store.commit();
            saved = now;
            if (choice == 2) reopen();
            if (choice == 3) expectFileIsTiled(below(2) ? DbCommit::Compact : DbCommit::Force);
        }
    }

    void expectContents() {
        std::map<ObjectID, Values> found;
        for (const auto& card : store.each<Card>()) {
            const ByteSpan picture = card->picture.getData();
            found[card->getID()] = {card->rank, card->name.asText(), {picture.begin(), picture.end()}};
        }
        ASSERT_TRUE(found == now.cards);
        ASSERT_EQ(store.getObjectCount(Card::kClassID), now.cards.size());
        ASSERT_EQ(deck().getIDs(), now.deck);

        IDs byRank, byName;
        for (const auto& [id, values] : now.cards) byRank.push_back(id);
        byName = byRank;
        // The list starts in ascending ID order and the sort is stable, so equal ranks stay
        // ordered by ID, as in the index. Reversing byName below reverses such ties too, as a
        // backward walk does.
        std::ranges::stable_sort(byRank, {}, [&](ObjectID id) { return now.cards[id].rank; });
        std::ranges::stable_sort(byName, std::less{}, [&](ObjectID id) { return now.cards[id].name; });
        ASSERT_EQ(idsOf(store.each<Card>(CDbLongSelect{Card::kRank, -50, DbMatch::AtLeast})), byRank);
        std::ranges::reverse(byName);
        ASSERT_EQ(idsOf(store.each<Card>(CDbStringSelect{Card::kName, "", DbMatch::AtLeast}, DbDirection::Backward)),
                  byName);
    }

    std::mt19937 random{2026};
    Contents now, saved;
    MRefPtr<Deck> heldDeck;
    MRefPtr<Card> heldCard;
};

TEST_F(RandomRunTest, TheStoreMatchesAMapWhileItGrowsToThreeLevelsAndShrinksToNothing) {
    dbStoreSettings().cacheLimit = 400'000;
    // Committed before the first round, because a revert would otherwise take the deck away and
    // deck() would have nothing to return.
    store.add<Deck>();
    store.commit();
    int round = 0;
    for (const bool growing : {true, false}) {
        // Counts saved cards, so a reverted round brings no progress. While growing, 6 steps in 10
        // add and 2 remove, about 60 cards more per round of 150; while shrinking, 1 adds and 7
        // remove, about 90 fewer.
        while (growing ? saved.cards.size() < 1500 : saved.cards.size() > 3) {
            for (int step = 0; step < 150; ++step) change(growing);
            endRound();
            if (++round % 10 == 0) expectContents();
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
        expectContents();
        expectFileIsTiled();
    }
    const std::uint32_t loose = store.getFileLength();
    expectFileIsTiled(DbCommit::Compact);
    EXPECT_LE(store.getFileLength(), std::min(loose, 10'000u));
}

} // namespace
} // namespace quillet::test
