/*
 * Checks that a cleanup run at the start of the program deletes what dead processes left behind
 * and spares what a living one still uses. The first test plants leftovers by hand under the ids
 * of ended and running processes. The second lets a child process make real temporaries, kills it
 * midway, and runs the same cleanup in the parent. Both then compare the complete folder listing,
 * so a file deleted by mistake fails them just as a forgotten one does.
 */
#include "commands/files/CrashLeftovers.h"

#include "model/documents/MBookDocument.h"
#include "model/library/Library.h"
#include "platform/net/Http.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "platform/os/StagedFolder.h"
#include "support/Builders.h"
#include "support/ChildProcess.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillet::test {
namespace {

/// The id of a process that has ended.
std::string endedProcess() {
    // _Exit ends the child at once, without exit handlers or a flush of the output buffers it
    // copied from the test program. Once waitpid has collected it, its id names no process; before
    // that, the id would still count as taken.
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(EXIT_SUCCESS);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

class CrashLeftoversTest : public ModelFixture {
protected:
    ~CrashLeftoversTest() override { closeLibraryDocument(); }

    ScriptedUser user;
};

TEST_F(CrashLeftoversTest, WhatKilledProcessesLeftIsRemovedAndNothingOfARunningOne) {
    const MString bank = pathOf("Bank.BOK");
    TestBank{bank}.addAll({{.text = "a question"}}).close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(bank));

    const std::string ended = endedProcess(), running = std::to_string(::getpid());
    // All four are copies of the same testbank, so only name and use tell them apart. Bank.TMP and
    // Bankb.TMP go; Mine.TMP stays, as the folder has no testbank called Mine.
    for (const char* copy : {"Bank.TMP", "Bankb.TMP", "Banka.TMP", "Mine.TMP"})
        os::copyFile(bank.toUtf8(), folder / copy);
    // Must stay open until the cleanup has run: the open handle is what marks Banka.TMP as in use.
    const auto held = os::fileSystem().open(folder / "Banka.TMP", os::OpenMode::ReadWrite);
    os::writeFile(folder / "Notes.txt", asBytes("notes"));
    os::writeFile(folder / "Notes.TMP", asBytes("the user's own"));
    // Process 1 runs as long as the system does and usually belongs to another user, so its file
    // must be kept like that of the test's own process.
    for (const std::string& owner : {ended, running, std::string{"1"}})
        os::writeFile(folder / (".quillet-" + owner + "-0"), asBytes("half a file"));
    const std::string temporary = os::sharedTemporaryFolder() + "/quillet-";
    for (const std::string& owner : {ended, running}) {
        os::createFolders(temporary + owner + "-keys01");
        os::writeFile(temporary + owner + "-keys01/Unit3.TMP", asBytes("unpacked"));
    }

    removeCrashLeftovers();

    EXPECT_THAT(folder.names(),
                testing::UnorderedElementsAre("Bank.BOK", "Banka.TMP", "Mine.TMP", "Notes.txt", "Notes.TMP",
                                              ".quillet-" + running + "-0", ".quillet-1-0"));
    EXPECT_FALSE(os::exists(temporary + ended + "-keys01"));
    EXPECT_TRUE(os::exists(temporary + running + "-keys01/Unit3.TMP"));
    // The shared temporary folder lies outside the fixture's folder, so the kept tree is removed
    // by hand.
    os::removeTree(temporary + running + "-keys01");
}

TEST_F(CrashLeftoversTest, WhatAKilledProcessWasMakingOutsideTheKnownFoldersIsRemovedAtTheNextStart) {
    TempFolder elsewhere;
    os::writeFile(elsewhere / "Unit 3.rtf", asBytes("the last export"));
    const MString bank = MString::fromUtf8(elsewhere / "Unit 4.BOK");
    TestBank{bank}.addAll({{.text = "a question"}}).close();
    const std::string settings = toSystemPath(getPrefsFolderPath());
    const auto settingsNames = [&] {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::listFolder(settings)) names.push_back(entry.name);
        return names;
    };
    // The check after the cleanup means something only if no such list was there beforehand.
    ASSERT_THAT(settingsNames(), testing::Each(testing::Not(testing::StartsWith("files-being-made-"))));

    ChildProcess killed{[&](const std::function<void()>& ready) {
        // The server's thread starts in the child: a copy of a process whose other threads hold locks can hang.
        LoopbackHttpServer server{[](const std::string&) {
            return LoopbackHttpServer::Reply{.body = std::string(200000, 'z'), .stall = true};
        }};
        // Comes before the first temporary is made, so that each of them can be entered in the
        // list kept in the settings folder.
        os::listTemporariesIn(settings);
        os::FileReplacement exporting{elsewhere / "Unit 3.rtf"};
        exporting.append(asBytes("{\\rtf1 half an export"));
        const os::StagedFolder publishing{elsewhere / "Unit 3 web"};
        os::writeFile(publishing.path() + "/index.htm", asBytes("half a page"));
        os::createFolders(elsewhere / "file01");
        const os::ListedTemporary unpacking{elsewhere / "file01"};
        os::writeFile(elsewhere / "file01/Unit3.BOK", asBytes("unpacked"));
        const MRefPtr<MDocument> editing = makeRef<MBookDocument>(bank);
        // Returning here skips ready(), so a failed opening shows up in the parent as a failed
        // waitUntilReady.
        if (!editing->openWorkingCopy() || !editing->openStore(true)) return;
        std::thread downloading{
            [&] { (void)net::downloadToFile(server.url("/package.zip"), elsewhere / "package.zip"); }};
        // Waits at most 500 times 10 ms, about five seconds, until the download has put some bytes
        // on disk.
        for (int wait = 0; wait < 500 && os::fileSize(elsewhere / "package.zip.part").value_or(0) == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        // Called while the objects above are still alive, so none of their destructors has tidied
        // up when the kill comes.
        ready();
    }};
    ASSERT_TRUE(killed.waitUntilReady());
    // Two old files and five temporaries make seven. Without this count the test could pass
    // although the child had made nothing to clean up.
    EXPECT_EQ(elsewhere.names().size(), 7u) << "the export's successor, the staged folder, the unpacking, the "
                                               "download, the testbank's working copy and the old files";
    killed.kill();

    removeCrashLeftovers();
    EXPECT_THAT(elsewhere.names(), testing::ElementsAre("Unit 3.rtf", "Unit 4.BOK"));
    EXPECT_THAT(os::readFile(elsewhere / "Unit 3.rtf"), testing::ElementsAreArray(asBytes("the last export")));
    EXPECT_THAT(settingsNames(), testing::Each(testing::Not(testing::StartsWith("files-being-made-"))))
        << "the list went with what it named";
}

} // namespace
} // namespace quillet::test
