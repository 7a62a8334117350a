/*
 * Checks that saving keeps the user's file whole through failed writes, killed processes, changes
 * by others and lost folders. A document is edited in a working copy, a .TMP file that is normally
 * beside the user's file, or in place; openCopyOf(), addNewQuestion() and textsIn() open, change
 * and read back such documents. Failures are tried one write at a time, with the number raised
 * until the operation gets through untouched. The last fixture does the same with child processes
 * that are killed and then runs the cleanup of the next start.
 */
#include "model/documents/AbandonedCopies.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "support/Builders.h"
#include "support/ChildProcess.h"
#include "support/FailingDisk.h"
#include "support/KilledChild.h"
#include "support/ModelFixture.h"
#include "util/packing/FileCompression.h"
#include "util/packing/UnpackLimit.h"
#include "util/packing/ZipArchive.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace quillet::test {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using Texts = std::vector<MString>;

// The texts of a file from makeOldFile() before and after addNewQuestion(), in the order of the
// questions.
const Texts kBefore{"old"}, kAfter{"old", "new"};

// The extension .tst selects a test, and other names, .TMP among them, are opened as testbanks.
// The working copy has to be made first, because the store is then opened in it. The result is
// null if either step fails.
MRefPtr<MDocument> openCopyOf(const MString& path) {
    MRefPtr<MDocument> document = makeRef<MBookDocument>(path);
    if (path.endsWith(".tst")) document = makeRef<MExamDocument>(path);
    return document->openWorkingCopy() && document->openStore(true) ? document : nullptr;
}

// Reads through a working copy of its own, which is gone again on return, so the folder can be
// listed afterwards. The text for a failure equals neither kBefore nor kAfter and so fails a
// comparison with them.
Texts textsIn(const MString& path) {
    const auto document = openCopyOf(path);
    return document ? questionTexts(*document->getProblemSet()->getTopNode()) : Texts{"cannot be opened"};
}

void addNewQuestion(MDocument& document) {
    // Goes down through the first children until they hold content, so the new question lands
    // after the old one. The document must already contain a question.
    MRefPtr<MNode> parent = document.getProblemSet()->getTopNode();
    while (!parent->getChild(1)->holdsContent()) parent = parent->getChild(1);
    addQuestion(*parent, {.text = "new"});
}

std::string outputOf(const std::string& command) {
    const std::unique_ptr<FILE, decltype(&pclose)> pipe{popen(command.c_str(), "r"), pclose};
    std::string output;
    // An int keeps EOF apart from a byte of 0xFF.
    for (int byte; (byte = std::fgetc(pipe.get())) != EOF;) output += static_cast<char>(byte);
    return output;
}

class SavingTest : public ModelFixture {
protected:
    MString makeOldFile(const std::string& name) {
        const MString path = pathOf(name);
        if (name.ends_with(".tst"))
            TestExam{path}.addAll({{.text = "old"}}).close();
        else
            TestBank{path}.addAll({{.text = "old"}}).close();
        return path;
    }
};

