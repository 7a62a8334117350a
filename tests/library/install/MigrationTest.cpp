/*
 * Moves documents and settings out of a made-up program folder into the user's documents and
 * preferences folders, and checks that files, library entries and recent tests agree afterwards.
 * The fixture lays out the old installation on disk and registers a testbank and a test under
 * their old paths, and migrate() then runs the real command on the three folders. Logs in the
 * preferences folder carry what was done from one run to the next, so several tests write a log
 * first to start from a later stage.
 */
#include "library/install/Migration.h"

#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/RecentFiles.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/AlertCount.h"
#include "support/Builders.h"
#include "support/KilledChild.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace quillet {
namespace {

namespace fs = std::filesystem;

class MigrationTest : public test::ModelFixture {
protected:
    MigrationTest() {
        // Marks the folder as the product's own. Without this file the migration leaves the folder
        // alone.
        write("resources/title1.cfg", "Quillet");
        write("userpref.tpr", "old settings");
        // Two files of the same name in different folders: a backup that dropped the folders would
        // keep only one of them.
        write("Old/userdict", "first dictionary");
        write("Extra/userdict", "second dictionary");
        write("Term 1/Quiz.tst", "a test");
        fs::create_directories(program() + "/Empty");
        fs::create_directories(program() + "/Testbanks");
        {
            // The inner block ends the testbank's life before the library opens the file.
            test::TestBank bank{MString::fromUtf8(program() + "/Testbanks/Bio.BOK")};
            bank.chapter("Cells").section("Walls").add({.text = "What holds a cell together?"});
            bank.close();
        }
        fs::create_directories(toSystemPath(getDocumentsFolderPath()));
        // Already lies in the new place and must come through every migration unchanged.
        os::writeFile(toSystemPath(getDocumentsFolderPath("Mine.tst")), asBytes("the user's own"));
        // A link from the program folder to the documents folder. A search that followed it would
        // come upon the user's own files and take them for documents to move.
        fs::create_directory_symlink(toSystemPath(getDocumentsFolderPath()), program() + "/Shortcut");
        os::removeFile(toSystemPath(getPrefsFolderPath("library.qll")));
        openLibraryDocument();
        // Entered under the old path on purpose, so that the tests can see the entry follow the
        // file.
        EXPECT_TRUE(addTestbankToLibrary(oldPath("Testbanks/Bio.BOK")));
        addRecentTest(oldPath("Term 1/Quiz.tst"), "Quiz", 0);
    }
    ~MigrationTest() override { closeLibraryDocument(); }

    std::string program() const { return folder / "Quillet"; }
    MString oldPath(const std::string& relative) const { return MString::fromUtf8(program() + "/" + relative); }
    void write(const std::string& relative, std::string_view text) const {
        fs::create_directories(fs::path{program() + "/" + relative}.parent_path());
        os::writeFile(program() + "/" + relative, asBytes(text));
    }
    MigrationPlaces places() const {
        return {MString::fromUtf8(program()), getPrefsFolderPath(), getDocumentsFolderPath()};
    }
    // In these tests the result is true when something was moved and false when there was nothing
    // to move.
    bool migrate() const { return runCommand<CMigratePreferences>(places()); }
    static std::string textOf(const MString& path) { return std::string{asText(os::readFile(toSystemPath(path)))}; }

