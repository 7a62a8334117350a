/*
 * Tests replacing, opening and locking files on a real temporary folder, then the program's own
 * temporary folder. The fixture starts each test with one file holding "old", and failures are
 * compared by the code they carry.
 */
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include "support/FailingDisk.h"
#include "support/FailureCode.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace quillet::os {
namespace {

using namespace test;
using testing::ElementsAre;
namespace fs = std::filesystem;

class FileSystemTest : public testing::Test {
protected:
    FileSystemTest() { writeFile(path, asBytes("old")); }

    std::string content() const { return std::string{asText(readFile(path))}; }

    std::int32_t openError(OpenMode mode) const {
        return failureCodeOf([&] { fileSystem().open(path, mode); });
    }

    const TempFolder folder;
    const std::string path = folder / "Übung 1: 数学";
};

TEST_F(FileSystemTest, AReplaceThatFailsAtAnyWriteLeavesTheOldFileWhole) {
    // Fails the first write, then the second and so on, until a run gets through without reaching
    // the failing one. That last run has replaced the file, hence "new" after the loop.
    for (int n = 1;; ++n) {
        const FailingDisk disk{fillDiskAtWrite(n)};
        const auto error = failureCodeOf([&] { writeFile(path, asBytes("new")); });
        // Checked before leaving the loop, so that neither a failed nor a successful replace may
        // leave a temporary file behind.
        EXPECT_THAT(folder.names(), ElementsAre("Übung 1: 数学"));
        if (!disk.failed()) break;
        EXPECT_EQ(error, DiskFull);
        EXPECT_EQ(content(), "old");
    }
    EXPECT_EQ(content(), "new");
}

TEST_F(FileSystemTest, AReplaceFollowsLinksAndKeepsPermissions) {
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path, ownerOnly);
    fs::create_symlink(path, folder / "link");

    // Writing through the link must change the file it points to; replacing the link itself would
    // leave the old text at path.
    writeFile(folder / "link", asBytes("new"));
    EXPECT_EQ(content(), "new");
    EXPECT_EQ(fs::status(path).permissions(), ownerOnly);

    // A replace by renaming needs write permission on the folder only, so the file's own read-only
    // mode has to be respected separately.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(failureCodeOf([&] { writeFile(path, asBytes("newer")); }), NoWritePermission);
}

TEST_F(FileSystemTest, ASecondWriterIsRefusedAlsoAfterAReplace) {
    auto writer = fileSystem().open(path, OpenMode::ReadWrite);
    EXPECT_EQ(openError(OpenMode::ReadWrite), AlreadyOpenForWriting);
    EXPECT_EQ(openError(OpenMode::Create), AlreadyOpenForWriting);
    // The open writer keeps out other writers but not readers.
    EXPECT_EQ(content(), "old");

    // The commit returns the new file still open, and the assignment lets go of the old one. The
    // lock has to be on the new file by then, or a second writer could get in.
    writer = FileReplacement{path}.commit();
    EXPECT_TRUE(isLocked(path));
    writer.reset();
    EXPECT_EQ(openError(OpenMode::ReadWrite), NoError);
}

TEST_F(FileSystemTest, FailuresCarryTheirCodes) {
    EXPECT_EQ(openError(OpenMode::CreateNew), AlreadyExists);
    EXPECT_EQ(failureCodeOf([&] { readFile(folder / "missing"); }), NotFound);
    EXPECT_EQ(failureCodeOf([&] { readFile(folder.path()); }), BadName);
    // Writing through a file opened for reading gives the same code as a file without write
    // permission.
    EXPECT_EQ(failureCodeOf([&] { fileSystem().open(path, OpenMode::Read)->write(0, asBytes("x")); }),
              NoWritePermission);
}

} // namespace
} // namespace quillet::os

namespace quillet::os {
namespace {

// Previews and scratch copies of tests go here, answers and all: no other user may look in or plant a file.
TEST(TemporaryFolderTest, TheProgramsTemporaryFolderIsItsOwnAndOnlyTheUserCanEnterIt) {
    namespace fs = std::filesystem;
    const std::string& folder = temporaryFolder();
    // The same string object comes back each time, so callers may keep the reference and agree on
    // one folder.
    EXPECT_EQ(&temporaryFolder(), &folder);
    EXPECT_NE(fs::path{folder}, fs::path{sharedTemporaryFolder()});
    // Exactly read, write and enter for the owner, with no bit for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    const std::string another = createPrivateFolder(sharedTemporaryFolder(), "quillet-");
    EXPECT_NE(another, folder);
    EXPECT_EQ(fs::status(another).permissions() & fs::perms::all, fs::perms::owner_all);
    removeTree(another);
}

} // namespace
} // namespace quillet::os