TEST_F(SavingTest, ATestIsAnArchiveOfItsDatabaseAndASummary) {
    TestExam exam{pathOf("Unit3.tst")};
    // The label comes back from the summary in parts: R&D as the book, 3 as the chapter, 2 and 1
    // as two sections and <~%mc> as the objective, with &, < and > escaped. This question counts
    // as stock, the one without a label as the user's. The points add up as 3 + 1 = 4.
    exam.add({.text = "first", .answers = {"a", "*b"}, .points = 3})->setIDLabel("R&D 3.2.1.<~%mc>");
    exam.add({.type = QuestionType::TrueFalse, .text = "second"});
    const MString date = exam.exam->getCreationDate();
    exam.reopen();
    EXPECT_THAT(questionTexts(*exam.node()), ElementsAre("first", "second"));
    EXPECT_EQ(exam.node(1)->getQuestion()->findCorrectAnswer(), 2);
    exam.close();

    EXPECT_THAT(folder.names(), ElementsAre("Unit3.tst"));
    EXPECT_EQ(outputOf("unzip -Z1 " + folder / "Unit3.tst"), "Unit3/Unit3.tst\nUnit3/Unit3.xml\n");
    EXPECT_EQ(outputOf("unzip -p " + folder / "Unit3.tst" + " Unit3/Unit3.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
              "<quillet type=\"x-tst-file\" datecreated=\"" +
                  date.toUtf8() + "\" datemodified=\"" + date.toUtf8() +
                  "\" quilletversion=\"7.5.2T\" pluginversion=\"7.0\">\r"
                  R"(<questions number="2" totalpoints="4" staticnumber="2" variantnumber="0" stocknumber="1" )"
                  R"(usernumber="1" typemc="1" typetf="1" typesa="0" embedded="yes">)"
                  "\r"
                  R"(<question index="1" bookId="R&amp;D" chapterId="3" sectionId="2" sectionId="1" )"
                  R"(objectiveId="&lt;~%mc&gt;" points="3"/>)"
                  "\r"
                  R"(<question index="2" objectiveId="USER" points="1"/>)"
                  "\r</questions>\r</quillet>\r");
}

// Without saveAs the document is saved under its own name. Without workingCopy it is a testbank
// edited in place.
struct SaveCase {
    const char* name;
    const char* file;
    bool workingCopy;
    const char* saveAs = nullptr;
};

class FailingSaveTest : public SavingTest, public testing::WithParamInterface<SaveCase> {};

// The folder as it stands at the failing write is what a killed program would leave.
TEST_P(FailingSaveTest, NoFailureOrKillLosesTheOldFileAndASecondSaveWorks) {
    const SaveCase& how = GetParam();
    const MString path = makeOldFile(how.file);
    const MString target = how.saveAs ? pathOf(how.saveAs) : path;
    const Bytes oldFile = os::readFile(path.toUtf8());

    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // Each round starts from the same folder: the target of the round before goes, and the old
        // file is put back, which matters when both are the same path.
        os::removeFile(target.toUtf8());
        os::writeFile(path.toUtf8(), oldFile);
        const TempFolder afterKill;
        FailingDisk disk;
        auto document = how.workingCopy ? openCopyOf(path) : openTestbankForReading(path, true);
        addNewQuestion(*document);
        const auto save = [&] { return how.saveAs ? document->saveAs(target, false) : document->save(); };

        // Armed after the document is opened and changed, so that the fault falls in the save
        // itself.
        DiskFault fault = failWrite(n);
        fault.beforeFailing = [&] { std::filesystem::copy(folder.path(), afterKill.path()); };
        disk.arm(fault);
        const bool saved = save();
        ASSERT_NE(saved, disk.failed());
        disk.arm();

        if (!saved) {
            // A failed save must not move the document to the new name. With a working copy the
            // user's file keeps its very bytes; in place the store itself is written, so there
            // just the texts can be compared, and they are either the old or the new ones.
            EXPECT_EQ(document->getUserPath(), path);
            if (how.workingCopy) {
                EXPECT_EQ(os::readFile(path.toUtf8()), oldFile);
                EXPECT_THAT(textsIn(MString::fromUtf8(afterKill / how.file)), AnyOf(kBefore, kAfter));
            } else {
                EXPECT_THAT(textsIn(path), AnyOf(kBefore, kAfter));
            }
            // The disk is disarmed by now, so the same document must succeed at the second try.
            ASSERT_TRUE(save());
        }
        EXPECT_EQ(document->getUserPath(), target);
        document.reset();
        ASSERT_EQ(textsIn(target), kAfter);
        // With the document released no working copy may be left: one file after a plain save, two
        // after a save under another name.
        ASSERT_EQ(folder.names().size(), path == target ? 1u : 2u);
        if (saved) break;
    }
}

