/*
 * Drives the library document through the free functions that open, fill, save and close it. There
 * is one such document for the whole process, kept in library.qll in the settings folder, so the
 * fixture removes that file around each test and closes the document before it does so. Tests that
 * care about persistence close and open again, then ask the same questions of what came back from
 * disk.
 */
#include "model/library/Library.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/MRemoteNode.h"
#include "platform/os/Bytes.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class LibraryTest : public test::ModelFixture {
protected:
    LibraryTest() { os::removeFile(libraryFile()); }
    // A test may end with the document still open, so it is closed before its file is removed.
    ~LibraryTest() override {
        closeLibraryDocument();
        os::removeFile(libraryFile());
    }

    static std::string libraryFile() { return toSystemPath(getPrefsFolderPath("library.qll")); }

    /// A closed testbank of one question.
    MString makeTestbank(std::string_view name) {
        test::TestBank bank{pathOf(name)};
        // The star marks the correct answer and is not part of its text.
        bank.chapter("Numbers").section("Sums").add({.text = "1 + 1 = ?", .answers = {"1", "*2"}});
        bank.close();
        return bank.path;
    }

    test::ScriptedUser user;
};

TEST_F(LibraryTest, ATestbankIsListedOnceHoweverItsPathIsSpelt) {
    openLibraryDocument();
    const MString path = makeTestbank("Algebra.BOK");
    ASSERT_TRUE(addTestbankToLibrary(path));
    EXPECT_TRUE(addTestbankToLibrary(path));
    // The extra "./" names the same file by another string, so comparing paths as text would list
    // it twice.
    EXPECT_TRUE(addTestbankToLibrary(MString::fromUtf8(folder / "./Algebra.BOK")));
    EXPECT_EQ(countLibraryTestbanks(), 1);

    // Nothing saves explicitly here: the entry has to reach the file through adding or closing
    // alone.
    closeLibraryDocument();
    openLibraryDocument();
    ASSERT_EQ(countLibraryTestbanks(), 1);
    EXPECT_TRUE(isTestbankInLibrary(path));
}

TEST_F(LibraryTest, AFileThatIsNoTestbankIsNotListed) {
    openLibraryDocument();
    // The two refusals differ: this file exists but holds plain text, while Missing.BOK does not
    // exist at all.
    os::writeFile(folder / "Notes.BOK", Bytes{'n', 'o', 't', 'e', 's'});
    EXPECT_FALSE(addTestbankToLibrary(pathOf("Notes.BOK")));
    EXPECT_FALSE(addTestbankToLibrary(pathOf("Missing.BOK")));
    EXPECT_EQ(countLibraryTestbanks(), 0);
}

TEST_F(LibraryTest, BlankTextFieldsGoIntoOneMyResourcesGroupMadeOnFirstUse) {
    openLibraryDocument();
    const auto first = libraryDocument()->addBlankTextField();
    const auto second = libraryDocument()->addBlankTextField();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getParent(), second->getParent());
    EXPECT_EQ(first->getParent()->getName(), MString{"My Resources"});
    EXPECT_EQ(first->getParent()->getParent(), libraryDocument()->getResourcesNode());

    saveLibraryDocument();
    closeLibraryDocument();
    openLibraryDocument();
    int groups = 0;
    // Counting instead of stopping at the first match also catches a second group of the same
    // name.
    for (const auto& group : libraryDocument()->getResourcesNode()->getChildren())
        if (group->getName() == MString{"My Resources"}) {
            ++groups;
            EXPECT_EQ(group->getChildren().count(), 2);
        }
    EXPECT_EQ(groups, 1);
}

TEST_F(LibraryTest, ALibraryFileThatCannotBeReadIsReportedLeftAloneAndReplacedByAnUnsavedOne) {
    const Bytes foreign{'N', 'O', 'T', ' ', 'A', ' ', 'L', 'I', 'B', 'R', 'A', 'R', 'Y'};
    os::writeFile(libraryFile(), foreign);
    // The alert is raised during the open, so it has to be announced beforehand.
    user.expectAlert("could not be opened");
    openLibraryDocument();

    ASSERT_TRUE(libraryDocument());
    // The replacement is a working library in memory, and changing it is what makes the last check
    // meaningful: even a modified replacement must not be written over the foreign file on
    // closing.
    EXPECT_TRUE(addTestbankToLibrary(makeTestbank("Algebra.BOK")));
    EXPECT_EQ(countLibraryTestbanks(), 1);
    closeLibraryDocument();
    EXPECT_EQ(os::readFile(libraryFile()), foreign);
}

} // namespace
} // namespace quillet
