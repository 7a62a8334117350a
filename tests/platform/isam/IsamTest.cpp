/*
 * Exercises the record engine on files in temporary folders, checking the status that calls answer
 * and the records that can be read afterwards. Rows of a name and a score go in through addAll and
 * mostly come back through scan, ordered by one of two keys. The current record, the set place,
 * the lock mode and the transaction belong to the one session a process has open, so the order of
 * calls matters and a session must end before the next begins. Locking tests run child processes
 * with sessions of their own.
 */
#include "platform/isam/Isam.h"

#include "platform/os/FileSystem.h"

#include "support/ChildProcess.h"
#include "support/IsamScores.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <memory>
#include <set>

namespace quillet::isam {
namespace {

using testing::ElementsAre;

using test::kByName;
using test::kByScore;
using test::nameOf;
using test::serialOf;
using Record = test::ScoreRecord;
using Session = test::IsamSession;
constexpr std::uint16_t kFile = test::kScoresFile;

Record record(std::string_view name, std::string_view score) {
    return test::scoreRecord(name, score);
}

FileDefinition definition(const std::string& folder, std::uint8_t scoreMode = DescendingUpper) {
    return test::scoresFile(folder, scoreMode);
}

Bytes key(std::string_view text, std::size_t length) {
    return test::keyOf(text, length);
}

std::vector<std::string> scan(std::uint16_t keyNumber, std::string_view prefix) {
    return test::scanScores(keyNumber, prefix);
}

// A failed ASSERT_EQ returns from this helper only, not from the test that called it, so the test
// goes on with the rows added so far; the name in the message tells which row was refused.
void addAll(std::initializer_list<std::pair<const char*, const char*>> rows) {
    for (const auto& [name, score] : rows) {
        // The engine writes the new serial into the record it is given, so the add needs a
        // variable and not a temporary.
        Record bytes = record(name, score);
        ASSERT_EQ(ctAddRecord(kFile, bytes), NoError) << name;
    }
}

TEST(IsamTest, KeysOrderRecordsByTheirSegmentsAndSetsSelectByPrefix) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    addAll({{"bob", "070"}, {"Ann", "090"}, {"BETTY", "070"}, {"carl", "100"}});

    EXPECT_THAT(scan(kByName, ""), ElementsAre("Ann", "BETTY", "bob", "carl"));
    EXPECT_THAT(scan(kByName, "b"), ElementsAre("BETTY", "bob"));
    EXPECT_THAT(scan(kByName, "D"), ElementsAre());
    // Descending, and equal scores in the order they came.
    EXPECT_THAT(scan(kByScore, ""), ElementsAre("carl", "Ann", "bob", "BETTY"));

    Record found{};
    EXPECT_EQ(ctFirstRecord(kByName, found), NoError);
    EXPECT_EQ(nameOf(found), "Ann");
    EXPECT_EQ(serialOf(found), 2u) << "serials count the records added";
}

TEST(IsamTest, AUniqueKeyIsAddedOnceAndRewritesAndDeletesWorkOnTheRecordRead) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    addAll({{"ann", "090"}, {"bob", "080"}});

    Record bytes{};
    Bytes start = key("BOB", 12);
    // A whole name key takes 12 bytes, 8 of name and 4 of serial. Matching only the first 8 finds
    // bob whatever his serial is.
    ASSERT_EQ(ctFirstInSet(kByName, start, bytes, 8), NoError);
    Record twin = bytes; // Same name and serial: the same unique key.
    EXPECT_EQ(ctAddRecord(kFile, twin), NoError) << "the engine gives a new serial";
    EXPECT_EQ(ctGetRecordByKey(kByName, start, bytes), KeyNotFound) << "a key without its serial is not whole";

    // Rewriting and deleting name a file but no record: they work on the one read last, so ann
    // must be read here before she is changed.
    ASSERT_EQ(ctFirstInSet(kByName, key("ANN", 12), bytes, 8), NoError);
    // Byte 12, just behind name and serial, is the first digit of the score: 090 becomes 190, and
    // the scan for scores beginning with 1 then finds ann alone.
    bytes[12] = '1';
    EXPECT_EQ(ctRewriteRecord(kFile, bytes), NoError);
    EXPECT_THAT(scan(kByScore, "1"), ElementsAre("ann"));
    Bytes exact{bytes.begin(), bytes.begin() + 12};
    // The bytes were copied from the record as stored, in small letters, and are put into the form
    // the index compares before the exact search.
    ctTransformKey(kByName, exact);
    Record again{};
    EXPECT_EQ(ctGetRecordByKey(kByName, exact, again), NoError);
    EXPECT_EQ(again, bytes);

