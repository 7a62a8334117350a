#pragma once

#include "commands/structure/CStructureCommand.h"

#include "objectstore/DbTypes.h"

#include <map>
#include <optional>
#include <vector>

namespace quillet {

class CDbStore;
class MQuestion;

/// The base of the commands that put copies of nodes into a window's document: after its selection, before it with
/// `transferBeforeFlag` as it is when the command is made, and last without one. What the window does not accept is
/// skipped and reported.
class CInsertCopiesCommand : public CStructureCommand {
public:
    /// The copies, in order; for a caller that holds the command as its `CommandTarget`.
    const NodeList& getCopies() const { return copies_; }

protected:
    enum class Values : bool { Kept, Drawn };

    CInsertCopiesCommand(MString name, VDocumentWindow& target, Values values);

    /// What to copy, in order; a node may come more than once, and a container is copied whole. Empty cancels.
    virtual MRefArray<MNode> chooseSources() = 0;
    /// The ID label that the copy of a question takes.
    virtual MString labelFor(const MNode& source) const;
    /// Puts the copies beside or into `anchor` instead of the selection; null is the end.
    void placeAt(MRefPtr<MNode> anchor, bool before);
    /// In place of the selection's last node, the first is the anchor and the copies go before it.
    void placeBeforeSelection();

    bool prepare() override;
    void finish(State state) override;

private:
    bool restructure(ChangeBatch& batch) final;
    void admit(const MRefPtr<MNode>& source, ChangeBatch& batch);
    OutlinePlace placeFor(const MNode& source) const;
    /// Tells of the containers that were left out for their depth.
    void reportMisfits();
    /// Names the source's objects, so that its store may let go of them once a batch of copies is made.
    void noteCopiedSource(const MQuestion& source);
    void releaseCopiedSources();

    MRefArray<MNode> sources_;
    ValueArray<MString> refused_, misfits_;
    MString regenerationFailures_;
    NodeList copies_;
    MRefPtr<MNode> anchor_;
    bool before_ = false;
    /// Where the next question goes while the anchor is the last copy.
    std::optional<OutlinePlace> placeAfterCopy_;
    Values values_;
    /// The objects of the sources copied since the last release, by store, each after those that hold it.
    std::map<CDbStore*, std::vector<DbObjectName>> copiedSources_;
    int copiesSinceRelease_ = 0;
};

/// Copies each question `count` times. From a container it draws `count` questions at random among those that its
/// search has found, those that the target lacks first; when there are not enough, it asks before it makes up the count
/// with duplicates (those that the target has already, then those just drawn), and refuses when there are none.
/// Taken from another window's selection, a question too is placed again only when the teacher agrees, and a count of
/// 0 places nothing. The target may be a hidden window.
///
///     target.run<CTransferCommand>(target, library.getSelectedNodes(), 3);
class CTransferCommand final : public CInsertCopiesCommand {
public:
    CTransferCommand(VDocumentWindow& target, NodeList nodes, int count = 1);
    /// The selection of `source`, which must be another window.
    CTransferCommand(VDocumentWindow& source, VDocumentWindow& target, int count = 1);

private:
    MRefArray<MNode> chooseSources() override;
    /// Whether duplicates may be placed: asked once for the whole transfer, when there are not enough questions.
    bool allowsDuplicates();

    NodeList nodes_;
    int count_;
    bool withinOneWindow_ = false;
    /// A question named in the selection of a window, and not by the caller, is drawn as a container's are.
    bool asksForEveryQuestion_ = false;
    std::optional<bool> duplicatesAllowed_;
};

} // namespace quillet
