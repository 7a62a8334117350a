/*
 * Checks that a failed open or save tells the user its actual cause and leaves the files on disk
 * as they were. Each test writes a real test or testbank, spoils the file, the disk or the folder,
 * scripts the alert it expects, and then runs the command. The alert has to be scripted before the
 * command, which raises it while it runs. Many tests also compare bytes or folder names
 * afterwards, to catch damage or leftovers.
 */
#include "commands/files/OpenCommands.h"

#include "commands/files/SaveCommands.h"
#include "model/documents/MBookDocument.h"
#include "model/prefs/Preferences.h"

#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/FailingDisk.h"
#include "util/packing/ZipArchive.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// What the teacher is told when a file will not open: the real cause.
class OpenMessagesTest : public AppFixture {
protected:
    OpenMessagesTest() { launch(); }

    /// Opens it as a file from the desktop, and expects no window for it.
    void openExpecting(const MString& path, const std::string& words) {
        // Matches on part of the message, so callers pass only the words that name the cause.
        ui.expectAlert(words);
        openDocumentFile(path);
        EXPECT_FALSE(findWindowByPath(path));
    }
};

TEST_F(OpenMessagesTest, ATestThatWouldUnpackToMoreThanItsLimitIsTooLarge) {
    // 100 << 20 is 104,857,600 zero bytes, which pack into a very small archive. Only the unpacked
    // size can therefore trigger the refusal.
    ZipArchive{pathOf("Bomb.tst")}.addData(Bytes(std::size_t{100} << 20, 0), "Bomb/Bomb.tst");
    openExpecting(pathOf("Bomb.tst"), "\"Bomb.tst\" is too large to be opened");
}

TEST_F(OpenMessagesTest, ANameThatIsNotUtf8CannotBeRead) {
    // In UTF-8 the byte E9 opens a three-byte sequence, but a full stop follows it, so the name is
    // invalid.
    const std::string latin1 = folder / "Unit\xE9.tst";
    TestExam{MString::fromUtf8(folder / "Unit.tst")}.addAll({{.text = "old"}}).close();
    // The test is written under a valid name first and renamed afterwards, because the path given
    // to TestExam goes through fromUtf8.
    os::fileSystem().rename(folder / "Unit.tst", latin1);
    ui.expectAlert("cannot be read: it is not written in UTF-8");
    openDocumentFromSystem(latin1);
}

TEST_F(OpenMessagesTest, ADamagedFileThatSaysItIsOlderIsSaidToBeDamaged) {
    TestExam{pathOf("Quiz.tst")}.addAll({{.text = "old"}}).close();
    // A saved test is an archive. Its database is taken out so that single bytes can be changed
    // without the packing in between.
    ASSERT_TRUE(ZipArchive{pathOf("Quiz.tst")}.extractCurrentToFile(pathOf("Old.tst")));
    Bytes database = os::readFile(folder / "Old.tst");
    database[3] = 10;                 // The version before this one.
    database[8] = database[9] = 0x7F; // The class index lies far past the end.
    os::writeFile(folder / "Old.tst", database);

    // Two alerts come in turn: the offer to convert, answered with Yes, and then the report that
    // the conversion failed.
    ui.expectAlert("earlier version", "Yes");
    openExpecting(pathOf("Old.tst"), "\"Old.tst\" is damaged, and could not be converted");
    EXPECT_EQ(os::readFile(folder / "Old.tst"), database);
}

TEST_F(OpenMessagesTest, ACurrentFileThatIsCutShortIsSaidToBeDamaged) {
    TestExam{pathOf("Quiz.tst")}.addAll({{.text = "old"}}).close();
    ASSERT_TRUE(ZipArchive{pathOf("Quiz.tst")}.extractCurrentToFile(pathOf("Short.tst")));
    Bytes database = os::readFile(folder / "Short.tst");
    database.resize(database.size() / 2);
    os::writeFile(folder / "Short.tst", database);

    openExpecting(pathOf("Short.tst"), "\"Short.tst\" is damaged, and could not be opened");
    EXPECT_EQ(os::readFile(folder / "Short.tst"), database);
    // The complete listing also shows that the failed opening left no temporary file.
    EXPECT_THAT(folder.names(), testing::ElementsAre("Quiz.tst", "Short.tst"));
}