    // The exact read above made ann current again after the scan. Deleting her leaves no current
    // record, which the second call reports; the two bobs left are the first one and his twin.
    EXPECT_EQ(ctDeleteRecord(kFile), NoError);
    EXPECT_EQ(ctDeleteRecord(kFile), NoCurrentRecord);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("bob", "bob"));
}

TEST(IsamTest, ARecordLongerThanItsFileIsKeptWholeAndAReadLeavesNothingOfTheOneBefore) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    const Record ann = record("ann", "090");
    Bytes longer{ann.begin(), ann.end()};
    longer.insert(longer.end(), {'t', 'a', 'i', 'l'});
    ASSERT_EQ(ctAddRecord(kFile, longer), NoError);
    addAll({{"bob", "080"}});

    // Eight bytes more than the fixed part: the tail fills four of them and the read must clear
    // the other four. The second read has to use the same buffer, or nothing of ann's could show.
    std::array<std::uint8_t, test::kScoreLength + 8> buffer{};
    ASSERT_EQ(ctFirstRecord(kByName, buffer), NoError);
    EXPECT_EQ(std::string(buffer.begin() + test::kScoreLength, buffer.end()), std::string("tail\0\0\0\0", 8));
    ASSERT_EQ(ctNextRecord(kByName, buffer), NoError);
    EXPECT_EQ(std::string(buffer.begin() + test::kScoreLength, buffer.end()), std::string(8, '\0'))
        << "bob's record has no tail, and ann's is gone";
}

TEST(IsamTest, AnAddRefusedForItsKeyChangesNothingInsideATransactionOrOutside) {
    test::TempFolder folder;
    FileDefinition names = definition(folder.path());
    // Here the name alone is the unique key. With name and serial together a second ANN would be
    // accepted because its serial differs; here it collides with ann, letter case ignored.
    names.indexes = {{8, false, {{0, 8, Upper}}, "by_name_alone"}, {8, true, {{8, 4, Serial}}, "by_serial"}};
    Session session{folder.path(), {names}};
    ASSERT_TRUE(session.ok());
    addAll({{"ann", "090"}});
    // The serials expected below rest on this order: ann took 1, bob takes 2 on the first pass and
    // carl 3 on the second. Had the refused add used one up, bob would get 3.
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "on its own");
        if (inTransaction) {
            ASSERT_EQ(ctBeginTransaction(), NoError);
        }
        Record twin = record("ANN", "050");
        EXPECT_EQ(ctAddRecord(kFile, twin), KeyExists);
        Record carl = record(inTransaction ? "carl" : "bob", "070");
        ASSERT_EQ(ctAddRecord(kFile, carl), NoError);
        EXPECT_EQ(serialOf(carl), inTransaction ? 3u : 2u) << "the refused add took no serial";
        if (inTransaction) {
            EXPECT_EQ(ctCommitTransaction(), NoError);
        }
    }
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ann", "bob", "carl"));
}

TEST(IsamTest, FilesKeepTheirRecordsAndAChangedDefinitionAsksForARebuild) {
    test::TempFolder folder;
    {
        Session session{folder.path()};
        ASSERT_TRUE(session.ok());
        addAll({{"ann", "090"}, {"bob", "080"}});
        const FieldDescription fields[] = {{"name", FixedText, 8}, {"serial", FixedText, 4}};
        EXPECT_EQ(ctPutFieldTable(kFile, fields), NoError);
        EXPECT_EQ(ctAddResource(kFile, 65537, 2, asBytes("scale")), NoError);
    }
    ASSERT_EQ(ctInitSession(folder.path()), NoError);
    FileDefinition ascending = definition(folder.path(), Upper);
    // The files were made with the scores descending, so the ascending definition is turned away
    // until a rebuild; after it 080 comes before 090.
    EXPECT_EQ(ctOpenFiles(ascending), MustRebuild);
    EXPECT_EQ(ctRebuildFiles(ascending), NoError);
    ASSERT_EQ(ctOpenFiles(ascending), NoError);
    EXPECT_THAT(scan(kByScore, ""), ElementsAre("bob", "ann"));

    std::vector<FieldDescription> fields;
    // The answer is a count: two fields here, and below the five bytes of "scale". Both were
    // stored before the rebuild and must outlive it.
    EXPECT_EQ(ctGetFieldTable(kFile, fields), 2);
    std::array<std::uint8_t, 16> resource{};
    EXPECT_EQ(ctGetResource(kFile, 65537, 2, resource), 5);
    EXPECT_EQ(ctGetResource(kFile, 65537, 3, resource), 0);
    EXPECT_EQ(sessionState().lowLevelError, ResourceNotFound);
    ctEndSession();

    ASSERT_EQ(ctInitSession(folder.path()), NoError);
    FileDefinition missing = definition(folder.path() + "/nothing");
    EXPECT_EQ(ctOpenFiles(missing), FileNotFound);
    EXPECT_EQ(ctInitSession(folder.path()), SessionStarted);
    ctEndSession();
    EXPECT_EQ(ctInitSession(folder / "absent"), FolderNotFound);
}

