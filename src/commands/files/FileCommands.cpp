/*
 * Connects the file menu's entries to the commands that carry them out, together with the
 * conditions under which they are enabled. The conditions read preferences and window state when
 * they are called, so a changed preference needs no new registration. Saving is handed to the
 * document windows through a separate table of functions.
 */
#include "commands/files/FileCommands.h"

#include "commands/files/CNewExamCommand.h"
#include "commands/files/CNewTestbank.h"
#include "commands/files/CTestbankSetup.h"
#include "commands/files/OpenCommands.h"
#include "commands/files/SaveCommands.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "shell/CommandTable.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

// The window is not used; it is there to fit the form the command table expects of a condition.
bool mayEditTestbanks(VAppWindow&) {
    return !isPreferenceOn(Pref::TestbankEditingDisabled);
}

// The save commands for a window need a problem set to work on, so they are tied to this.
bool hasDocument(VDocumentWindow& window) {
    return window.getProblemSet() != nullptr;
}

// The title is updated whatever the outcome of the command, since a cancelled setup leaves the
// name as it was.
void setUpTestbank(VBookWin& window) {
    window.run<CTestbankSetup>(window.getProblemSet().as<MBook>(), &window);
    window.updateTitle();
}

} // namespace

void registerFileCommands() {
    DocumentWindowCommands& windows = documentWindowCommands();
    // These two return the result of the save, so that whoever calls them can tell whether it went
    // through.
    windows.saveTestbank = [](VBookWin& window) { return runCommand<CSaveTestbank>(window); };
    windows.saveTest = [](VExamWin& window, CheckContent check) { return saveExam(window, check); };
    CommandTable::add(Cmd::NewTest, [](VAppWindow&) { runCommand<CNewExamCommand>(); });
    CommandTable::add(Cmd::OpenTest, [](VAppWindow&) { runCommand<COpenExam>(); });
    CommandTable::add(
        Cmd::NewTestbank, [](VAppWindow&) { runCommand<CNewTestbank>(); }, mayEditTestbanks);
    CommandTable::add(
        Cmd::OpenTestbank, [](VAppWindow&) { runCommand<COpenTestbank>(); }, mayEditTestbanks);
    // Enabled while at least one of the two preferences for new tests is on.
    CommandTable::add(
        Cmd::ShowNewTestOptions, [](VAppWindow&) { forgetTestKind(); },
        [](VAppWindow&) { return isPreferenceOn(Pref::NewTestType) || isPreferenceOn(Pref::NewTestWebPlatform); });

    CommandTable::add<VExamWin>(
        Cmd::SaveTestUnderNewName, [](VExamWin& window) { runCommand<CExamSaveAsCommand>(window); }, hasDocument);
    CommandTable::add<VExamWin>(
        Cmd::SaveAs, [](VExamWin& window) { runCommand<CExamSaveAsType>(window); }, hasDocument);
    CommandTable::add<VBookWin>(
        Cmd::SaveTestbankAs, [](VBookWin& window) { runCommand<CTestbankSaveAs>(window); }, hasDocument);
    // Needs both an editable window and the preference that allows editing, as setup changes the
    // testbank itself.
    CommandTable::add<VBookWin>(Cmd::TestbankSetup, setUpTestbank,
                                [](VBookWin& window) { return window.isEditable() && mayEditTestbanks(window); });
}

} // namespace quillet
