#pragma once

#include "util/MString.h"

#include <cstddef>
#include <memory>

namespace quillet {

class CCommand;

/// Whoever keeps a finished command as its undo step.
class CommandTarget {
public:
    /// Called for every command that succeeded, so one that cannot be undone displaces the old step too.
    virtual void commandDone(std::unique_ptr<CCommand> command) = 0;

protected:
    ~CommandTarget() = default;
};

/// One thing that the user asks for: `prepare` asks whatever must be asked, `doIt` does the work.
///
/// A command that changes the model commits one `ChangeBatch` and marks its window modified. An undoable one keeps
/// what it needs to take the change back, and finishes in its destructor what had to wait while it could be undone.
class CCommand {
public:
    enum class State { New, Done, Undone };
    enum class Undo : bool { No, Yes };

    virtual ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    /// Prepares and does the command, and answers whether it was done. A `Failure` on the way is shown to the user.
    /// Commands may run other commands.
    static bool execute(std::unique_ptr<CCommand> command, CommandTarget* target = nullptr);
    /// Both show a `Failure` as `execute` does.
    bool undo();
    bool redo();

    /// What the Undo and Redo items call it.
    virtual MString getName() const { return name_; }
    bool isUndoable() const { return undoable_ == Undo::Yes; }
    State getState() const { return state_; }

    /// The Cancel button of its progress window asks for this; the command looks when it suits it.
    void requestCancel() { cancelRequested_ = true; }
    bool isCancelRequested() const { return cancelRequested_; }

protected:
    explicit CCommand(MString name, Undo undoable = Undo::No) : name_(std::move(name)), undoable_(undoable) {}

    virtual void beforePrepare() {}
    /// False cancels the command.
    virtual bool prepare() { return true; }
    virtual std::size_t memoryNeeded() const { return kDefaultMemoryNeed; }
    /// False when it failed or was cancelled, after telling the user whatever there is to tell.
    virtual bool doIt() = 0;
    virtual bool undoIt() { return false; }
    virtual bool redoIt() { return doIt(); }
    /// Called when one of the three steps was cut short by a `Failure`, before the user hears of it.
    virtual void recoverFromFailure() {}

private:
    static constexpr std::size_t kDefaultMemoryNeed = 1024;

    bool perform(bool (CCommand::*step)(), State next);

    MString name_;
    Undo undoable_;
    State state_ = State::New;
    bool cancelRequested_ = false;
};

/// Makes a command and executes it without a target, so that it leaves every undo step alone.
template <std::derived_from<CCommand> Command, class... Arguments>
bool runCommand(Arguments&&... arguments) {
    return CCommand::execute(std::make_unique<Command>(std::forward<Arguments>(arguments)...));
}

} // namespace quillet
