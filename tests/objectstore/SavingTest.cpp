/*
 * Makes commits fail, stop half-way or go to another file, and checks what is then on the disk and
 * in memory. The fixture keeps the bytes of a committed file in "before"; edit() makes a fixed set
 * of changes, and hasEdits() recognizes them in whichever store is given. The failure tests repeat
 * one commit with the fault at write 1, 2, 3 and so on, until it succeeds. Other tests cover
 * saving under another name, copies, reverting, and moving an object between stores.
 */
#include "StoreTest.h"
#include "objectstore/DbFailure.h"
#include "objectstore/stream/DbJournal.h"
#include "platform/os/Folders.h"
#include "support/FailingDisk.h"

namespace quillet::test {
namespace {

// As a base class named before StoreTest, it is also destroyed after it, so the disk outlives the
// store that uses it.
struct Disk {
    FailingDisk disk;
};

/// The disk comes first, so that the store's file is opened through it.
class SavingTest : public Disk, public StoreTest {
protected:
    SavingTest() {
        for (int i = 1; i <= 40; ++i) store.add<Card>(i, "old");
        commitAndReopen();
        before = os::readFile(path);
    }

    // Covers an added, a grown and a removed record. The added card is found again by name, since
    // its ID is 41 only if nothing was added before.
    void edit() {
        store.add<Card>(41, "new")->picture.setData(Bytes(3000, 7));
        store.find<Card>(2)->picture.setData(Bytes(10, 1));
        store.removeObject(*store.find<Card>(5));
    }
    static bool hasEdits(CDbStore& in) {
        const auto added = in.find<Card>(CDbStringSelect{Card::kName, "new"});
        return added && added->picture.getData().back() == 7 && in.find<Card>(2)->picture.getLength() == 10 &&
               !in.find<Card>(5);
    }
    void startSaveAs(const std::string& target) {
        store.setPath(target);
        store.create();
        store.open(DbPermission::ReadWrite, true);
    }
    // The disk is disarmed first, so that closing and rewriting the file cannot fail. The store
    // lets go of the file before its bytes are replaced, and reopening drops changes still pending
    // from the last round.
    void restore() {
        disk.arm();
        store.close();
        os::writeFile(path, before);
        reopen();
    }

    Bytes before;
};

TEST_F(SavingTest, EveryFailedWriteIsReportedAndTheCommitCanBeRepeated) {
    for (const bool lasting : {false, true}) {
        // If the commit makes 12 writes, n from 1 to 12 strikes each of them in turn, and at 13
        // nothing fails and the loop ends. The code must be nonzero exactly when the disk failed,
        // so a swallowed error is caught as well.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            restore();
            edit();
            disk.arm(lasting ? fillDiskAtWrite(n) : failWrite(n));
            const std::int32_t code = failureCodeOf([&] { store.commit(); });
            ASSERT_EQ(code != 0, disk.failed());
            if (code == 0) break;
            // After a single failure the old bytes can still be put back. On a disk that stays
            // full that write fails too, so the file may differ here; the repeated commit must
            // succeed either way.
            EXPECT_TRUE(lasting || os::readFile(path) == before);

            disk.arm();
            commitAndReopen();
            EXPECT_TRUE(hasEdits(store));
            expectFileIsTiled();
        }
    }
}

// A kill stops the writes where they are: the nth write and every later one never reach the disk, not even the
// putting back of what an earlier write overwrote. The journal then gives the file back as it was, whichever write
// the kill struck; until that is done, a reader that may not do it sees the old contents through the journal.
TEST_F(SavingTest, AKillDuringACommitLeavesTheOldContents) {
    const auto hasNoEdits = [](CDbStore& in) {
        return !in.find<Card>(41) && in.find<Card>(2)->picture.getLength() == 0 && in.find<Card>(5);
    };
    int kills = 0, overwritten = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        restore();
        edit();
        disk.arm(fillDiskAtWrite(n));
        const bool killed = failureCodeOf([&] { store.commit(); }) != 0;
        disk.arm();
        store.close();
        if (!killed) break;
        ++kills;
        overwritten += os::readFile(path) != before;

        {
            // While this handle is open the reader has to leave the file as it is and take the old
            // contents from the journal. Both are closed at the end of the block, before the store
            // opens the file for writing.
            const auto liveWriter = os::fileSystem().open(path, os::OpenMode::ReadWrite);
            CDbStore reader;
            reader.setPath(path);
            reader.open(DbPermission::Read);
            EXPECT_TRUE(hasNoEdits(reader));
        }
        store.open(DbPermission::ReadWrite, true);
        EXPECT_EQ(os::readFile(path), before);
        EXPECT_FALSE(os::exists(journalPathOf(path)));
        EXPECT_TRUE(hasNoEdits(store));
    }
    // Guards the loop itself: if commits made few writes, or did not touch the old bytes before
    // the kill, the checks above would pass without having tested the journal.
    EXPECT_GT(kills, 10);
    EXPECT_GT(overwritten, 5);
}

