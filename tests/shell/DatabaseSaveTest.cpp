/*
 * Makes a save fail on a full disk and checks that the user is told, that the edits stay pending,
 * and that the next save stores them. Each run sets up a bank, arms the disk, saves twice and
 * reopens the file to see what was really written. The same steps run in place and through a
 * working copy.
 */
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "shell/CDatabaseSave.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class DatabaseSaveTest : public ModelFixture, public testing::WithParamInterface<bool> {
protected:
    TestBank bank{pathOf("Bank.BOK")};
    ScriptedUser user;
};

// Editing in place and editing through a working copy.
TEST_P(DatabaseSaveTest, AFailedCommitIsReportedAndTheNextOneSavesEveryEdit) {
    const bool workingCopy = GetParam();
    bank.add({.text = "old"});
    FailingDisk disk;
    bank.reopen(workingCopy);
    const Bytes userFile = os::readFile(bank.path.toUtf8());
    bank.add({.text = "new"});

    disk.arm(fillDiskAtWrite(1));
    user.expectAlert("Unable to save changes.");
    EXPECT_FALSE(runCommand<CDatabaseSave>(bank.book));
    ASSERT_TRUE(disk.failed());
    disk.arm();
    EXPECT_TRUE(runCommand<CDatabaseSave>(bank.book));
    EXPECT_FALSE(bank.document->getStore().isDirty());
    // Through a working copy, the save goes to the copy, so the user's own file still has the
    // bytes it had before the edit.
    if (workingCopy) {
        EXPECT_EQ(os::readFile(bank.path.toUtf8()), userFile);
    }

    bank.reopen();
    EXPECT_THAT(questionTexts(*bank.node()), ElementsAre("old", "new"));
}

INSTANTIATE_TEST_SUITE_P(, DatabaseSaveTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "WorkingCopy" : "InPlace"; });

// With no document to commit, the command gives the same alert and result as a failed write.
TEST(DatabaseSaveWithoutADocumentTest, IsReportedAsAFailure) {
    const ModelEnvironment environment;
    ScriptedUser user;
    user.expectAlert("Unable to save changes.");
    EXPECT_FALSE(runCommand<CDatabaseSave>(nullptr));
}

} // namespace
} // namespace quillet::test
