/*
 * Tests that a folder of files is replaced as a whole or not at all. New content is written under
 * a staged path beside the target and takes its place on commit; without a commit it is dropped
 * when the object ends. The tests break this off by a missing commit, by a failing write, by a
 * kill at a chosen step and by kills at random. After a kill the next start is played by clearing
 * the listed leftovers, which must come before the target is judged.
 */
#include "platform/os/StagedFolder.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"

#include "support/ChildProcess.h"
#include "support/FailingDisk.h"
#include "support/KilledChild.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace quillet::os {
namespace {

using namespace test;
using testing::ElementsAre;

/// An earlier export: a folder of two files, one in a sub-folder.
class StagedFolderTest : public testing::Test {
protected:
    StagedFolderTest() { writeExport(target, "old"); }

    // Both files get the same text, so a mix of two exports can be told by comparing them.
    static void writeExport(const std::string& folder, std::string_view text) {
        createFolders(joinPath(folder, "questions"));
        writeFile(joinPath(folder, "data.js"), asBytes(text));
        writeFile(joinPath(folder, "questions/q1.jpg"), asBytes(text));
    }
    std::string read(const std::string& name) const { return std::string{asText(readFile(joinPath(target, name)))}; }
    /// What the folder holds, when both its files hold the same.
    std::string wholeExport() const {
        if (!exists(joinPath(target, "data.js"))) return "nothing";
        const std::string data = read("data.js");
        return read("questions/q1.jpg") == data ? data : "torn: " + data;
    }
    // Lists the parent folder, where a staged folder or an old one moved aside would show up.
    std::vector<std::string> namesBeside() const {
        std::vector<std::string> names;
        for (const FolderEntry& entry : listFolder(folder.path())) names.push_back(entry.name);
        return names;
    }

    const TempFolder folder;
    const std::string target = folder / "my_quiz";
};

TEST_F(StagedFolderTest, TheNewFolderTakesTheOldOnesPlaceWholeAndOnlyOnCommit) {
    {
        StagedFolder staged{target};
        writeExport(staged.path(), "new");
        // The staged files are complete by now, yet the target must not change before the commit.
        EXPECT_EQ(read("data.js"), "old");
        staged.commit();
    }
    EXPECT_EQ(read("data.js"), "new");
    EXPECT_EQ(read("questions/q1.jpg"), "new");
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));

    {
        // Never committed, so leaving the block has to remove the staged folder and keep the
        // target.
        StagedFolder abandoned{target};
        writeExport(abandoned.path(), "newer");
    }
    EXPECT_EQ(read("data.js"), "new");
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));
}

TEST_F(StagedFolderTest, ItsFilesAreSyncedOnceForAllAndAFailureAtAnyStepLeavesTheOldFolder) {
    // A file replaced in it is made, written and renamed, and not flushed on its own.
    FailingDisk counting;
    {
        StagedFolder staged{target};
        writeFile(joinPath(staged.path(), "data.js"), asBytes("new"));
    }
    EXPECT_EQ(counting.writes(), 3);

    for (int n = 1;; ++n) {
        // Made anew in each round, so that the count of writes starts again and the n-th one
        // fails. The loop ends with the first n beyond the last write, when the commit has gone
        // through.
        FailingDisk disk{failWrite(n)};
        try {
            StagedFolder staged{target};
            writeExport(staged.path(), "new");
            staged.commit();
        } catch (const Failure&) {
        }
        if (!disk.failed()) break;
        EXPECT_EQ(read("data.js"), "old") << n;
        EXPECT_EQ(read("questions/q1.jpg"), "old") << n;
        // The cleanup must work even after a failed commit, in the same process and without help
        // from the list of leftovers.
        EXPECT_THAT(namesBeside(), ElementsAre("my_quiz")) << n;
    }
    EXPECT_EQ(read("data.js"), "new");
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));
}