TEST_F(SavingTest, AJournalLeftBesideAFileThatIsThenReplacedWholeIsNeverPutBackOnIt) {
    const std::string target = folder / "target.db";
    os::writeFile(target, asBytes("precious"));
    // Putting this back would write 64 bytes of 0xEE directly behind the header, over whatever the
    // new file holds there.
    const DbJournal stale{static_cast<std::uint32_t>(before.size()), {{kDbHeaderLength, Bytes(64, 0xEE)}}};
    writeJournal(target, stale);
    edit();
    startSaveAs(target);
    store.commit();
    reopen();
    EXPECT_TRUE(hasEdits(store));

    store.close();
    store.setPath(path);
    writeJournal(path, stale);
    store.create();
    store.open(DbPermission::ReadWrite, true);
    store.add<Card>(1, "fresh");
    commitAndReopen();
    EXPECT_EQ(store.find<Card>(1)->name.get(), "fresh");
    EXPECT_FALSE(os::exists(journalPathOf(path)));
    EXPECT_FALSE(os::exists(journalPathOf(target)));
}

TEST_F(SavingTest, NothingReachesTheFileWithoutACommitOrThroughAReadOnlyStore) {
    edit();
    reopen(DbPermission::Read);
    edit();
    store.commit();
    EXPECT_EQ(os::readFile(path), before);
}

TEST_F(SavingTest, ACommitWhileTheFileIsClosedFails) {
    edit();
    store.closeFile();
    EXPECT_EQ(failureCodeOf([&] { store.commit(); }), os::NotOpen);
    store.reopenFile(DbPermission::ReadWrite);
    commitAndReopen();
    EXPECT_TRUE(hasEdits(store));
}

TEST_F(SavingTest, SaveAsReplacesItsTargetOnlyWhenTheNewFileIsComplete) {
    const std::string target = folder / "target.db";
    os::writeFile(target, asBytes("precious"));
    edit();
    for (int n = 1;; ++n) {
        disk.arm(fillDiskAtWrite(n));
        // Called outside failureCodeOf with the disk already armed, so it must not write yet: the
        // commit is where the fault has to strike. After a failure the folder may hold no leftover
        // of the unfinished file, and the path is set back for the next round.
        startSaveAs(target);
        if (failureCodeOf([&] { store.commit(); }) == 0) break;
        EXPECT_EQ(asText(os::readFile(target)), "precious");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"cards.db", "target.db"}));
        store.setPath(path);
    }
    disk.arm();
    EXPECT_EQ(store.getName(), "target.db");
    EXPECT_EQ(os::readFile(path), before);
    reopen();
    EXPECT_TRUE(hasEdits(store));
    expectFileIsTiled();
}

TEST_F(SavingTest, SaveAsOntoTheStoresOwnFileIsAnOrdinarySave) {
    edit();
    // Another spelling of the path that the store has open already. The count stays 40 because
    // edit() adds one card and removes one.
    startSaveAs(folder / "./cards.db");
    commitAndReopen();
    EXPECT_TRUE(hasEdits(store));
    EXPECT_EQ(store.getObjectCount(Card::kClassID), 40u);
}

TEST_F(SavingTest, ACopyLeavesTheChangesPendingAndCarriesNothingDeleted) {
    // The text is committed first and emptied later, so its bytes may still lie in the store's own
    // file. The copy must hold live data only.
    store.find<Card>(1)->picture.setDataCopy(asBytes("the answers to Friday's test"));
    store.add<Card>()->picture.setData(Bytes(64, 1));
    store.commit();
    edit();
    store.find<Card>(1)->picture.setData({});
    store.setSaveACopy(true);
    startSaveAs(folder / "copy.db");
    store.commit();

    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.getPath(), path);
    EXPECT_EQ(asText(os::readFile(folder / "copy.db")).find("Friday"), std::string_view::npos);
    CDbStore copy;
    copy.setPath(folder / "copy.db");
    copy.open(DbPermission::Read);
    EXPECT_TRUE(hasEdits(copy));
}

