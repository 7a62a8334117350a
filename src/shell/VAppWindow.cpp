/*
 * Directs menu commands, undo and menu state for the application's windows. A command goes first
 * to the text being edited if it is a shared one, then to the window's undo step, the dynamic
 * menus, the command table and the base class. The window owns one step, `lastCommand_`, whose
 * state decides whether Undo or Redo applies. Menus are rebuilt from nothing at each update, and
 * the toolbar then copies its state from the menu bar.
 */
#include "shell/VAppWindow.h"

#include "embed/ui/CRichTextWidget.h"
#include "model/documents/MDocument.h"
#include "model/text/MFormattedText.h"
#include "shell/CommandTable.h"
#include "shell/DynamicMenus.h"
#include "util/files/FileChecks.h"

#include <algorithm>

namespace quillet {
namespace {

using enum Cmd;

/// These go to the text while one is being edited.
constexpr Cmd kSharedWithText[] = {Undo, Redo, Cut, Copy, Paste, SelectAll, Delete};

constexpr Cmd kToolbarCommands[] = {NewTest,        OpenTest,  Save,         Print,         PreviousPage, NextPage,
                                    GoToQuestion,   FirstPage, LastPage,     DocumentInfo,  Regenerate,   ToggleLock,
                                    TogglePinned,   Points,    Sort,         ToggleLibrary, MarkCorrect,  ToggleForm,
                                    FindAndReplace, Spelling,  CartesianPlot};

/// What only the main window offers.
constexpr Cmd kMainWindowCommands[] = {NewTest,
                                       TestWizard,
                                       NewTestbank,
                                       OpenTest,
                                       OpenTestbank,
                                       EditSelectedTestbank,
                                       SaveTestUnderNewName,
                                       SaveAs,
                                       SaveTestbankAs,
                                       ShowNewTestOptions,
                                       ImportIntoTestbank,
                                       ExportTest,
                                       Publish,
                                       AddTextFieldToLibrary,
                                       AddTestbankToLibrary,
                                       FindTestbanks,
                                       PageSetup,
                                       PasteBefore,
                                       FindAndReplace,
                                       RevertSearch,
                                       StudyGuideTopics,
                                       TitlePage,
                                       ToggleLibrary,
                                       ToggleProperties,
                                       ToggleQuestionText,
                                       CommandToolbar,
                                       ExpandSelection,
                                       CollapseAll,
                                       GoToQuestion,
                                       FirstPage,
                                       PreviousPage,
                                       NextPage,
                                       LastPage,
                                       DocumentInfo,
                                       TestbankSetup,
                                       AddQuestion,
                                       AddAnswer,
                                       AddSection,
                                       AddNote,
                                       PageBreak,
                                       NewLink,
                                       EditLink,
                                       MarkCorrect,
                                       ChangeType,
                                       ToggleForm,
                                       Points,
                                       AnswerRules,
                                       EvaluatedAnswer,
                                       Instruction,
                                       Variables,
                                       Calculations,
                                       VariableInfo,
                                       Regenerate,
                                       ToggleLock,
                                       TogglePinned,
                                       Sort,
                                       ScrambleQuestions,
                                       ScrambleAnswers,
                                       ScrambleBoth,
                                       GlobalStyle,
                                       HeadersAndFooters,
                                       ChapterHeaders,
                                       QuestionTypeHeaders,
                                       SearchTestbank,
                                       PrintCameraCopy,
                                       Macros,
                                       DocumentEditor,
                                       TestOptions,
                                       TestbankOptions,
                                       Preferences,
                                       ChangePassword,
                                       ResetPreferences};

bool isSharedWithText(Cmd command) {
    return std::ranges::count(kSharedWithText, command) > 0;
}

/// A rule that cannot read a damaged document leaves its command off. The menus are brought up to date each time the
/// window comes forward, so an alert from here would come back every time it was closed.
bool isEnabledIn(VAppWindow& window, const CommandTable::Entry& entry) {
    bool enabled = false;
    return succeeds([&] { enabled = entry.isEnabled(window); }) && enabled;
}

} // namespace

VAppWindow::~VAppWindow() {
    // Ends the registration, so the observed object is not left with a reference to a destroyed
    // window.
    observe(nullptr);
}

void VAppWindow::commandDone(std::unique_ptr<CCommand> command) {
    // A command that cannot be undone, or one that finishes when the window is no longer open, is
    // destroyed here. `lastCommand_` then becomes null, so the older step goes as well.
    if (!command->isUndoable() || getStatus() != Status::Open) command.reset();
    lastCommand_ = std::move(command);
}

bool VAppWindow::doCommand(kit::Id id) {
    const auto command = id.as<Cmd>();
    if (isSharedWithText(command) && isEditingText()) {
        if (!undoesPastText(command)) return doTextEditCommand(command);
        // The text has nothing left to undo, so editing ends and control falls through to
        // `doUndoCommand`, which undoes the window's last command.
        endEditing();
    }
    if (doUndoCommand(command) || doDynamicMenuItem(id, *this)) return true;
    if (const auto entry = CommandTable::find(command, *this)) {
        entry->run(*this);
        return true;
    }
    return VEditWin::doCommand(id);
}

bool VAppWindow::doUndoCommand(Cmd command) {
    if (command != Undo && command != Redo) return false;
    // The step may run other commands with this window as their target, which must not delete it under its feet.
    std::unique_ptr<CCommand> step = std::move(lastCommand_);
    // Undo and Redo count as handled even with nothing to do. This also covers a second request
    // made while a step is running, since `lastCommand_` has been emptied by then.
    if (!step) return true;
    const bool applies = step->getState() == (command == Undo ? CCommand::State::Done : CCommand::State::Undone);
    // A step in the wrong state, such as one already undone when Undo is asked for, is put back
    // unchanged. One that succeeds is put back in its new state, ready for the opposite command.
    // One that fails is not put back and is destroyed on return, leaving neither Undo nor Redo.
    if (!applies || (command == Undo ? step->undo() : step->redo())) commandDone(std::move(step));
    return true;
}

// True when Undo should reach beyond the focused text: the text has no change to take back, but
// the window's last command is done and can be. Redo never passes the text in this way.
bool VAppWindow::undoesPastText(Cmd command) {
    const CRichTextWidget* area = focusedTextWidget();
    return command == Undo && area && !area->getText()->canUndo() && lastCommand_ &&
           lastCommand_->getState() == CCommand::State::Done;
}

void VAppWindow::enableTextEditCommands() {
    VEditWin::enableTextEditCommands();
    // Comes after the base class so that its setting for Undo is the one replaced.
    if (!undoesPastText(Undo)) return;
    enableMenuItem(Undo, true);
    setMenuItemText(Undo, MString{"&Undo "} + lastCommand_->getName());
}

void VAppWindow::updateMenus() {
    if (getStatus() != Status::Open) return;
    // A docked window leaves the work to the window that holds it. If the top window has no
    // `VAppWindow`, it carries on by itself.
    if (auto* host = isDocked() ? getWrapper<VAppWindow>(&window().topWindow()) : nullptr) return host->updateMenus();

    kit::Menu* bar = window().menuBar();
    if (bar) {
        // Everything goes off first because `enableCommands` names only what this window offers; a
        // command that it does not mention must not keep its earlier state.
        bar->disableAll();
        enableCommands();
    }
    refreshTextEditCommands();
    // Follows `disableAll`, which would otherwise turn off the font, size and window items again.
    if (bar) updateDynamicMenus(*bar, *this);
}

void VAppWindow::enableCommands() {
    const bool editing = isEditingText();
    enableMenuItem(Close);
    enableMenuItem(Save, isModified());
    // While text is edited, Undo and Redo belong to it, so the window's own step must not set
    // them.
    if (!editing) enableUndoCommands();
    // Goes through the entries in the order of adding, so where several serve this window the last
    // one decides. `CommandTable::find` picks the same one, which keeps the menu in step with what
    // would run.
    for (const CommandTable::Entry& entry : CommandTable::entries())
        if (!(editing && isSharedWithText(entry.command)) && entry.serves(*this))
            enableMenuItem(entry.command, isEnabledIn(*this, entry));
    // Clears the name of the window's last command from both labels, as it does not describe
    // changes to the text.
    if (editing) {
        setMenuItemText(Undo, "&Undo");
        setMenuItemText(Redo, "&Redo");
    }
    // Must name the base class: this class's own `updateMenus` calls `enableCommands` and would
    // never return.
    VEditWin::updateMenus();
}

void VAppWindow::enableUndoCommands() {
    const auto offer = [&](Cmd command, const MString& verb, CCommand::State state) {
        // The single step can serve only one of the two. After a command called "Sort" is done,
        // Undo reads "&Undo Sort" and is enabled, while Redo is a plain "&Redo" and disabled;
        // undoing it swaps them.
        const bool possible = lastCommand_ && lastCommand_->getState() == state;
        enableMenuItem(command, possible);
        setMenuItemText(command, possible ? verb + u' ' + lastCommand_->getName() : verb);
    };
    offer(Undo, "&Undo", CCommand::State::Done);
    offer(Redo, "&Redo", CCommand::State::Undone);
}

// Needs a menu bar; `onRealized` calls it only once it has found one.
void VAppWindow::pruneMenus() {
    for (const Cmd command : kMainWindowCommands) window().menuBar()->setShown(command, false);
}

// Copies what the menu bar says, so it is only as current as the last `updateMenus`.
void VAppWindow::updateToolbar() {
    EditToolbar* toolbar = getEditToolbar();
    const kit::Menu* bar = window().menuBar();
    if (!toolbar || !bar) return;

    for (const Cmd command : kToolbarCommands) toolbar->setCommandEnabled(command, bar->isEnabled(command));
    // One tool stands for both kinds of scrambling, so either command is enough to enable it.
    toolbar->setItemEnabled(Tool::Scramble, bar->isEnabled(ScrambleQuestions) || bar->isEnabled(ScrambleAnswers));
    // During editing the shared buttons follow the text, not the menu bar, and are left alone.
    if (isEditingText()) return;
    for (const Cmd command : kSharedWithText) toolbar->setCommandEnabled(command, bar->isEnabled(command));
}

// Null means that no document is followed, and it never matches the document in
// `closeOtherDocumentWindows`, which acts only on one that is not null.
MRefPtr<MDocument> VAppWindow::getFollowedDocument() const {
    return nullptr;
}

// Asks the other windows on the same document to close, and stops at the first that refuses. Those
// that closed before it stay closed. Without a document it closes none and answers true.
bool VAppWindow::closeOtherDocumentWindows() {
    const auto document = getEditedDocument();
    for (VEditWin* other : openWindows<VEditWin>()) {
        // Windows inside a pane are passed over, as are those no longer open.
        const bool shares = other != this && !other->window().pane() && other->getStatus() == Status::Open;
        const auto* follower = dynamic_cast<const VAppWindow*>(other);
        const bool edits =
            other->getEditedDocument() == document || (follower && follower->getFollowedDocument() == document);
        if (document && shares && edits && !other->requestClose()) return false;
    }
    return true;
}

void VAppWindow::textChanged() {
    // Read before the base class handles the change, which may set it. Save depends on this flag,
    // so the menus are rebuilt when the first change arrives and not at each keystroke after it.
    const bool wasModified = isModified();
    VEditWin::textChanged();
    if (!wasModified) updateMenus();
}

void VAppWindow::observe(MRefPtr<MObservable> object) {
    // The old object must be released before the pointer is replaced. Passing the same object
    // again leaves it registered once, and passing null only ends the observing.
    if (observed_) observed_->removeObserver(*this);
    observed_ = std::move(object);
    if (observed_) observed_->addObserver(*this);
}

void VAppWindow::onRealized() {
    VEditWin::onRealized();
    // A docked window relies on its host's menu bar; filling that again would add the font items
    // twice.
    if (kit::Menu* bar = window().menuBar(); bar && !isDocked()) {
        fillFontMenus(*bar);
        pruneMenus();
    }
}

void VAppWindow::onClosed() {
    // The undo step goes before the base class closes the window, since a command's destructor may
    // still have work to finish.
    clearLastCommand();
    observe(nullptr);
    VEditWin::onClosed();
}

} // namespace quillet
