/*
 * Tests how files listed by a process that was killed are removed at the next start. A child
 * process lists names in a settings folder and dies; the test then clears what was listed there
 * and looks at which files remain. A listed file stays when it may belong to someone else or is
 * still in use.
 */
#include "platform/os/Leftovers.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace quillet::os {
namespace {

using namespace test;
using testing::UnorderedElementsAre;

using Listed = std::vector<std::unique_ptr<ListedTemporary>>;

/// A process that lists what `list` lists and is killed, for its next start to find.
void killedListing(const TempFolder& settings, const std::function<Listed()>& list) {
    ChildProcess killed{[&](const std::function<void()>& ready) {
        // Comes before any name is listed, so that the list goes to the settings folder that is
        // searched later.
        listTemporariesIn(settings.path());
        // Held in a local variable so that the names are still listed when the child reports that
        // it is ready.
        const Listed listed = list();
        ready();
    }};
    ASSERT_TRUE(killed.waitUntilReady());
}

TEST(LeftoversTest, ANameListedBeforeItWasMadeGoesOnlyWhileEmptySoAnotherFileOfThatNameStays) {
    const TempFolder settings, folder;
    writeFile(folder / "Bank.TMP", asBytes("the user's own"));
    writeFile(folder / "Banka.TMP", {});
    writeFile(folder / "Bankb.TMP", asBytes("made by the process"));
    killedListing(settings, [&] {
        // Killed before it could make the first two, which were there already.
        Listed listed;
        for (const char* name : {"Bank.TMP", "Banka.TMP", "Bankb.TMP"})
            listed.push_back(std::make_unique<ListedTemporary>(folder / name, Leftover::RemoveIfEmpty));
        // Only Bankb.TMP is marked as made, so it goes although it has content. Banka.TMP goes
        // because it is empty, and Bank.TMP stays, which makes 2 removed.
        listed.back()->made();
        return listed;
    });

    EXPECT_EQ(removeListedLeftovers(settings.path()), 2);
    EXPECT_THAT(folder.names(), UnorderedElementsAre("Bank.TMP"));
    EXPECT_EQ(asText(readFile(folder / "Bank.TMP")), "the user's own");
    EXPECT_THAT(settings.names(), testing::IsEmpty());
}

TEST(LeftoversTest, WhatARunningProcessListsOrHoldsLockedStaysThoughAnEndedOneListedItToo) {
    const TempFolder settings, folder;
    for (const char* name : {"listed.TMP", "locked.TMP", "ended.TMP"}) writeFile(folder / name, asBytes("a copy"));
    killedListing(settings, [&] {
        Listed listed;
        for (const char* name : {"listed.TMP", "locked.TMP", "ended.TMP"})
            listed.push_back(std::make_unique<ListedTemporary>(folder / name));
        return listed;
    });
    ChildProcess running{[&](const std::function<void()>& ready) {
        listTemporariesIn(settings.path());
        // The ended process listed this name as well, but the claim of the running one counts.
        const ListedTemporary listed{folder / "listed.TMP"};
        // Not listed by this process, only held open for writing, which has to be enough to keep
        // it.
        const auto locked = fileSystem().open(folder / "locked.TMP", OpenMode::ReadWrite);
        ready();
    }};
    ASSERT_TRUE(running.waitUntilReady());

    // Of the three names only ended.TMP has neither a living owner nor a lock.
    EXPECT_EQ(removeListedLeftovers(settings.path()), 1);
    EXPECT_THAT(folder.names(), UnorderedElementsAre("listed.TMP", "locked.TMP"));
}

} // namespace
} // namespace quillet::os