TEST_F(OpenMessagesTest, ADiskTooFullForTheEditedCopyIsNamedAndLeavesNothingBehind) {
    setPreference(Pref::TestbankEditingDisabled, 0);
    TestBank{pathOf("Bank.BOK")}.addAll({{.text = "old"}}).close();
    // The disk fills when the copy is made, or while it is written.
    for (const int write : {1, 2}) {
        SCOPED_TRACE(write);
        // Made anew in each round, so the count of writes starts again and the fault ends before
        // the next round.
        FailingDisk disk{fillDiskAtWrite(write)};
        ui.expectAlert("\"Bank.BOK\" could not be opened: the disk is too full");
        EXPECT_FALSE(runCommand<COpenTestbank>(pathOf("Bank.BOK")));
        EXPECT_THAT(folder.names(), testing::ElementsAre("Bank.BOK"));
    }
}

TEST_F(OpenMessagesTest, AFullDiskDuringASaveIsNamed) {
    TestExam{pathOf("Quiz.tst")}.addAll({{.text = "old"}}).close();
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    // Put in place only after the window is open, so that the first write to fail belongs to the
    // save.
    FailingDisk disk{fillDiskAtWrite(1)};
    ui.expectAlert("could not be saved because the disk is full");
    EXPECT_FALSE(saveExam(window, CheckContent::No));
}

TEST_F(OpenMessagesTest, AFileThatMayNotBeWrittenIsSaidToBeReadOnly) {
    TestExam{pathOf("Quiz.tst")}.addAll({{.text = "old"}}).close();
    const Bytes before = os::readFile(folder / "Quiz.tst");
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    FailingDisk disk{{.firstWrite = 1, .lasting = true, .error = os::NoWritePermission}};
    ui.expectAlert("could not be saved because its file is read-only. Choose Save As");
    EXPECT_FALSE(saveExam(window, CheckContent::No));
    // A refused save must leave the earlier file whole, byte for byte.
    EXPECT_EQ(os::readFile(folder / "Quiz.tst"), before);
}

TEST_F(OpenMessagesTest, ATestbankThatCannotBeSavedIsNamedAndPointsToItsOwnSaveAsItem) {
    setPreference(Pref::TestbankEditingDisabled, 0);
    TestBank{pathOf("Bank.BOK")}.addAll({{.text = "old"}}).close();
    auto& window = open(pathOf("Bank.BOK"));
    {
        // The inner block ends this fault before the folder is renamed below; otherwise the second
        // alert could come from the wrong cause.
        FailingDisk disk{{.firstWrite = 1, .lasting = true, .error = os::NoWritePermission}};
        ui.expectAlert("\"Bank.BOK\" could not be saved because its file is read-only. Choose Save Testbank As from "
                       "the file menu");
        EXPECT_FALSE(runCommand<CSaveTestbank>(window));
    }
    os::fileSystem().rename(folder.path(), folder.path() + " moved");
    ui.expectAlert("The directory for this testbank no longer exists. Choose Save Testbank As from the file menu");
    EXPECT_FALSE(runCommand<CSaveTestbank>(window));
    // Gives the folder its name back, so that what runs after the test finds it where it was.
    os::fileSystem().rename(folder.path() + " moved", folder.path());
}

TEST_F(OpenMessagesTest, ATestbankThatAnotherProgramWritesToIsSaidToBeInUse) {
    setPreference(Pref::TestbankEditingDisabled, 0);
    TestBank{pathOf("Bank.BOK")}.addAll({{.text = "old"}}).close();
    auto& window = open(pathOf("Bank.BOK"));
    // Held until the test ends: this second opening of the same file plays the other program
    // during the save.
    const auto inPlace = openTestbankForReading(pathOf("Bank.BOK"), true);
    ui.expectAlert("could not be saved because another program is writing to its file");
    EXPECT_FALSE(runCommand<CSaveTestbank>(window));
}

TEST_F(OpenMessagesTest, ATestThatAnotherProgramSavedIsReplacedOnlyWhenTheTeacherAgrees) {
    TestExam{pathOf("Quiz.tst")}.addAll({{.text = "old"}}).close();
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    TestExam{pathOf("Theirs.tst")}.addAll({{.text = "theirs"}}).close();
    const Bytes theirs = os::readFile(folder / "Theirs.tst");
    // Overwrites the file behind the open window, which still holds the question "old".
    os::writeFile(folder / "Quiz.tst", theirs);

    ui.expectAlert("Another program has changed \"Quiz.tst\" since it was opened here", "No");
    EXPECT_FALSE(saveExam(window, CheckContent::No));
    EXPECT_EQ(os::readFile(folder / "Quiz.tst"), theirs);

    ui.expectAlert("Another program has changed", "Yes");
    EXPECT_TRUE(saveExam(window, CheckContent::No));
    EXPECT_NE(os::readFile(folder / "Quiz.tst"), theirs);
    // No alert is scripted here: after the agreed replacement the file is the window's own again,
    // so saving must not ask a second time.
    EXPECT_TRUE(saveExam(window, CheckContent::No));
}

} // namespace
} // namespace quillet::test
