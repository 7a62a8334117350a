#include "platform/os/StagedFolder.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"

#include "support/ChildProcess.h"
#include "support/FailingDisk.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace quillet::os {
namespace {

using namespace test;
using testing::ElementsAre;

/// An earlier export: a folder of two files, one in a sub-folder.
class StagedFolderTest : public testing::Test {
protected:
    StagedFolderTest() { writeExport(target, "old"); }

    static void writeExport(const std::string& folder, std::string_view text) {
        createFolders(joinPath(folder, "questions"));
        writeFile(joinPath(folder, "data.js"), asBytes(text));
        writeFile(joinPath(folder, "questions/q1.jpg"), asBytes(text));
    }
    std::string read(const std::string& name) const { return std::string{asText(readFile(joinPath(target, name)))}; }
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
        EXPECT_EQ(read("data.js"), "old");
        staged.commit();
    }
    EXPECT_EQ(read("data.js"), "new");
    EXPECT_EQ(read("questions/q1.jpg"), "new");
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));

    {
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
    killed.kill();

    EXPECT_EQ(removeListedLeftovers(settings.path()), 1);
    EXPECT_THAT(namesBeside(), ElementsAre("my_quiz"));
    EXPECT_EQ(read("data.js"), "old");
}

} // namespace
} // namespace quillet::os
