#include "commands/CDocumentCommand.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "platform/os/Failure.h"

#include <algorithm>

namespace quillet {
namespace {

/// A checkpoint comes once the cache is half full, and leaves it no more than a quarter full where it can.
constexpr std::size_t kCacheShareBeforeCheckpoint = 2;
constexpr std::size_t kCacheShareAfterCheckpoint = 4;

} // namespace

CDocumentCommand::CDocumentCommand(MString name, VDocumentWindow& window, Undo undoable, Content content)
    : CCommand(std::move(name), undoable), window_(window), document_(window.getDocument()), content_(content) {}

void CDocumentCommand::beforePrepare() {
    window_.endEditing();
    if (!document_ || !document_->isWritable()) throw Failure{os::WriteProtected, "The document cannot be changed."};
    if (!document_->saveChanges()) throw Failure{os::InputOutput, "Unable to save changes."};
}

bool CDocumentCommand::checkpointWhenCacheFills() {
    const std::size_t limit = dbStoreSettings().cacheLimit;
    // Past what the last checkpoint could not let go, so that work that holds much commits no more often for it.
    const std::size_t threshold =
        std::max(limit / kCacheShareBeforeCheckpoint, cachedAfterCheckpoint_ + limit / kCacheShareAfterCheckpoint);
    if (DbCache::bytesInUse() <= threshold) return false;

    CDbStore& store = document_->getStore();
    store.commit();
    checkpointed_ = true;
    store.purgeObjects(limit / kCacheShareAfterCheckpoint);
    if (DbCache::bytesInUse() > limit / kCacheShareAfterCheckpoint)
        CDbStore::purgeCache(DbCache::bytesInUse() - limit / kCacheShareAfterCheckpoint);
    cachedAfterCheckpoint_ = DbCache::bytesInUse();
    return true;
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
    checkpointed_ = false;
    batch.commit();
    window_.markModified();
    finish(next);
    window_.updateMenus();
    return true;
}

void CDocumentCommand::rollBack() {
    try {
        CDbStore& store = document_->getStore();
        store.revertAll();
        if (std::exchange(checkpointed_, false)) {
            takeBackCheckpoints();
            store.commit();
        }
    } catch (const Failure&) {
        // The store refuses once its file has proved damaged; what is shown is then all there is.
    }
    window_.refresh();
    window_.updateMenus();
}

} // namespace quillet