INSTANTIATE_TEST_SUITE_P(, FailingSaveTest,
                         testing::Values(SaveCase{"Test", "Quiz.tst", true}, SaveCase{"Testbank", "Bank.BOK", true},
                                         SaveCase{"TestAs", "Quiz.tst", true, "Other.tst"},
                                         SaveCase{"TestbankAs", "Bank.BOK", true, "Other.BOK"},
                                         SaveCase{"InPlace", "Bank.BOK", false},
                                         SaveCase{"InPlaceAs", "Bank.BOK", false, "Other.BOK"}),
                         [](const auto& test) { return test.param.name; });

TEST_F(SavingTest, FilesOfOneBaseNameKeepOutOfEachOthersWay) {
    const MString bankPath = makeOldFile("Bank.BOK"), testPath = makeOldFile("Bank.tst");
    os::writeFile(folder / "Bank.TMP", asBytes("left by a crash"));
    auto bank = openCopyOf(bankPath), exam = openCopyOf(testPath);
    // Bank.TMP is taken by the leftover, and the two documents must not share a working copy, so
    // the test ends up with a third name.
    EXPECT_EQ(exam->getStorePath(), pathOf("Bankb.TMP"));

    for (const auto& document : {bank, exam}) {
        addNewQuestion(*document);
        EXPECT_TRUE(document->saveAs(document->getUserPath(), true));
    }
    EXPECT_TRUE(bank->save());
    // Releases both working copies, after which the listing may show no .TMP but the leftover.
    bank = exam = nullptr;

    EXPECT_EQ(textsIn(bankPath), kAfter);
    EXPECT_EQ(textsIn(testPath), kAfter);
    EXPECT_THAT(folder.names(), ElementsAre("Bank.BOK", "Bank.TMP", "Bank.tst"));
}

TEST_F(SavingTest, AUsersFileNamedLikeAWorkingCopyIsNeverDeleted) {
    EXPECT_EQ(textsIn(makeOldFile("Mine.TMP")), kBefore);
    // Both files end in .TMP like a working copy, yet closing the document may delete neither the
    // one it was opened from nor the one it was saved to.
    EXPECT_TRUE(openCopyOf(pathOf("Mine.TMP"))->saveAs(pathOf("New.TMP"), true));
    EXPECT_THAT(folder.names(), ElementsAre("Mine.TMP", "New.TMP"));
    EXPECT_EQ(textsIn(pathOf("New.TMP")), kBefore);
}

TEST_F(SavingTest, AFileThatIsBeingEditedInPlaceIsNotReplaced) {
    const auto inPlace = openTestbankForReading(makeOldFile("Busy.BOK"), true);
    // Refused while the other document has the file open for writing, whose own save must then
    // still work.
    EXPECT_FALSE(openCopyOf(makeOldFile("Bank.BOK"))->saveAs(pathOf("Busy.BOK"), true));
    addNewQuestion(*inPlace);
    EXPECT_TRUE(inPlace->save());
    EXPECT_EQ(textsIn(pathOf("Busy.BOK")), kAfter);
}

TEST_F(SavingTest, AFailedSaveNamesItsOwnCauseAndNotThatOfAnEarlierOne) {
    const auto document = openCopyOf(makeOldFile("Bank.BOK"));
    addNewQuestion(*document);
    {
        FailingDisk disk{fillDiskAtWrite(1)};
        EXPECT_FALSE(document->save());
        EXPECT_EQ(document->getLastFailure(), os::DiskFull);
    }
    // The disk works again here, so the second failure has another cause: the file is held open
    // for writing. The earlier DiskFull must not be reported again.
    const auto inPlace = openTestbankForReading(pathOf("Bank.BOK"), true);
    EXPECT_FALSE(document->save());
    EXPECT_EQ(document->getLastFailure(), os::AlreadyOpenForWriting);
    EXPECT_EQ(textsIn(pathOf("Bank.BOK")), kBefore);
}

