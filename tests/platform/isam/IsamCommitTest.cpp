// What a commit promises whatever happens to the station: a reader that holds the folder past the busy wait, a
// kill at any write, and the next station opening the folder by another path.

#include "platform/isam/Isam.h"

#include "platform/os/FileSystem.h"

#include "support/ChildProcess.h"
#include "support/DatabaseWriteKill.h"
#include "support/IsamScores.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <limits>
#include <random>
#include <sqlite3.h>

namespace quillet::isam {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Short, because the reader in the test does not let go while a write waits for it.
constexpr int kBusyWaitMs = 100;
constexpr int kRandomKills = 150;
// Delays are drawn modulo this, so they run from 0 to 39,999 microseconds.
constexpr int kMostMicros = 40'000;
// A bound for the loops that kill at write 1, 2, 3 and so on; they normally end sooner, at the
// first run that completes before its turn to be killed.
constexpr int kMostWrites = 400;

/// The folder as another station sees it: through a link of its own, or as a teacher's copy made after the crash.
class OtherPaths {
public:
    // The folder is kept by reference and must outlive this object. The link lies in a folder of
    // its own, so it never shows up among the files of the folder under test.
    explicit OtherPaths(const TempFolder& folder) : folder_(folder), link_(elsewhere_ / "link") {
        std::filesystem::create_directory_symlink(folder.path(), link_);
    }
    const std::string& link() const { return link_; }
    /// A fresh copy of every file of the folder, journals included.
    std::string copy() {
        // Numbered, so each copy goes into a folder that nothing has opened yet: "copy1", then
        // "copy2".
        const std::string copied = elsewhere_ / ("copy" + std::to_string(++copies_));
        os::createFolders(copied);
        for (const os::FolderEntry& entry : os::listFolder(folder_.path()))
            os::copyFile(folder_ / entry.name, os::joinPath(copied, entry.name));
        return copied;
    }

private:
    const TempFolder& folder_;
    TempFolder elsewhere_;
    std::string link_;
    int copies_ = 0;
};

/// A transaction over both files: two scores and one name.
bool addAcrossFiles(const std::string& folder, const std::string& tag) {
    // Tag "x" stores the scores "xa" and "xb" and the name "x". A folder with whole transactions
    // only therefore holds exactly twice as many scores as names, which the tests use to spot a
    // half-done one.
    IsamSession session{folder, scoresAndNames(folder)};
    if (!session.ok() || ctBeginTransaction() != NoError) return false;
    // Kept in variables because the records take bare pointers to their characters.
    const std::string first = tag + "a";
    const std::string second = tag + "b";
    return addScores(kScoresFile, {{first.c_str(), "050"}, {second.c_str(), "060"}}) &&
           addScores(kNamesFile, {{tag.c_str(), "070"}}) && ctCommitTransaction() == NoError;
}

/// What is left in the folder beside its database and its lock file.
std::vector<std::string> strayFiles(const TempFolder& folder) {
    std::vector<std::string> stray;
    for (const std::string& name : folder.names())
        if (name != "records.db" && name != "lock") stray.push_back(name);
    return stray;
}

/// Holds a read of the folder's database in another process, as a backup tool or a station stopped mid-read would.
ChildProcess holdRead(const std::string& folder) {
    return ChildProcess{[folder](const std::function<void()>& ready) {
        sqlite3* db = nullptr;
        // In SQLite a plain BEGIN takes no lock; the SELECT does. Nothing here ends the
        // transaction or closes the database, so the lock lasts as long as the process. Ready is
        // signalled only once it is held.
        if (sqlite3_open((folder + "/records.db").c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN; SELECT count(*) FROM scores_records", nullptr, nullptr, nullptr) == SQLITE_OK)
            ready();
    }};
}

TEST(IsamCommitTest, ACommitThatAReaderHoldsUpIsRefusedWholeAndLeavesNoTransactionBehind) {
    TempFolder folder;
    ctSetBusyWait(kBusyWaitMs);
    IsamSession session{folder.path()};
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(addScores(kScoresFile, {{"ann", "090"}}));
    {
        ChildProcess reader = holdRead(folder.path());
        ASSERT_TRUE(reader.waitUntilReady());
        ScoreRecord bob = scoreRecord("bob", "080");
        // Outside a transaction an add commits by itself, so it meets the reader at once.
        EXPECT_EQ(ctAddRecord(kScoresFile, bob), WriteFailed);
        EXPECT_FALSE(ctInTransaction());
        EXPECT_THAT(scanScores(kByName, ""), ElementsAre("ann")) << "the refused add is nowhere, not even here";
        // Inside a transaction the add itself succeeds and only the commit is refused. The record
        // must then vanish as a whole, and the session must be free for the next write.
        ASSERT_EQ(ctBeginTransaction(), NoError);
        EXPECT_TRUE(addScores(kScoresFile, {{"carl", "070"}}));
        EXPECT_EQ(ctCommitTransaction(), WriteFailed);
        ScoreRecord dora = scoreRecord("dora", "060");
        EXPECT_EQ(ctAddRecord(kScoresFile, dora), WriteFailed) << "still held";
        EXPECT_THAT(scanScores(kByName, ""), ElementsAre("ann"));
    } // The reader lets go.

    ChildProcess other{[&folder](const std::function<void()>& ready) {
        ctEndSession(); // The parent's, which the child must not use.
        IsamSession own{folder.path()};
        // Two names, "ann" and "eve", prove that none of the refused adds reached the folder.
        if (own.ok() && addScores(kScoresFile, {{"eve", "050"}}) && namesIn(kScoresFile).size() == 2) ready();
    }};
    EXPECT_TRUE(other.waitUntilReady()) << "another station reads and writes: this one holds no lock";
    EXPECT_TRUE(addScores(kScoresFile, {{"fay", "040"}}));
    ctEndSession();
    // The busy wait is a setting of the process, not of the session, so it is put back for later
    // tests.
    ctSetBusyWait(0);
    EXPECT_THAT(namesAt(folder.path()).first, ElementsAre("ann", "eve", "fay")) << "every add reported stored";
}

TEST(IsamCommitTest, ACommitKilledAtAnyWriteComesOutWholeWhateverPathTheNextStationUses) {
    TempFolder folder;
    OtherPaths other{folder};
    ASSERT_TRUE(addAcrossFiles(folder.path(), "x"));
    int tried = 0;
    for (int n = 1; n < kMostWrites; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        // Runs the transaction in a way that stops it at its nth database write; true means that
        // it got through before that.
        const bool completed =
            completesWhenKilledAtDatabaseWrite(n, [&] { return addAcrossFiles(folder.path(), "y"); });
        ++tried;
        // The copy is taken before the link is opened. Opening the link repairs the folder itself,
        // and a copy made afterwards would no longer hold what the kill left behind.
        for (const std::string& path : {other.copy(), other.link()}) {
            const auto [scores, names] = namesAt(path);
            // A killed run that shows more than the first two scores is held to all four, so three
            // can never pass.
            if (completed || scores.size() > 2)
                EXPECT_THAT(scores, ElementsAre("xa", "xb", "ya", "yb")) << path;
            else
                EXPECT_THAT(scores, ElementsAre("xa", "xb")) << path;
            EXPECT_EQ(names.size() * 2, scores.size()) << path;
        }
        EXPECT_THAT(strayFiles(folder), IsEmpty());
        if (completed) break;
        // The next round begins from the folder before the transaction.
        IsamSession session{folder.path(), scoresAndNames(folder.path())};
        ASSERT_TRUE(session.ok());
        ASSERT_THAT(namesIn(kScoresFile), ElementsAre("xa", "xb"));
    }
    // Guards against a test that proves nothing: had the kills not worked, the first round would
    // have completed and ended the loop.
    EXPECT_GT(tried, 10);
}

TEST(IsamCommitTest, CommitsKilledAtRandomLeaveWholeTransactionsAndNoStrayFiles) {
    TempFolder folder;
    OtherPaths other{folder};
    ASSERT_TRUE(addAcrossFiles(folder.path(), "x"));
    // A fixed seed draws the same delays in each run, though where a kill lands still depends on
    // the machine's speed.
    std::minstd_rand draw{61};
    for (int kill = 0; kill < kRandomKills; ++kill) {
        killAfter(static_cast<int>(draw() % kMostMicros), [&] {
            // Ends only by the kill. Tags such as "3.0" and "3.1" keep every transaction's records
            // distinct, across rounds too.
            for (int i = 0;; ++i) addAcrossFiles(folder.path(), std::to_string(kill) + "." + std::to_string(i));
        });
        // On odd rounds only the copy is opened, so the folder keeps its leftovers and the next
        // round's writer has to deal with them.
        const std::string path = kill % 2 == 0 ? other.link() : other.copy();
        const auto [scores, names] = namesAt(path);
        ASSERT_EQ(scores.size(), 2 * names.size()) << "kill " << kill << " at " << path;
    }
    // The last round, 149, is odd and opened a copy. The folder itself is opened once more here,
    // so that leftovers are cleared before they are looked for.
    namesAt(folder.path());
    EXPECT_THAT(strayFiles(folder), IsEmpty());
}

TEST(IsamCommitTest, AFolderKilledDuringItsFirstUseWorksAfterwards) {
    for (int n = 1; n < kMostWrites; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        // A new folder each round, as a folder is used for the first time only once.
        TempFolder folder;
        const bool completed = completesWhenKilledAtDatabaseWrite(n, [&] {
            IsamSession session{folder.path(), scoresAndNames(folder.path())};
            return session.ok() && addScores(kScoresFile, {{"ann", "090"}});
        });
        {
            IsamSession session{folder.path(), scoresAndNames(folder.path())};
            ASSERT_TRUE(session.ok());
            EXPECT_TRUE(addScores(kScoresFile, {{"bob", "080"}}));
            EXPECT_TRUE(addScores(kNamesFile, {{"bob", "080"}}));
        }
        const auto [scores, names] = namesAt(folder.path());
        if (completed) {
            EXPECT_THAT(scores, ElementsAre("ann", "bob"));
            break;
        }
        // Whether "ann" was stored depends on where the kill fell, so the scores are not checked.
        // The killed run never wrote to the names file, so its content is certain.
        EXPECT_THAT(names, ElementsAre("bob"));
        EXPECT_THAT(strayFiles(folder), IsEmpty());
    }
}

TEST(IsamCommitTest, FirstUsesKilledAtRandomLeaveFoldersThatWork) {
    const auto firstUse = [](const std::string& folder) {
        IsamSession session{folder, scoresAndNames(folder)};
        addScores(kScoresFile, {{"ann", "090"}});
    };
    int span = std::numeric_limits<int>::max(); // The quickest of three: the first runs cold.
    for (int run = 0; run < 3; ++run) {
        const TempFolder scratch;
        span = std::min(span, microsToRun([&] { firstUse(scratch.path()); }));
    }
    std::minstd_rand draw{5};
    for (int kill = 0; kill < kRandomKills; ++kill) {
        TempFolder folder;
        // Delays stay below the quickest run measured, so that kills tend to fall within the first
        // use. With a span of 8,000 they run from 0 to 7,999 microseconds.
        killAfter(static_cast<int>(draw() % static_cast<unsigned>(span)), [&] { firstUse(folder.path()); });
        {
            IsamSession session{folder.path(), scoresAndNames(folder.path())};
            ASSERT_TRUE(session.ok()) << "kill " << kill;
            ASSERT_TRUE(addScores(kNamesFile, {{"bob", "080"}})) << "kill " << kill;
        }
        ASSERT_THAT(namesAt(folder.path()).second, ElementsAre("bob")) << "kill " << kill;
        ASSERT_THAT(strayFiles(folder), IsEmpty()) << "kill " << kill;
    }
}

} // namespace
} // namespace quillet::isam