TEST(IsamTest, ADamagedFileIsSaidToBeAlteredAndIsLeftAsItIs) {
    test::TempFolder folder;
    {
        Session session{folder.path()};
        ASSERT_TRUE(session.ok());
        addAll({{"ann", "090"}, {"bob", "080"}});
    }
    const std::string path = folder / "records.db";
    // The damaged versions are all prepared before the first is written over the file. Cutting at
    // 5000 needs a file of two records to be longer than that.
    const Bytes whole = os::readFile(path);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Bytes(whole.begin(), whole.begin() + 5000)},
        {"its header overwritten",
         [&] {
             Bytes bytes = whole;
             std::fill_n(bytes.begin(), 100, 0xAB);
             return bytes;
         }()},
        {"a text file", ByteWriter{}.text("student,score\nann,90\n").data()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        os::writeFile(path, bytes);
        // Damage may come to light when the session starts or only when the file is opened. Either
        // will do, as long as the answer is AlteredData and creating does not succeed over the
        // damaged file.
        if (const int started = ctInitSession(folder.path()); started != NoError) {
            EXPECT_EQ(started, AlteredData);
        } else {
            FileDefinition scores = definition(folder.path());
            EXPECT_EQ(ctOpenFiles(scores), AlteredData);
            EXPECT_NE(ctCreateFiles(scores), NoError);
        }
        // Ended in both cases and before the comparison, so that anything written while closing
        // would show as a changed byte, and so that the next round can start a session.
        ctEndSession();
        EXPECT_EQ(os::readFile(path), bytes);
    }
}

TEST(IsamTest, ATransactionReachesTheFilesWholeOrNotAtAll) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    addAll({{"ann", "090"}});

    ASSERT_EQ(ctBeginTransaction(), NoError);
    addAll({{"bob", "080"}, {"carl", "070"}});
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ann", "bob", "carl")) << "a transaction sees its own changes";
    EXPECT_EQ(ctAbortTransaction(), NoError);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ann"));

    // Of the writes from here on the second fails: bob's add succeeds and carl's does not. The
    // abort must then take bob back too, leaving ann alone.
    ctFailWrites(2);
    ASSERT_EQ(ctBeginTransaction(), NoError);
    Record bob = record("bob", "080");
    Record carl = record("carl", "070");
    EXPECT_EQ(ctAddRecord(kFile, bob), NoError);
    EXPECT_EQ(ctAddRecord(kFile, carl), WriteFailed);
    ctAbortTransaction();
    ctFailWrites(0);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ann"));

    ASSERT_EQ(ctBeginTransaction(), NoError);
    addAll({{"dora", "060"}});
    EXPECT_EQ(ctCommitTransaction(), NoError);
    EXPECT_EQ(ctCommitTransaction(), NoTransaction);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ann", "dora"));
}

/// Reads the record of `name` in another process with record locks; the child is ready when the read answers
/// `expected`.
test::ChildProcess readLocking(const std::string& folder, const std::string& name, int expected) {
    return test::ChildProcess{[folder, name, expected](const std::function<void()>& ready) {
        ctEndSession(); // The parent's, which the child must not use.
        Session session{folder};
        Record bytes{};
        if (session.ok() && ctSetLockMode(LockMode::Lock) == NoError &&
            ctFirstInSet(kByName, key(name, 12), bytes, name.size()) == expected)
            ready();
    }};
}

