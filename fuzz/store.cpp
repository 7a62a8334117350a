// Takes the input as a database file, and reads, changes, saves and reads it again. It may fail, but nothing else.

#include "platform/os/FileSystem.h"
#include "support/CardStore.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// Reads the fields of every card and throws the values away, then reaches the cards by rank, by
// name backwards and through each deck's parts.
void readEverything(CDbStore& store) {
    for (const auto& card : store.each<Card>()) {
        static_cast<void>(card->name.get());
        static_cast<void>(card->picture.getData());
        static_cast<void>(card->link.getObject());
    }
    for (const auto& card : store.each<Card>(CDbLongSelect{Card::kRank, 0, DbMatch::AtLeast})) card->purge();
    for (const auto& card :
         store.each<Trump>(CDbStringSelect{Card::kName, "z", DbMatch::AtMost}, DbDirection::Backward))
        card->purge();
    for (const auto& deck : store.each<Deck>())
        for (const auto& card : deck->getParts().each<Card>(DbDirection::Backward)) card->purge();
    store.purge(1 << 20);
}

void change(CDbStore& store) {
    // Of the IDs 1 to 6, only 3 and 6 stay.
    for (const auto& card : store.each<Card>())
        if (card->getID() % 3 != 0) store.removeObject(*card);
    const auto added = store.add<Trump>(1, "added");
    for (const auto& deck : store.each<Deck>()) {
        deck->getParts().insertAt(1, *added);
        deck->getParts().removeAt(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CardStore cards;
    // The store is shared by all inputs and may still be open from the last one, so it is closed
    // before its file is overwritten.
    cards.store.close();
    os::fileSystem().open(cards.path, os::OpenMode::Create)->write(0, {data, size});
    try {
        cards.store.open(DbPermission::ReadWrite);
        readEverything(cards.store);
        change(cards.store);
        // The first round of changes is undone and the second is committed, so both ways out of a
        // change are tried.
        cards.store.revertAll();
        change(cards.store);
        // The input's length picks the kind of commit: 32 bytes compact the file, 33 write the
        // changes.
        cards.store.commit(size % 16 == 0 ? DbCommit::Compact : DbCommit::Changes);
        cards.reopen();
        readEverything(cards.store);
    } catch (const Failure&) {
    }
    return 0;
}