TEST_F(StagedFolderTest, WhatAKilledExportWasStagingGoesAtTheNextStartAndTheOldFolderStays) {
    const TempFolder settings;
    ChildProcess killed{[&](const std::function<void()>& ready) {
        listTemporariesIn(settings.path());
        const StagedFolder staged{target};
        writeExport(staged.path(), "half");
        ready();
    }};
    ASSERT_TRUE(killed.waitUntilReady());
    ASSERT_EQ(namesBeside().size(), 2u) << "the old folder and the one being staged";
    // The child has to be dead before the clearing below, as what a running process lists is left
    // alone.
    killed.kill();

    EXPECT_EQ(removeListedLeftovers(settings.path()), 1);
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));
    EXPECT_EQ(read("data.js"), "old");
}

TEST_F(StagedFolderTest, AKillAtAnyStepOfACommitLeavesTheOldFolderOrTheNewOneAfterTheNextStart) {
    const TempFolder settings;
    // Counts the kills that find no folder under the target's name. Replacing takes two renames,
    // the old folder away and the new one in, so there is one such moment.
    int killsWithNoFolderInPlace = 0;
    for (int n = 1;; ++n) {
        const ChildEnd end = runOnFailingDisk(killAtWrite(n), [&](const std::function<void()>& startCounting) {
            listTemporariesIn(settings.path());
            // Counting starts after the list is set up, so that n = 1 is the first write of the
            // export itself.
            startCounting();
            StagedFolder staged{target};
            writeExport(staged.path(), "new");
            staged.commit();
            return true;
        });
        // The child ran to its end without reaching write n, so each step has had its kill and the
        // new folder is in place.
        if (end == ChildEnd::Untouched) break;
        ASSERT_EQ(end, ChildEnd::Killed) << n;
        if (!exists(target)) ++killsWithNoFolderInPlace;

        removeListedLeftovers(settings.path());
        // This holds also for the kill that left no folder in place: clearing the leftovers has to
        // bring the old one back.
        EXPECT_EQ(wholeExport(), "old") << n;
        EXPECT_THAT(namesBeside(), ElementsAre("my_quiz")) << n;
        EXPECT_THAT(settings.names(), testing::IsEmpty()) << n;
    }
    EXPECT_EQ(killsWithNoFolderInPlace, 1) << "the kill between the two renames";
    EXPECT_EQ(wholeExport(), "new");
}

TEST_F(StagedFolderTest, HundredsOfKillsAtRandomWhileSavingAgainAndAgainLoseNoFolder) {
    constexpr int kKills = 300;
    const TempFolder settings;
    // The fixed seed gives the same delays in each run, though where in a save a kill falls still
    // depends on the machine.
    std::mt19937 random{61};
    // Up to 40 ms, so the 300 rounds sleep for about 6 seconds in all.
    std::uniform_int_distribution<int> microseconds{0, 40'000};
    int saved = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        {
            // The child saves without end and never reports ready, so a kill may even come before
            // its first save. The inner block ends it before the leftovers are cleared.
            ChildProcess saving{[&](const std::function<void()>&) {
                listTemporariesIn(settings.path());
                for (int generation = 1;; ++generation) {
                    StagedFolder staged{target};
                    // Names the round and the save, such as "12.3" for the third save of round 12,
                    // so the text found later tells which save it came from.
                    writeExport(staged.path(), std::to_string(kill) + "." + std::to_string(generation));
                    staged.commit();
                }
            }};
            std::this_thread::sleep_for(std::chrono::microseconds{microseconds(random)});
        }
        removeListedLeftovers(settings.path());
        const std::string content = wholeExport();
        // Either the first export or one whole save; "nothing" and "torn: " do not match.
        ASSERT_THAT(content, testing::MatchesRegex("old|[0-9]+\\.[0-9]+")) << kill;
        ASSERT_THAT(namesBeside(), ElementsAre("my_quiz")) << kill;
        ASSERT_THAT(settings.names(), testing::IsEmpty()) << kill;
        // Counts the rounds in which the child's own save reached the target. The dot keeps round
        // 1 from matching "12.3".
        if (content.starts_with(std::to_string(kill) + ".")) ++saved;
    }
    // Most kills come in the middle of a save, which the next start finishes or undoes.
    EXPECT_GT(saved, 0);
}

} // namespace
} // namespace quillet::os
