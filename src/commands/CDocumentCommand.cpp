#include "commands/CDocumentCommand.h"

#include "objectstore/CDbStore.h"
#include "platform/os/Failure.h"

namespace quillet {

CDocumentCommand::CDocumentCommand(MString name, VDocumentWindow& window, Undo undoable, Content content)
    : CCommand(std::move(name), undoable), window_(window), document_(window.getDocument()), content_(content) {}

void CDocumentCommand::beforePrepare() {
    window_.endEditing();
    if (!document_ || !document_->isWritable()) throw Failure{os::WriteProtected, "The document cannot be changed."};
    if (!document_->saveChanges()) throw Failure{os::InputOutput, "Unable to save changes."};
}

void CDocumentCommand::checkpoint() {
    document_->getStore().commit();
}

bool CDocumentCommand::doIt() {
    return transact(State::Done);
}

bool CDocumentCommand::undoIt() {
    return transact(State::Undone);
}

bool CDocumentCommand::redoIt() {
    return transact(State::Done);
}

bool CDocumentCommand::transact(State next) {
    // Taking an edit back is no edit of its own.
    ChangeBatch batch{content_ == Content::Edited && next != State::Undone};
    try {
        if (next == State::Undone)
            takeBack(batch);
        else if (getState() == State::New) {
            if (!apply(batch)) {
                rollBack();
                return false;
            }
        } else
            applyAgain(batch);
        document_->getStore().commit();
    } catch (...) {
        rollBack();
        throw;
    }
    batch.commit();
    window_.markModified();
    finish(next);
    window_.updateMenus();
    return true;
}

void CDocumentCommand::rollBack() {
    try {
        document_->getStore().revertAll();
    } catch (const Failure&) {
        // The store refuses once its file has proved damaged; what is shown is then all there is.
    }
    window_.refresh();
    window_.updateMenus();
}

} // namespace quillet