TEST_F(SavingTest, ASaveDoesNotReplaceWhatAnotherProgramSavedSinceTheFileWasOpened) {
    const MString path = makeOldFile("Bank.BOK");
    const auto first = openCopyOf(path), second = openCopyOf(path);
    addNewQuestion(*first);
    EXPECT_TRUE(first->save());
    EXPECT_TRUE(first->save()); // Its own save is no change by another.

    addNewQuestion(*second);
    // The file was replaced after this document made its copy, and saving would lose the first
    // document's question. A save under another name is still possible, and plain saves then go to
    // that file.
    EXPECT_FALSE(second->save());
    EXPECT_EQ(second->getLastFailure(), kChangedElsewhere);
    EXPECT_EQ(textsIn(path), kAfter);
    EXPECT_TRUE(second->saveAs(pathOf("Mine.BOK"), false));
    EXPECT_EQ(textsIn(pathOf("Mine.BOK")), kAfter);
    EXPECT_TRUE(second->save());

    // A file that has gone is written again.
    os::removeFile(folder / "Bank.BOK");
    EXPECT_TRUE(first->save());
    EXPECT_EQ(textsIn(path), kAfter);
}

TEST_F(SavingTest, AReadOnlyOrVanishedFolderLeavesSaveAs) {
    os::createFolders(folder / "shared");
    const MString path = makeOldFile("shared/Quiz.tst");
    // Nobody may create a file in the folder now, so the working copy has to go to the temporary
    // folder. The permissions are restored before the assertion, since a failing one would leave
    // the test with the folder still locked.
    os::setPermissions(folder / "shared", 0555);
    const auto fromReadOnly = openCopyOf(path);
    os::setPermissions(folder / "shared", 0755);
    ASSERT_TRUE(fromReadOnly);
    EXPECT_TRUE(fromReadOnly->getStorePath().toUtf8().starts_with(os::temporaryFolder()));

    const auto orphan = openCopyOf(path);
    addNewQuestion(*orphan);
    os::removeTree(folder / "shared");
    EXPECT_FALSE(orphan->userFolderExists());
    // The file and its folder are gone, but the open document can still be saved elsewhere with
    // its new question.
    EXPECT_FALSE(orphan->save());
    EXPECT_TRUE(orphan->saveAs(pathOf("Rescued.tst"), true));
    EXPECT_EQ(textsIn(pathOf("Rescued.tst")), kAfter);
}

TEST_F(SavingTest, AWorkingCopyAndTheFilesThatReplaceTheUsersFileKeepItsPermissions) {
    // With this mask a new file would normally get 0644, which differs from both 0600 and 0640, so
    // a match shows that the permissions were carried over.
    const mode_t umask = ::umask(022);
    for (const char* name : {"Private.BOK", "Private.tst"}) {
        for (const std::uint32_t permissions : {0600U, 0640U}) {
            SCOPED_TRACE(std::string{name} + " " + std::to_string(permissions));
            const MString path = makeOldFile(name);
            os::setPermissions(path.toUtf8(), permissions);
            const auto document = openCopyOf(path);
            ASSERT_TRUE(document);
            EXPECT_EQ(os::permissionsOf(document->getStorePath().toUtf8()), permissions);

            addNewQuestion(*document);
            ASSERT_TRUE(document->save());
            EXPECT_EQ(os::permissionsOf(path.toUtf8()), permissions);
            document->close();
            os::copyFile(path.toUtf8(), folder / "copy");
            EXPECT_EQ(os::permissionsOf(folder / "copy"), permissions);
            os::removeFile(folder / "copy");
        }
    }
    ::umask(umask);
}