/// Holds the record of `name` in another process until it is killed.
test::ChildProcess holdRecord(const std::string& folder, const std::string& name) {
    return readLocking(folder, name, NoError);
}

TEST(IsamTest, ARecordThatAnotherProcessHoldsAnswersLockedUntilThatProcessDies) {
    test::TempFolder folder;
    {
        Session session{folder.path()};
        ASSERT_TRUE(session.ok());
        addAll({{"ANN", "090"}, {"BOB", "080"}, {"CARL", "070"}});
    }
    test::ChildProcess holder = holdRecord(folder.path(), "BOB");
    ASSERT_TRUE(holder.waitUntilReady());

    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ANN", "BOB", "CARL")) << "reads without locks see every record";
    ctSetLockMode(LockMode::Lock);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ANN", "*", "CARL"));
    Record bytes{};
    EXPECT_EQ(ctFirstInSet(kByName, key("BOB", 12), bytes, 3), RecordLocked);
    EXPECT_EQ(ctDeleteRecord(kFile), NoError) << "the record read last, CARL, is current";
    ctSetLockMode(LockMode::Free);

    holder.kill();
    ctSetLockMode(LockMode::Lock);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ANN", "BOB"));
    ctSetLockMode(LockMode::Free);
}

TEST(IsamTest, ARecordAddedInATransactionIsHeldFromItsCommitForAsLongAsTheLockModeLasts) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    ctSetLockMode(LockMode::Lock);
    ASSERT_EQ(ctBeginTransaction(), NoError);
    addAll({{"DORA", "060"}});
    ASSERT_EQ(ctCommitTransaction(), NoError);
    // The child reports ready because its read is refused, which shows that the lock is held after
    // the commit. The temporary child is gone by the end of the statement, before the next one
    // starts.
    EXPECT_TRUE(readLocking(folder.path(), "DORA", RecordLocked).waitUntilReady());
    ctSetLockMode(LockMode::Free);
    EXPECT_TRUE(readLocking(folder.path(), "DORA", NoError).waitUntilReady());

    ctSetLockMode(LockMode::Lock);
    ASSERT_EQ(ctBeginTransaction(), NoError);
    addAll({{"EVE", "050"}});
    // The mode changes between the add and the commit, so the commit must go by the mode in force
    // then and not by the one at the add.
    ctSetLockMode(LockMode::Free);
    ASSERT_EQ(ctCommitTransaction(), NoError);
    EXPECT_TRUE(readLocking(folder.path(), "EVE", NoError).waitUntilReady()) << "let go of before the commit";
}

TEST(IsamTest, AScanWithoutLocksGoesOnPastManyRecordsAndMeetsWhatThisProcessChangesOnTheWay) {
    constexpr int kMany = 100; // more than one query reads ahead
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    std::vector<std::string> names;
    ASSERT_EQ(ctBeginTransaction(), NoError);
    for (int i = 0; i < kMany; ++i) {
        // Padding to three digits makes name order the same as number order, 7 giving N007 and 42
        // giving N042; it holds for numbers below 100.
        names.push_back("N" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
        Record bytes = record(names.back(), "050");
        ASSERT_EQ(ctAddRecord(kFile, bytes), NoError);
    }
    ASSERT_EQ(ctCommitTransaction(), NoError);
    EXPECT_EQ(scan(kByName, "N"), names);

    Record bytes{};
    ASSERT_EQ(ctFirstInSet(kByName, key("N", 12), bytes, 1), NoError);
    // N0005 sorts between N000, where the set stands, and N001. Records read ahead before this add
    // would not contain it.
    Record added = record("N0005", "050");
    ASSERT_EQ(ctAddRecord(kFile, added), NoError);
    ASSERT_EQ(ctNextInSet(kByName, bytes), NoError);
    EXPECT_EQ(nameOf(bytes), "N0005") << "added just behind the place";
    ASSERT_EQ(ctNextInSet(kByName, bytes), NoError);
    EXPECT_EQ(nameOf(bytes), "N001");
    Record renamed = bytes;
    // Only the first five bytes of the name change; serial and score stay. Moved behind N001, the
    // same record is met a second time before N002.
    std::copy_n("N0015", 5, renamed.begin());
    ASSERT_EQ(ctRewriteRecord(kFile, renamed), NoError);
    ASSERT_EQ(ctNextInSet(kByName, bytes), NoError);
    EXPECT_EQ(nameOf(bytes), "N0015") << "rewritten to sort behind the place";
    ASSERT_EQ(ctNextInSet(kByName, bytes), NoError);
    EXPECT_EQ(nameOf(bytes), "N002");
    ASSERT_EQ(ctFirstInSet(kByName, key("N08", 12), bytes, 3), NoError);
    // One for N080, already read; 19 more follow up to N099. Had the set of N08 still counted, the
    // loop would have stopped at N089 with 10.
    int rest = 1;
    while (ctNextRecord(kByName, bytes) == NoError) ++rest;
    EXPECT_EQ(rest, 20) << "N080 to N099: the set no longer bounds the records read after it";
}

TEST(IsamTest, LockModeFreeLetsAnotherProcessTakeTheRecord) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    addAll({{"ANN", "090"}});
    ctSetLockMode(LockMode::Lock);
    EXPECT_THAT(scan(kByName, ""), ElementsAre("ANN"));
    {
        test::ChildProcess other = holdRecord(folder.path(), "ANN");
        EXPECT_FALSE(other.waitUntilReady()) << "this process holds it";
    }
    ctSetLockMode(LockMode::Free);
    test::ChildProcess other = holdRecord(folder.path(), "ANN");
    EXPECT_TRUE(other.waitUntilReady());
}

