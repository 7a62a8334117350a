#pragma once

#include "commands/CDocumentCommand.h"
#include "commands/order/TestArrangement.h"

#include <functional>
#include <vector>

namespace quillet {

/// Where nodes go: among the children of `parent`, or among the rows of its question.
struct OutlinePlace {
    MRefPtr<MNode> parent;
    int position = 1;

    explicit operator bool() const { return parent != nullptr; }
};

/// The nodes that lie under none of the others, in their order. A selected chapter stands for the sections and
/// questions under it, which may be selected too.
NodeList outermostNodes(const NodeList& nodes);

/// The base of the commands that put nodes into an outline, move them and take them out. It logs each step, and
/// undoes and redoes from the log.
///
/// Nothing is deleted from the store while the command lives. Its destructor deletes the nodes that it leaves outside
/// the outline: those it removed when it is done, and those it made when it is undone or has failed. Those that a
/// checkpoint has committed go as soon as the command fails.
class CStructureCommand : public CDocumentCommand {
public:
    ~CStructureCommand() override;

protected:
    CStructureCommand(MString name, VDocumentWindow& window, Undo undoable = Undo::Yes);

    /// Changes the outline through the functions below. False cancels.
    virtual bool restructure(ChangeBatch& batch) = 0;

    /// Takes charge of a new, stored node that has no parent yet.
    void adopt(MRefPtr<MNode> node) { made_.append(std::move(node)); }
    /// A node without a parent, or the row of an answer or resource that no question has.
    void insert(MRefPtr<MNode> node, const OutlinePlace& place, ChangeBatch& batch);
    /// Answers the former parent.
    MRefPtr<MNode> remove(MRefPtr<MNode> node, ChangeBatch& batch);
    /// Logs a node that someone else has just put into the outline.
    void recordInsertion(MRefPtr<MNode> node, ChangeBatch& batch);
    /// Has the window fill those of `parents` that are left with too few children or answers.
    void repair(const NodeList& parents, ChangeBatch& batch);
    /// What is selected when the command is done or redone. Undo brings back the selection from before.
    void selectAfterwards(NodeList nodes) { selectionAfter_ = std::move(nodes); }
    /// Called between the steps of work that may make more nodes than the cache holds; see checkpointWhenCacheFills.
    void makeRoomForMore();

    /// An override calls it first.
    void finish(State state) override;

private:
    struct Step {
        std::function<void(ChangeBatch&)> forward, backward;
    };

    bool apply(ChangeBatch& batch) final;
    void takeBack(ChangeBatch& batch) final;
    void applyAgain(ChangeBatch& batch) final;
    void takeBackCheckpoints() final;
    void perform(Step step, ChangeBatch& batch);
    void nameResource(MRefPtr<MNode> question, ClassID resourceClass, const MString& name, ChangeBatch& batch);
    void deleteStrays();

    std::vector<Step> steps_;
    /// Those that a checkpoint has committed.
    std::size_t committedSteps_ = 0;
    MRefArray<MNode> made_, removed_;
    NodeList selectionBefore_, selectionAfter_;
    TestArrangement before_, after_;
};

} // namespace quillet