/// Sets the length that the archive's only entry declares.
void declareUnpackedLength(const std::string& path, std::uint32_t length) {
    Bytes bytes = os::readFile(path);
    // Writes the length lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. In a ZIP file the
    // unpacked length stands 22 bytes into the local header and 24 into the central directory
    // entry, and both must agree. The search stops at the first match of each signature.
    const auto patch = [&](std::string_view signature, std::size_t offset) {
        const auto at = asText(bytes).find(signature);
        ASSERT_NE(at, std::string_view::npos);
        for (std::size_t i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<std::uint8_t>(length >> (8 * i));
    };
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    os::writeFile(path, bytes);
}

TEST_F(SavingTest, AFileThatWouldUnpackToMoreThanItsLimitIsRefusedBeforeItFillsTheDisk) {
    // There are three ways to exceed the limit: 100 MB of zeros in an archive, the same zeros
    // packed by zlib without one, and a small test whose header claims nearly 2 GB.
    const Bytes zeros(std::size_t{100} << 20, 0);
    ZipArchive{pathOf("Bomb.tst")}.addData(zeros, "Bomb/Bomb.tst");
    os::writeFile(folder / "zeros", zeros);
    ASSERT_TRUE(compressFile(pathOf("zeros"), pathOf("Squeezed.tst"), PackMode::Zlib));
    os::removeFile(folder / "zeros");
    TestExam{pathOf("Boast.tst")}.addAll({{.text = "old"}}).close();
    declareUnpackedLength(folder / "Boast.tst", 0x7FFFFFFF);

    // Working copies can also be made in the temporary folder, so it must be as unchanged as the
    // test's own folder.
    const auto temporaryFiles = [] {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::listFolder(os::temporaryFolder())) names.push_back(entry.name);
        return names;
    };
    for (const char* name : {"Bomb.tst", "Squeezed.tst", "Boast.tst"}) {
        SCOPED_TRACE(name);
        const auto before = folder.names();
        const auto temporaryBefore = temporaryFiles();
        const auto document = makeRef<MExamDocument>(pathOf(name));
        EXPECT_FALSE(document->openWorkingCopy());
        EXPECT_EQ(document->getLastFailure(), kUnpackedTooLarge);
        EXPECT_EQ(folder.names(), before);
        EXPECT_EQ(temporaryFiles(), temporaryBefore);
    }
}

TEST_F(SavingTest, AFailedWorkingCopyLeavesNothingAndCanBeTriedAgain) {
    const auto document = makeRef<MBookDocument>(makeOldFile("Bank.BOK"));
    FailingDisk disk;
    // After a failure the document points to the user's file again and no partial copy is left, so
    // the next round can call it anew.
    for (int n = 1; disk.arm(failWrite(n)), !document->openWorkingCopy(); ++n) {
        ASSERT_EQ(document->getStorePath(), pathOf("Bank.BOK"));
        ASSERT_THAT(folder.names(), ElementsAre("Bank.BOK"));
    }
    EXPECT_FALSE(disk.failed());
    EXPECT_EQ(document->checkFormatVersion(), VersionStatus::Current);
}

/// A testbank edited through working copies by processes that are killed, and the settings folder where each lists
/// what it makes.
class KilledSaveTest : public SavingTest {
protected:
    /// Opens the testbank through a working copy, adds a question and saves, as listed for the next start.
    bool saveANewQuestion(const std::function<void()>& startCounting = [] {}) {
        // The list is set up before startCounting(), so the writes counted for a kill begin with
        // the making of the working copy.
        os::listTemporariesIn(settings.path());
        startCounting();
        auto document = openCopyOf(bank);
        if (!document) return false;
        addNewQuestion(*document);
        return document->save();
    }
    /// What the next start does about what ended processes left.
    void startAgain() {
        // Works from the lists in the settings folder, and the next call then searches the
        // testbank's folder itself.
        os::removeListedLeftovers(settings.path());
        removeAbandonedWorkingCopies(folder.path());
    }
    int workingCopies() const {
        return static_cast<int>(
            std::ranges::count_if(folder.names(), [](const std::string& name) { return name.ends_with(".TMP"); }));
    }

    // These members are initialized in this order: the bank must exist before its bytes are read.
    // The settings lie in a folder of their own and stay out of the listings of the testbank's
    // folder.
    const MString bank = makeOldFile("Bank.BOK");
    const Bytes oldBank = os::readFile(bank.toUtf8());
    const TempFolder settings;
};

