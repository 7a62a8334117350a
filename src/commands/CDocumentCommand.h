#pragma once

#include "model/base/ChangeBatch.h"
#include "model/sets/MProblemSet.h"
#include "shell/CCommand.h"
#include "shell/VDocumentWindow.h"

#include <cstddef>

namespace quillet {

/// A command that changes the document of a window, wholly or not at all.
///
/// It ends the edit in place and commits the store before it starts. Doing, undoing and redoing then each commit the
/// store once more, tell the observers and mark the window modified. When one of them fails or is cancelled, the store
/// goes back to its last commit and the window shows that.
class CDocumentCommand : public CCommand {
protected:
    /// What the observers are told: an edit gives a test's questions their "+" (its undo does not).
    enum class Content : bool { Kept, Edited };

    CDocumentCommand(MString name, VDocumentWindow& window, Undo undoable = Undo::No, Content content = Content::Kept);

    /// Changes the model and records what it changed. False cancels, whatever it has done by then.
    virtual bool apply(ChangeBatch& batch) = 0;
    virtual void takeBack(ChangeBatch& /*batch*/) {}
    virtual void applyAgain(ChangeBatch& batch) { apply(batch); }
    /// The observers have heard of it, and the command is about to be in that state: the time to select and to report.
    virtual void finish(State /*state*/) {}

    /// For work that makes more new objects than the cache holds, called between its whole steps: once they fill half
    /// the cache, commits what is done so far, so that the cache can let go of it, and answers true. A failure or a
    /// cancel later on still takes the whole command back, through `takeBackCheckpoints`.
    bool checkpointWhenCacheFills();
    /// After a failure or a cancel has brought the store back to the last checkpoint: takes back, in the model, what
    /// the checkpoints committed. The store is committed afterwards.
    virtual void takeBackCheckpoints() {}

    /// The window outlives the command's steps, but perhaps not its destructor.
    VDocumentWindow& getWindow() const { return window_; }
    MDocument& getDocument() const { return *document_; }
    MProblemSet& getProblemSet() const { return *document_->getProblemSet(); }

    void beforePrepare() override;
    bool doIt() final;
    bool undoIt() final;
    bool redoIt() final;

private:
    bool transact(State next);
    void rollBack();

    VDocumentWindow& window_;
    MRefPtr<MDocument> document_;
    Content content_;
    bool checkpointed_ = false;
    /// What the cache held after the last checkpoint.
    std::size_t cachedAfterCheckpoint_ = 0;
};

} // namespace quillet