TEST_F(SavingTest, ASecondWriterIsKeptOut) {
    CDbStore other;
    other.setPath(path);
    EXPECT_EQ(failureCodeOf([&] { other.open(DbPermission::ReadWrite); }), os::AlreadyOpenForWriting);
    EXPECT_EQ(failureCodeOf([&] { other.create(); }), os::AlreadyOpenForWriting);
    EXPECT_EQ(os::readFile(path), before);
}

TEST_F(SavingTest, AfterARevertHeldObjectsAreTheStoredOnesAgain) {
    // Holding all three shows that a revert works on the objects themselves: the changed and the
    // removed card are the same objects again with stored values, while the added one leaves the
    // store but keeps its name.
    const auto changed = store.find<Card>(2), removed = store.find<Card>(5), added = store.add<Card>(0, "added");
    changed->name = "changed";
    store.removeObject(*removed);
    store.revertAll();

    EXPECT_EQ(store.find<Card>(2), changed);
    EXPECT_EQ(changed->name.get(), "old");
    EXPECT_EQ(store.find<Card>(5), removed);
    EXPECT_FALSE(added->isStored());
    EXPECT_EQ(added->name.get(), "added");
    EXPECT_FALSE(store.isDirty());
}

TEST_F(SavingTest, AnObjectMovesFromOneStoreIntoOneThatGetsItsFileLater) {
    const auto card = store.find<Card>(7);
    CDbStore other;
    // An object belongs to one store at a time, so it is refused until the first store has removed
    // it. The first store is then committed and reopened before the second has a file, so the card
    // must be complete in memory.
    EXPECT_EQ(failureCodeOf([&] { other.addObject(*card); }), os::BadParameter);
    store.removeObject(*card);
    other.addObject(*card);
    commitAndReopen();

    other.setPath(folder / "other.db");
    other.create();
    other.open(DbPermission::ReadWrite, true);
    other.commit();
    other.close();
    other.open(DbPermission::Read);
    EXPECT_EQ(other.find<Card>(7)->name.get(), "old");
    EXPECT_FALSE(store.find<Card>(7));
}

TEST_F(SavingTest, VersionsAdvanceByTheStampMode) {
    const auto card = store.find<Card>(1);
    // Starting at version 1, the first mode leaves 1 and the second counts up to 2; any other
    // number, here 77, becomes the version itself. setDirty() gives each commit something to
    // write.
    for (const auto& [mode, version] :
         {std::pair{CDbStore::kKeepVersions, 1u}, {CDbStore::kCountVersions, 2u}, {77, 77u}}) {
        store.options().stampMode = mode;
        card->setDirty();
        store.commit();
        EXPECT_EQ(card->getVersion(), version);
    }
}

// Several megabytes in one commit, as a large test gets when questions are added to it, beside changes to records
// that the file had already: whichever order the records are written in, every byte comes back.
TEST_F(SavingTest, ACommitOfMegabytesBesideChangesInPlaceReadsBackWhole) {
    constexpr int kCards = 3000;
    dbStoreSettings().cacheLimit = 16 << 20; // The fixture gives it back.
    // Length and fill byte follow from the number alone, so the check can rebuild them: card 1000
    // has 800 bytes of value 232. Together the pictures come to about 3.4 million bytes.
    const auto pictureOf = [](int card) { return Bytes(700 + card % 900, static_cast<std::uint8_t>(card)); };
    const ObjectID deckID = store.add<Deck>()->getID();
    for (int card = 0; card < kCards; ++card) {
        const auto added = store.add<Card>(100 + card, MString{card});
        added->picture.setData(pictureOf(card));
        store.find<Deck>(deckID)->getParts().add(*added);
    }
    edit();
    commitAndReopen();

    EXPECT_TRUE(hasEdits(store));
    const auto deck = store.find<Deck>(deckID);
    ASSERT_EQ(deck->getParts().getCount(), std::uint32_t{kCards});
    for (int card = 0; card < kCards; ++card) {
        const auto found = deck->getParts().at<Card>(card);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rank, 100 + card);
        EXPECT_EQ(found->name.get(), MString{card});
        EXPECT_TRUE(std::ranges::equal(found->picture.getData(), pictureOf(card))) << card;
    }
    expectFileIsTiled();
}

TEST_F(SavingTest, ARecordThatOutgrowsItsLengthIsRefusedBeforeItOverwritesANeighbour) {
    struct Liar final : Card {
        // Claims less than the record really writes. The commit has to notice this while the file
        // still has its old bytes.
        std::uint32_t getFileLength(const CDbFormat&) const override { return 8; }
    };
    store.add<Liar>();
    EXPECT_EQ(failureCodeOf([&] { store.commit(); }), -84);
    EXPECT_EQ(os::readFile(path), before);
}

} // namespace
} // namespace quillet::test