TEST_F(KilledSaveTest, AKillAtAnyWriteOfASaveLeavesNoWorkingCopyAfterTheNextStart) {
    int copiesLeft = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        os::writeFile(bank.toUtf8(), oldBank);
        const ChildEnd end = runOnFailingDisk(
            killAtWrite(n), [&](const auto& startCounting) { return saveANewQuestion(startCounting); });
        // The child finished without reaching write n, so the kills have covered the whole save.
        if (end == ChildEnd::Untouched) break;
        ASSERT_EQ(end, ChildEnd::Killed);
        copiesLeft += workingCopies();

        startAgain();
        ASSERT_THAT(folder.names(), ElementsAre("Bank.BOK"));
        ASSERT_THAT(settings.names(), testing::IsEmpty());
        ASSERT_THAT(textsIn(bank), AnyOf(kBefore, kAfter));
    }
    // Without this check the test would also pass if no kill had ever left something to clean up.
    EXPECT_GT(copiesLeft, 0) << "the kills came while there was a working copy";
}

TEST_F(KilledSaveTest, HundredsOfKillsAtRandomLeaveNoWorkingCopyAndTheTestbankWhole) {
    constexpr int kKills = 300;
    std::mt19937 random{9};
    // Delays of up to 60 ms spread the kills over the whole cycle of opening, changing and saving.
    std::uniform_int_distribution<int> microseconds{0, 60'000};
    int copiesLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        {
            const ChildProcess saving{[&](const std::function<void()>&) {
                // Saves again and again until a save fails or the process is ended, which happens
                // when the block around it is left.
                for (;;)
                    if (!saveANewQuestion()) return;
            }};
            std::this_thread::sleep_for(std::chrono::microseconds{microseconds(random)});
        }
        copiesLeft += workingCopies();
        startAgain();
        ASSERT_THAT(folder.names(), ElementsAre("Bank.BOK")) << kill;
        ASSERT_THAT(settings.names(), testing::IsEmpty()) << kill;
        // The bank is not restored between kills and gains a question with each finished save, so
        // just the first text is certain.
        ASSERT_EQ(textsIn(bank).front(), "old") << kill;
    }
    EXPECT_GT(copiesLeft, kKills / 2);
}

TEST_F(KilledSaveTest, TheNextStartLeavesTheWorkingCopiesOfProcessesThatStillRun) {
    // Calls ready() with the document still in scope, so its working copy exists when the parent
    // goes on. If opening fails, ready() is not called and the wait below reports it.
    ChildProcess editing{[&](const std::function<void()>& ready) {
        os::listTemporariesIn(settings.path());
        const auto document = openCopyOf(bank);
        if (document) ready();
    }};
    ASSERT_TRUE(editing.waitUntilReady());
    ChildProcess converting{[&](const std::function<void()>& ready) {
        os::listTemporariesIn(settings.path());
        // Between its copy and its store, as while the user is asked whether to convert an older file.
        const MRefPtr<MDocument> document = makeRef<MBookDocument>(bank);
        if (document->openWorkingCopy()) ready();
    }};
    // Waiting for each child before the next copy is made settles who gets which name: Bank.TMP,
    // Banka.TMP and then Bankb.TMP for this process.
    ASSERT_TRUE(converting.waitUntilReady());
    os::listTemporariesIn(settings.path());
    const auto mine = openCopyOf(bank);

    startAgain();
    EXPECT_THAT(folder.names(), ElementsAre("Bank.BOK", "Bank.TMP", "Banka.TMP", "Bankb.TMP"));
    editing.kill();
    converting.kill();
    startAgain();
    // The copies of the two killed children are gone, while this process still runs and keeps its
    // own.
    EXPECT_THAT(folder.names(), ElementsAre("Bank.BOK", "Bankb.TMP"));
}

} // namespace
} // namespace quillet::test
