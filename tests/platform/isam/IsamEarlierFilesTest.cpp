// Folders of earlier versions, whose records files were databases of their own, move into the folder's one database
// as they are first opened, whatever kills that move.

#include "platform/isam/Isam.h"

#include "platform/os/FileSystem.h"

#include "support/ChildProcess.h"
#include "support/DatabaseWriteKill.h"
#include "support/IsamScores.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <limits>
#include <memory>
#include <random>

namespace quillet::isam {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// Bounds the loops that kill one write later each round, should no run ever complete.
constexpr int kMostWrites = 400;
constexpr int kRandomKills = 150;

TEST(IsamEarlierFilesTest, AnEarlierFolderMovesIntoOneFileWithItsRecordsSerialsFieldsAndResources) {
    TempFolder folder;
    const EarlierScores earlier{folder.path()};
    earlier.write("scores", kScoresFile, {"ann", "bob", "carl"});
    os::writeFile(folder / "names.dat", {}); // As a kill during its first use left it.
    // Named as SQLite names a super-journal, the file that ties the journals of several databases
    // into one commit. It points to another folder and must be gone after the move.
    os::writeFile(folder / "records.db-mj0A1B2C3D", asBytes("/elsewhere/scores.dat-journal"));
    {
        IsamSession session{folder.path(), scoresAndNames(folder.path())};
        ASSERT_TRUE(session.ok());
        EXPECT_THAT(scanScores(kByName, ""), ElementsAre("ann", "bob", "carl"));
        ScoreRecord dora = scoreRecord("dora", "060");
        ASSERT_EQ(ctAddRecord(kScoresFile, dora), NoError);
        // The three moved records hold serials 1 to 3. Starting again at 1 would give two records
        // the same serial.
        EXPECT_EQ(serialOf(dora), 4u) << "serials go on from the earlier file's";
        std::vector<FieldDescription> fields;
        EXPECT_EQ(ctGetFieldTable(kScoresFile, fields), 2);
        std::array<std::uint8_t, 16> resource{};
        EXPECT_EQ(ctGetResource(kScoresFile, 65537, 2, resource), 5);
        EXPECT_THAT(namesIn(kNamesFile), IsEmpty()) << "the empty file was taken for a missing one";
    }
    // Looked at after the session has ended: both earlier files and the super-journal are gone,
    // and only the database and its lock remain.
    EXPECT_THAT(folder.names(), ElementsAre("lock", "records.db"));
}

// A station of an earlier version that comes to a folder moved into one file finds its own files missing and makes
// them again; what it records there is not this station's to delete.
TEST(IsamEarlierFilesTest, AnEarlierFileMadeAgainAfterTheMoveIsKeptWithWhatItHolds) {
    TempFolder folder;
    const EarlierScores earlier{folder.path()};
    earlier.write("scores", kScoresFile, {"ann", "bob"});
    { IsamSession moved{folder.path(), scoresAndNames(folder.path())}; }
    // The folder's scores have already moved, so this makes the earlier file a second time, with a
    // record the database does not know.
    earlier.write("scores", kScoresFile, {"erin"});
    const Bytes madeAgain = os::readFile(folder / "scores.dat");
    {
        IsamSession session{folder.path(), scoresAndNames(folder.path())};
        ASSERT_TRUE(session.ok());
        // The file made again is neither merged, which would add "erin", nor taken in place of
        // what was moved.
        EXPECT_THAT(scanScores(kByName, ""), ElementsAre("ann", "bob"));
    }
    ASSERT_TRUE(os::isFile(folder / "scores.dat"));
    EXPECT_EQ(os::readFile(folder / "scores.dat"), madeAgain);
}

TEST(IsamEarlierFilesTest, ADamagedEarlierFileIsSaidToBeAlteredAndIsLeftAsItIs) {
    TempFolder folder;
    EarlierScores{folder.path()}.write("scores", kScoresFile, {"ann"});
    // Plain text where a database is expected.
    const Bytes damaged = ByteWriter{}.text("student,score\nann,90\n").data();
    os::writeFile(folder / "scores.dat", damaged);
    // Opened by separate calls, not through IsamSession, because the codes of opening and of
    // creating are checked one by one.
    ASSERT_EQ(ctInitSession(folder.path()), NoError);
    FileDefinition scores = scoresFile(folder.path());
    EXPECT_EQ(ctOpenFiles(scores), AlteredData);
    // A caller that answers a failed open by creating the file must be refused as well, or it
    // would replace the damaged file with an empty one.
    EXPECT_EQ(ctCreateFiles(scores), AlreadyExists);
    ctEndSession();
    EXPECT_EQ(os::readFile(folder / "scores.dat"), damaged);
}

TEST(IsamEarlierFilesTest, AnEarlierCommitKilledHalfDoneIsUndoneBeforeItsFilesMove) {
    int tried = 0;
    for (int n = 1; n < kMostWrites; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        TempFolder folder;
        const EarlierScores earlier{folder.path()};
        // Two scores to one name, the same proportion that each transaction adds, so that half a
        // transaction shows in the counts.
        earlier.writeBoth({"xa", "xb"}, {"x"});
        // The kill strikes a commit in the earlier format, which spans two databases, before the
        // folder has been moved at all.
        const bool completed = completesWhenKilledAtDatabaseWrite(n, [&] { return earlier.addAcross("y"); });
        ++tried;
        // This is the first opening by the present code. It has to undo the half-done commit first
        // and move the files afterwards; in the other order, records of an unfinished transaction
        // would move along.
        const auto [scores, names] = namesAt(folder.path());
        if (completed) {
            EXPECT_THAT(scores, ElementsAre("xa", "xb", "ya", "yb"));
            break;
        }
        EXPECT_EQ(scores.size(), 2 * names.size());
        EXPECT_THAT(folder.names(), ElementsAre("lock", "records.db")) << "no journal or super-journal is left";
    }
    // Far fewer rounds would mean that the kills did not strike and nothing was tested.
    EXPECT_GT(tried, 10);
}

TEST(IsamEarlierFilesTest, AMoveKilledAtAnyWriteLeavesEveryRecordOnceWhateverPathOpensTheFolderNext) {
    int tried = 0;
    for (int n = 1; n < kMostWrites; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        TempFolder folder;
        const EarlierScores earlier{folder.path()};
        earlier.writeBoth({"ann", "bob", "carl"}, {"dora"});
        // Opening the session is what moves the files, so here the kill strikes the move itself.
        const bool completed = completesWhenKilledAtDatabaseWrite(n, [&] {
            IsamSession session{folder.path(), scoresAndNames(folder.path())};
            return session.ok();
        });
        ++tried;
        TempFolder elsewhere;
        const std::string link = elsewhere / "link";
        std::filesystem::create_directory_symlink(folder.path(), link);
        const std::string copy = elsewhere / "copy";
        // Made before anything opens the folder again, so the copy holds exactly what the kill
        // left. Opening the link afterwards works on the folder itself.
        std::filesystem::copy(folder.path(), copy);
        for (const std::string& path : {copy, link}) {
            const auto [scores, names] = namesAt(path);
            EXPECT_THAT(scores, ElementsAre("ann", "bob", "carl")) << path;
            EXPECT_THAT(names, ElementsAre("dora")) << path;
        }
        EXPECT_THAT(folder.names(), ElementsAre("lock", "records.db"));
        // Comes after the checks, so the run that was not killed has to pass them too.
        if (completed) break;
    }
    EXPECT_GT(tried, 10);
}

TEST(IsamEarlierFilesTest, MovesKilledAtRandomLeaveEveryRecordOnce) {
    // Kept apart from the move, so that neither the timing nor the kills take in the writing of
    // the earlier files.
    const auto earlierFolder = [](const TempFolder& folder) {
        const EarlierScores earlier{folder.path()};
        earlier.writeBoth({"ann", "bob", "carl"}, {"dora"});
    };
    const auto move = [](const std::string& folder) { IsamSession session{folder, scoresAndNames(folder)}; };
    int span = std::numeric_limits<int>::max(); // The quickest of three: the first runs cold.
    for (int run = 0; run < 3; ++run) {
        const TempFolder scratch;
        // Each timing needs an earlier folder of its own, since a folder that has moved has
        // nothing left to move.
        earlierFolder(scratch);
        span = std::min(span, microsToRun([&] { move(scratch.path()); }));
    }
    std::minstd_rand draw{7};
    for (int kill = 0; kill < kRandomKills; ++kill) {
        TempFolder folder;
        earlierFolder(folder);
        // The remainder keeps the delay shorter than the quickest move measured, so that most
        // kills have a move to interrupt.
        killAfter(static_cast<int>(draw() % static_cast<unsigned>(span)), [&] { move(folder.path()); });
        const auto [scores, names] = namesAt(folder.path());
        ASSERT_THAT(scores, ElementsAre("ann", "bob", "carl")) << "kill " << kill;
        ASSERT_THAT(names, ElementsAre("dora")) << "kill " << kill;
        ASSERT_THAT(folder.names(), ElementsAre("lock", "records.db")) << "kill " << kill;
    }
}

TEST(IsamEarlierFilesTest, StationsOpeningAnEarlierFolderAtOnceMoveItOnce) {
    constexpr int kStations = 4;
    TempFolder folder;
    const EarlierScores earlier{folder.path()};
    earlier.writeBoth({"ann", "bob", "carl"}, {"dora"});
    std::vector<std::unique_ptr<ChildProcess>> stations;
    for (int station = 0; station < kStations; ++station)
        stations.push_back(std::make_unique<ChildProcess>([&folder, station](const std::function<void()>& ready) {
            const std::string name = "s" + std::to_string(station);
            // A station that the others kept waiting past the busy wait changed nothing, and tries again.
            for (;;) {
                // Made anew on each try, so a station that was kept waiting starts again from
                // opening the folder.
                IsamSession session{folder.path(), scoresAndNames(folder.path())};
                if (session.ok() && addScores(kNamesFile, {{name.c_str(), "050"}})) ready();
                // Only a busy folder is worth another try. Any other failure returns without
                // signalling ready, and the parent's wait reports that station.
                if (!ctLastCallWasBusy()) return;
            }
        }));
    for (int station = 0; station < kStations; ++station)
        EXPECT_TRUE(stations[static_cast<std::size_t>(station)]->waitUntilReady()) << "station " << station;
    const auto [scores, names] = namesAt(folder.path());
    // Each record stands once: a move carried out by two stations would have doubled them or
    // failed.
    EXPECT_THAT(scores, ElementsAre("ann", "bob", "carl"));
    // Every station's own record is there beside the moved one, so no station's move wiped out
    // what another had already added.
    EXPECT_THAT(names, ElementsAre("dora", "s0", "s1", "s2", "s3"));
    EXPECT_THAT(folder.names(), ElementsAre("lock", "records.db"));
}

} // namespace
} // namespace quillet::isam