    test::ScriptedUser user;
};

TEST_F(MigrationTest, DocumentsMoveOutWithBackupsAndTheLibraryAndRecentTestsFollow) {
    // The list names files with colons, starting with the program folder: this line means
    // Testbanks/Bio.BOK inside it.
    write("tbinstall.cfg", "Quillet:Testbanks:Bio.BOK\n");
    // No such folder exists on disk, yet the preference still has to be turned to Tests in the
    // documents folder.
    setPreferenceString(Pref::TestsFolder, oldPath("TESTS"));
    user.expectAlert("We no longer recommend storing Quillet documents in the Quillet application directory.");
    ASSERT_TRUE(migrate());

    EXPECT_EQ(textOf(getDocumentsFolderPath("Term 1/Quiz.tst")), "a test");
    EXPECT_TRUE(fs::is_directory(toSystemPath(getDocumentsFolderPath("Empty"))));
    EXPECT_TRUE(findLibraryEntry(getDocumentsFolderPath("Testbanks/Bio.BOK")));
    // The entry must change its path. An added second entry would leave this one pointing at a
    // file that is gone.
    EXPECT_FALSE(findLibraryEntry(oldPath("Testbanks/Bio.BOK")));
    EXPECT_EQ(getRecentFiles(RecentList::Tests).front().path, getDocumentsFolderPath("Term 1/Quiz.tst"));
    EXPECT_EQ(getPreferenceString(Pref::TestsFolder), getDocumentsFolderPath("Tests"));
    EXPECT_EQ(textOf(getDocumentsFolderPath("Mine.tst")), "the user's own");
    // The installer's list stays for the next user; this one's start-up list names the testbank's new place.
    EXPECT_TRUE(fs::exists(program() + "/tbinstall.cfg"));
    EXPECT_EQ(textOf(getPrefsFolderPath("tbinstall.cfg")),
              toSystemPath(getDocumentsFolderPath("Testbanks/Bio.BOK")) + "\n");

    // Both dictionaries are kept in the backup, each under its own folder, and only the copied files are gone.
    const std::string backup = program() + "/zqlbackup/migrate";
    EXPECT_EQ(textOf(MString::fromUtf8(backup + "/movedprefs/Old/userdict")), "first dictionary");
    EXPECT_EQ(textOf(MString::fromUtf8(backup + "/movedprefs/Extra/userdict")), "second dictionary");
    EXPECT_EQ(textOf(MString::fromUtf8(backup + "/movedDocs/Testbanks/Bio.BOK")).size(),
              textOf(getDocumentsFolderPath("Testbanks/Bio.BOK")).size());
    EXPECT_FALSE(fs::exists(program() + "/Term 1"));
    EXPECT_FALSE(fs::exists(program() + "/userpref.tpr"));
    EXPECT_TRUE(fs::exists(program() + "/resources/title1.cfg"));

    // The finished backup inside the program folder is neither searched for documents nor copied
    // back a second time.
    EXPECT_FALSE(migrate());
}

TEST_F(MigrationTest, ABackupThatWasNotCopiedBackIsFinishedAtTheNextStart) {
    const std::string pending = program() + "/zqlbackup/migrate";
    fs::create_directories(pending + "/movedprefs");
    fs::create_directories(pending + "/movedDocs/Term 2");
    os::writeFile(pending + "/movedDocs/Term 2/Final.tst", asBytes("stopped half way"));
    // The log has a line, but for another backup. "migrate-old" must not be taken for "migrate",
    // or the pending folder would count as done and its test would never reach the documents
    // folder.
    os::writeFile(toSystemPath(getPrefsFolderPath("migration.log")), asBytes("migrate-old\n"));

    ASSERT_TRUE(migrate());
    EXPECT_EQ(textOf(getDocumentsFolderPath("Term 2/Final.tst")), "stopped half way");
    EXPECT_TRUE(fs::exists(program() + "/Term 1/Quiz.tst")); // not a first migration: the log has lines
    EXPECT_FALSE(migrate());
}

TEST_F(MigrationTest, TestbanksThatTheInstallerAddedLaterMoveAndAreListedForTheLibrary) {
    const std::string testbanks = program() + "/Testbanks/";
    // Says that the first migration is over, so this run deals only with what the installer has
    // added since.
    os::writeFile(toSystemPath(getPrefsFolderPath("migration.log")), asBytes("migrate\n"));
    // The log has Bio.BOK by its full path, while the installer's list below names it with colons.
    // Both must be recognized as the same file.
    os::writeFile(toSystemPath(getPrefsFolderPath("tbinstall.log")), asBytes(testbanks + "Bio.BOK\n"));
    write("Testbanks/Chem.BOK", "chemistry");
    write("Testbanks/Earth.BOK", "earth");
    // Mixes both ways of writing a path, a carriage return, line feeds and an empty line. Three
    // names must come out of it.
    write("tbinstall.cfg", "Quillet:Testbanks:Bio.BOK\r" + testbanks + "Chem.BOK\n\nQuillet:Testbanks:Earth.BOK\n");

    ASSERT_TRUE(migrate());
    const MString documents = getDocumentsFolderPath("Testbanks");
    EXPECT_EQ(textOf(getDocumentsFolderPath("Testbanks/Chem.BOK")), "chemistry");
    EXPECT_EQ(textOf(getDocumentsFolderPath("Testbanks/Earth.BOK")), "earth");
    // Stays because the log already lists it. Only Chem.BOK and Earth.BOK are new.
    EXPECT_TRUE(fs::exists(testbanks + "Bio.BOK"));
    EXPECT_FALSE(fs::exists(testbanks + "Chem.BOK"));
    // The start-up list gives the new places of the two moved testbanks, while the log below keeps
    // the old places of all three, to match against the installer's list next time.
    EXPECT_EQ(textOf(getPrefsFolderPath("tbinstall.cfg")),
              toSystemPath(documents) + "/Chem.BOK\n" + toSystemPath(documents) + "/Earth.BOK\n");
    EXPECT_EQ(textOf(getPrefsFolderPath("tbinstall.log")),
              testbanks + "Bio.BOK\n" + testbanks + "Chem.BOK\n" + testbanks + "Earth.BOK\n");
    EXPECT_FALSE(migrate());
}

TEST_F(MigrationTest, AProgramFolderWithoutDocumentsOrSettingsOnlyGetsTheLogs) {
    // Takes away everything the fixture put there to be moved, leaving the resources, the empty
    // folder and the link.
    for (const char* moved : {"userpref.tpr", "Old", "Extra", "Term 1", "Testbanks"})
        fs::remove_all(program() + "/" + moved);
    // Only line ends, so the list is there but names no testbank.
    write("tbinstall.cfg", "\r\n\n");
    EXPECT_FALSE(migrate()); // an empty folder alone is nothing to move, and nobody is told anything
    EXPECT_TRUE(fs::exists(program() + "/Empty"));
    EXPECT_TRUE(fs::is_empty(program() + "/zqlbackup"));
    for (const char* log : {"migration.log", "tbinstall.log"}) EXPECT_EQ(textOf(getPrefsFolderPath(log)), "") << log;
}

TEST_F(MigrationTest, AFolderThatIsNotTheProductsOwnIsNotSearched) {
    fs::remove(program() + "/resources/title1.cfg");
    EXPECT_FALSE(migrate());
    EXPECT_TRUE(fs::exists(program() + "/Term 1/Quiz.tst"));
}

// Killed at any write, a migration leaves each document in one of its places, and the next start moves it on and
// makes the library and the recent tests name where it now is.
TEST_F(MigrationTest, AMigrationKilledAtAnyWriteIsFinishedByTheNextStartAndTheLibraryFollows) {
    write("tbinstall.cfg", "Quillet:Testbanks:Bio.BOK\n");
    // The library and the preferences are shut down before the folders are copied, so that the
    // copies hold their finished files.
    closeLibraryDocument();
    shutDownPreferences();
    const std::array places{program(), toSystemPath(getPrefsFolderPath()), toSystemPath(getDocumentsFolderPath())};
    const test::TempFolder before;
    // Copies the Shortcut link as a link. Otherwise the recursive copy would follow it and put a
    // second set of the documents into the program folder.
    const auto copyOptions = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    for (std::size_t i = 0; i < places.size(); ++i) fs::copy(places[i], before / std::to_string(i), copyOptions);

    int kills = 0;
    // Each round kills the migration one write later than the last, until a run gets through
    // before its nth write.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // All three folders go back to the starting state, because the previous round has changed
        // them.
        for (std::size_t i = 0; i < places.size(); ++i) {
            fs::remove_all(places[i]);
            fs::copy(before / std::to_string(i), places[i], copyOptions);
        }
        const test::ChildEnd end = test::runOnFailingDisk(test::killAtWrite(n), [&](const auto& startCounting) {
            // Writes are counted from here, so what the child does before this call is not among
            // the places to be killed at.
            startCounting();
            return migrate();
        });
        // The migration finished without reaching write n, so every earlier write has had its
        // turn.
        if (end == test::ChildEnd::Untouched) break;
        ASSERT_EQ(end, test::ChildEnd::Killed);
        ++kills;

        {
            // Told again only of documents that the killed run left in the program's folder.
            const test::AlertCount reader;
            (void)migrate();
        }
        EXPECT_EQ(textOf(getDocumentsFolderPath("Term 1/Quiz.tst")), "a test");
        EXPECT_EQ(textOf(getDocumentsFolderPath("Mine.tst")), "the user's own");
        EXPECT_FALSE(fs::exists(program() + "/Term 1"));
        EXPECT_TRUE(findLibraryEntry(getDocumentsFolderPath("Testbanks/Bio.BOK")));
        EXPECT_EQ(getRecentFiles(RecentList::Tests).front().path, getDocumentsFolderPath("Term 1/Quiz.tst"));
        // Closes what the finishing run opened, before the next round replaces the files beneath
        // it.
        shutDownPreferences();
        closeLibraryDocument();
        // EXPECT checks do not end the test by themselves, so the loop stops at the first write
        // that goes wrong. The trace names its number.
        if (HasFailure()) break;
    }
    // If the very first run came through untouched, the loop would end without checking anything,
    // and the test would still pass.
    EXPECT_GT(kills, 10);
}

} // namespace
} // namespace quillet
