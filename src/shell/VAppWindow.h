#pragma once

#include "model/base/MObservable.h"
#include "shell/CCommand.h"
#include "shell/VEditWin.h"

#include <memory>

namespace quillet {

class VDocumentWindow;

/// The base of the program's windows: it dispatches commands, keeps the menus and toolbars up to date, holds one undo
/// step and can watch a model object.
///
/// An editor's resource has `"menu": "MainMenu"`, which is cut down to what suits an editor. A docked window has no
/// menu of its own. The command toolbar follows the menus by itself.
class VAppWindow : public VEditWin, public CommandTarget, public MObserver {
public:
    using VEditWin::VEditWin;
    ~VAppWindow() override;

    /// Makes a command and executes it with this window as its target.
    template <std::derived_from<CCommand> Command, class... Arguments>
    bool run(Arguments&&... arguments) {
        return CCommand::execute(std::make_unique<Command>(std::forward<Arguments>(arguments)...), this);
    }
    void commandDone(std::unique_ptr<CCommand> command) override;
    void clearLastCommand() { lastCommand_.reset(); }
    /// Whether the window keeps a step that Undo can take back now.
    [[nodiscard]] bool canUndoLastCommand() const {
        return lastCommand_ && lastCommand_->getState() == CCommand::State::Done;
    }

    /// Undo and Redo, the command table, then the text commands. A subclass handles its own commands first.
    bool doCommand(kit::Id command) override;
    /// Disables every item, runs `enableCommands` and brings the toolbars into line. Call it whenever the selection or
    /// the edit state has changed, since shortcuts obey the items' states.
    void updateMenus() final;
    /// Enables what the command table, the undo step and the focused text allow. An override calls it first, and then
    /// enables, disables, checks and relabels as it likes.
    virtual void enableCommands();
    /// Hides the items that an editor has no use for. An override calls it first.
    virtual void pruneMenus();
    void updateToolbar() override;
    /// Offers Undo for the window's last command too, once the text being edited has nothing left to undo.
    void enableTextEditCommands() override;

    bool isActive() const { return window().isActive(); }
    bool isDocked() const { return window().pane() != nullptr; }
    bool isEditingText() { return focusedTextWidget() != nullptr; }
    /// Stores the text that is being edited in place and ends the edit.
    virtual void endEditing() {}
    /// Asked before a docked window is closed; false keeps it. Must be safe to repeat.
    virtual bool releaseFromPane() { return confirmClose(); }
    /// Closes the other windows that edit its document or show one of its questions; false as soon as one refuses.
    bool closeOtherDocumentWindows();

    /// The selection of a test or testbank window has changed. For windows that follow the selected question.
    virtual void followSelection(VDocumentWindow& /*source*/) {}
    /// The document of the question that a window following the selection shows; null for other windows.
    [[nodiscard]] virtual MRefPtr<MDocument> getFollowedDocument() const;

    /// Empty unless it watches something.
    MRefPtr<MObservable> getEditedObject() const override { return observed_; }
    void objectWillBeRemoved(MObservable&) override {}
    void modelChanged(const ModelChanges&) override {}
    void textChanged() override;

protected:
    /// Holds and watches `object`, in place of the one before, until the window closes.
    void observe(MRefPtr<MObservable> object);

    /// Overrides call these two: the first first, the second last.
    void onRealized() override;
    void onClosed() override;

private:
    bool doUndoCommand(Cmd command);
    /// Undo while a text that has nothing to undo is edited, such as the new question's that Add Question began to
    /// edit, undoes the window's last command.
    bool undoesPastText(Cmd command);
    void enableUndoCommands();

    MRefPtr<MObservable> observed_;
    std::unique_ptr<CCommand> lastCommand_;
};

} // namespace quillet
