#include "commands/files/CrashLeftovers.h"

#include "library/Library.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {
namespace {

/// The id of a process that has ended.
std::string endedProcess() {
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
    for (const char* copy : {"Bank.TMP", "Bankb.TMP", "Banka.TMP", "Mine.TMP"})
        os::copyFile(bank.toUtf8(), folder / copy);
    const auto held = os::fileSystem().open(folder / "Banka.TMP", os::OpenMode::ReadWrite);
    os::writeFile(folder / "Notes.txt", asBytes("notes"));
    os::writeFile(folder / "Notes.TMP", asBytes("the user's own"));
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
    os::removeTree(temporary + running + "-keys01");
}

} // namespace
} // namespace quillet::test
