/*
 * Changes a testbank, the preferences and the library in a child process whose disk kills it or
 * fails at a chosen write, then opens the file again in the parent. Each kind of file is described
 * by three functions: one makes the old state, one changes it in the child, and one reads the
 * contents back. The test raises the number of the write by one per run until the change ends
 * without meeting the fault, so each write of the commit is struck in turn.
 */
#include "model/documents/MBookDocument.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MProblemSet.h"
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/KilledChild.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gmock/gmock.h>

#include <optional>
#include <set>

namespace quillet::test {
namespace {

/// A file that the program commits in place: how to change it, and what it holds.
struct InPlaceFile {
    const char* name;
    // Called again whenever a run has left new contents, so it must give the same old state
    // whatever file is there already.
    std::function<void()> makeOld;
    /// In the child: opens the file, starts counting and changes it. Answers whether that was saved.
    std::function<bool(const std::function<void()>& startCounting)> change;
    /// Whether it opens, and with what.
    std::function<std::optional<std::string>()> contents;
};

class KilledCommitTest : public ModelFixture {
protected:
    // The files must not be open in this process while they are removed, made again and changed by
    // a child.
    KilledCommitTest() {
        shutDownPreferences();
        closeLibraryDocument();
    }
    // The library is closed before its file is removed. The file would otherwise go on listing
    // testbanks from this test's folder.
    ~KilledCommitTest() override {
        shutDownPreferences();
        closeLibraryDocument();
        removeSettingsFile("library.qll");
    }

    static void removeSettingsFile(const char* name) { os::removeFile(toSystemPath(getPrefsFolderPath(name))); }

    const MString bankPath = pathOf("Algebra.BOK");
    const MString otherBankPath = pathOf("Geometry.BOK");
    ScriptedUser user;
};

// Gives nothing if the store does not open, which the test tells apart from a bank without
// questions. The bar after each text keeps them separate, so the old bank reads "old|".
std::optional<std::string> textsOfTestbank(const MString& path) {
    const auto document = makeRef<MBookDocument>(path);
    if (!document->openStore(false)) return std::nullopt;
    std::string all;
    for (const MString& text : questionTexts(*document->getProblemSet()->getTopNode())) all += text.toUtf8() + "|";
    return all;
}

// A kill stops the writes where they are; a failure is reported, or the write tried again. Whichever write it
// strikes, the file opens afterwards with its old contents or its new ones.
TEST_F(KilledCommitTest, AKillOrAFailureAtAnyWriteOfAnInPlaceCommitLeavesTheOldFileOrTheNewOne) {
    const InPlaceFile files[] = {
        {"testbank in place", [&] { TestBank{bankPath}.addAll({{.text = "old"}}).close(); },
         [&](const std::function<void()>& startCounting) {
             const auto document = makeRef<MBookDocument>(bankPath);
             if (!document->openStore(true)) return false;
             // Counting starts after the store is open, so write 1 is the first one made by the
             // change itself.
             startCounting();
             // Goes down the first children to the node whose children are questions. This relies
             // on the one question that makeOld has put there.
             MRefPtr<MNode> section = document->getProblemSet()->getTopNode();
             while (!section->getChild(1)->holdsContent()) section = section->getChild(1);
             for (const char* text : {"new", "newer"}) addQuestion(*section, {.text = text, .answers = {"*a", "b"}});
             return document->saveChanges();
         },
         [&] { return textsOfTestbank(bankPath); }},
        {"preferences",
         [] {
             removeSettingsFile("userpref.tpr");
             setPreferenceString(Pref::PasswordHint, "old");
             setPreference(Pref::QuestionSpacing, 25);
             shutDownPreferences();
         },
         [](const std::function<void()>& startCounting) {
             if (!openPreferences()) return false;
             startCounting();
             setPreferenceString(Pref::PasswordHint, MString{"new, and long enough to need room of its own"});
             setPreference(Pref::QuestionSpacing, 31);
             shutDownPreferences();
             return true;
         },
         [] {
             // Opened and shut down on each call, so the values come from the file and not from
             // memory. The old state reads "old|25".
             if (!openPreferences()) return std::optional<std::string>{};
             const std::string values = getPreferenceString(Pref::PasswordHint).toUtf8() + "|" +
                                        std::to_string(getPreference(Pref::QuestionSpacing));
             shutDownPreferences();
             return std::optional{values};
         }},
        {"library",
         [&] {
             // Both testbanks exist beforehand, but only the first is in the old library, so
             // adding the second is the whole change.
             TestBank{bankPath}.addAll({{.text = "old"}}).close();
             TestBank{otherBankPath}.addAll({{.text = "other"}}).close();
             removeSettingsFile("library.qll");
             openLibraryDocument();
             addTestbankToLibrary(bankPath);
             closeLibraryDocument();
         },
         [&](const std::function<void()>& startCounting) {
             openLibraryDocument();
             startCounting();
             const bool added = addTestbankToLibrary(otherBankPath);
             saveLibraryDocument();
             // A store that is still dirty after saving means that the write did not get through,
             // so this counts as not saved.
             return added && !libraryDocument()->getStore().isDirty();
         },
         [] {
             openLibraryDocument();
             std::string paths;
             for (const auto& entry : libraryEntries()) paths += entry->getPath().toUtf8() + "|";
             closeLibraryDocument();
             return std::optional{paths};
         }},
    };
    const struct {
        const char* name;
        DiskFault (*fault)(int n);
        bool oftenLeavesTheOld; ///< A failed write is mostly made good by a later save.
    } faults[] = {{"killed", killAtWrite, true}, {"failed", failWrite, false}};
    for (const InPlaceFile& file : files) {
        for (const auto& [how, fault, oftenLeavesTheOld] : faults) {
            SCOPED_TRACE(std::string{file.name} + ", " + how);
            // The previous fault's last run went through undisturbed and left the new contents, so
            // the old state is made afresh.
            file.makeOld();
            const auto old = file.contents();
            ASSERT_TRUE(old);
            std::set<std::string> seen;
            int n = 1;
            // There is no upper limit: the loop ends at the first n that is higher than the number
            // of writes the change makes.
            for (;; ++n) {
                SCOPED_TRACE(n);
                const ChildEnd end = runOnFailingDisk(fault(n), file.change);
                ASSERT_NE(end, ChildEnd::Crashed);
                const auto after = file.contents();
                ASSERT_TRUE(after);
                // Looked for only after contents() has opened the file, as a kill may leave a
                // journal that has to be gone by then.
                EXPECT_THAT(folder.names(), testing::Not(testing::Contains(testing::EndsWith("-journal"))));
                if (end == ChildEnd::Untouched) break;
                // A failed write that was reported left the old file; one that was written again later, the new.
                if (end == ChildEnd::NotSaved) {
                    EXPECT_EQ(*after, *old);
                }
                // A file with its old contents can serve the next run as it is. One that was
                // changed is made old again, or the next child would change it a second time.
                if (*after == *old) {
                    seen.insert("old");
                    continue;
                }
                seen.insert("new");
                file.makeOld();
            }
            // At the end n is the first write that was not reached, so 6 means that writes 1 to 5
            // were struck. This catches a run in which hardly any writes were counted.
            EXPECT_GT(n, 5);
            EXPECT_TRUE(seen.contains("old") || !oftenLeavesTheOld);
        }
    }
}

} // namespace
} // namespace quillet::test
