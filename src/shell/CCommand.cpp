/*
 * Takes a command through preparing, a memory check and doing, and later through undoing and
 * redoing. The last three share `perform`, so the busy cursor, recovery and change of state work
 * alike for each. The state moves on only when a step answers true, so a failed step leaves it as
 * it was.
 */
#include "shell/CCommand.h"

#include "objectstore/MemoryShortage.h"
#include "platform/kit/Alerts.h"
#include "platform/os/Failure.h"
#include "util/Errors.h"

namespace quillet {
namespace {

constexpr std::size_t kSpareMemory = 10240;

void reportFailure(const Failure& failure) {
    if (failure.code() == os::Cancelled) return;
    report_error_alert("Sorry I could not complete that task, a database error occurred.\n\n%s", failure.what());
}

} // namespace

bool CCommand::execute(std::unique_ptr<CCommand> command, CommandTarget* target) {
    try {
        command->beforePrepare();
        if (!command->prepare()) return false;
    } catch (const Failure& failure) {
        reportFailure(failure);
        return false;
    }

    if (!memoryHasRoom(command->memoryNeeded() + kSpareMemory)) {
        report_error_alert("Sorry there is not enough memory available to complete that task.");
        return false;
    }
    if (!command->perform(&CCommand::doIt, State::Done)) return false;
    // The target takes ownership only of a command that succeeded; without a target it is
    // destroyed on return.
    if (target) target->commandDone(std::move(command));
    return true;
}

bool CCommand::undo() {
    return isUndoable() && state_ == State::Done && perform(&CCommand::undoIt, State::Undone);
}

bool CCommand::redo() {
    return state_ == State::Undone && perform(&CCommand::redoIt, State::Done);
}

bool CCommand::perform(bool (CCommand::*step)(), State next) {
    kit::spinBusyCursor();
    cancelRequested_ = false;
    try {
        // A plain false brings no recovery and no alert here; the step has seen to both.
        if (!(this->*step)()) return false;
    } catch (const Failure& failure) {
        recoverFromFailure();
        reportFailure(failure);
        return false;
    }
    state_ = next;
    return true;
}

} // namespace quillet