TEST(IsamTest, StationsAddingAtOnceAllHaveTheirRecordsAdded) {
    constexpr int kStations = 4;
    constexpr int kAddsEach = 250;
    test::TempFolder folder;
    { ASSERT_TRUE(Session{folder.path()}.ok()); }
    std::vector<std::unique_ptr<test::ChildProcess>> stations;
    for (int station = 0; station < kStations; ++station)
        stations.push_back(std::make_unique<test::ChildProcess>([&folder, station](const std::function<void()>& done) {
            // What the others kept waiting past the busy wait changed nothing, and is tried again.
            for (;;) {
                Session session{folder.path()};
                if (session.ok()) {
                    for (int i = 0; i < kAddsEach; ++i) {
                        // The names are the numbers 0 to 999 without overlap: station 2 adds 500
                        // to 749.
                        Record bytes = record(std::to_string(station * kAddsEach + i), "050");
                        int added = NoError;
                        // Only a busy answer is worth another try; any other error returns without
                        // calling done, and the parent sees the station fail.
                        do added = ctAddRecord(kFile, bytes);
                        while (added != NoError && ctLastCallWasBusy());
                        if (added != NoError) return;
                    }
                    done();
                }
                if (!ctLastCallWasBusy()) return;
            }
        }));
    for (int station = 0; station < kStations; ++station)
        EXPECT_TRUE(stations[static_cast<std::size_t>(station)]->waitUntilReady()) << "station " << station;

    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    std::set<std::string> names;
    std::set<std::uint32_t> serials;
    Record bytes{};
    int records = 0;
    for (int found = ctFirstRecord(kByName, bytes); found == NoError; found = ctNextRecord(kByName, bytes)) {
        ++records;
        names.insert(nameOf(bytes));
        serials.insert(serialOf(bytes));
    }
    EXPECT_EQ(records, kStations * kAddsEach);
    EXPECT_EQ(names.size(), std::size_t{kStations * kAddsEach}) << "each record once";
    EXPECT_EQ(serials.size(), names.size());
}

TEST(IsamTest, SetContextsKeepTheirOwnPlaces) {
    test::TempFolder folder;
    Session session{folder.path()};
    ASSERT_TRUE(session.ok());
    addAll({{"ann", "090"}, {"bob", "080"}, {"carl", "070"}});
    ASSERT_EQ(ctAllocSets(2), NoError);
    Record bytes{};
    // A prefix of no bytes puts the whole file in the set, and context 0 stands at ann.
    ASSERT_EQ(ctFirstInSet(kByName, key("", 12), bytes, 0), NoError);
    // The scan moves only the place of context 1. If it shared that of context 0, the next read
    // there would not be bob.
    ctSelectSet(1);
    EXPECT_THAT(scan(kByName, "C"), ElementsAre("carl"));
    ctSelectSet(0);
    ASSERT_EQ(ctNextInSet(kByName, bytes), NoError);
    EXPECT_EQ(nameOf(bytes), "bob");
    ctFreeSets();
}

} // namespace
} // namespace quillet::isam
