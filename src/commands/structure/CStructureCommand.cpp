#include "commands/structure/CStructureCommand.h"

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "platform/os/Failure.h"

#include <algorithm>
#include <unordered_set>

namespace quillet {
namespace {

/// Where a node stands among its siblings, from 1. Answer rows are counted among their question's answers.
int positionOf(const MNode& parent, const MNode& node) {
    if (!parent.holdsContent()) return parent.indexOfChild(node);
    const auto question = parent.getQuestion();
    const auto answer = node.getContent().as<MAnswer>();
    return question && answer ? question->indexOfAnswer(*answer) : -1;
}

void insertAt(MNode& parent, MNode& node, int position) {
    // By position, without looking for a neighbour's: that would read the whole list of children for each node placed.
    if (!parent.holdsContent()) return parent.insertChild(node, std::clamp(position, 1, parent.getChildCount() + 1));
    MRefPtr<MNode> reference;
    if (position > 1)
        if (const auto question = parent.getQuestion(); question && question->getAnswer(position - 1))
            reference = question->getAnswer(position - 1)->getAnswerNode();
    if (position <= 1)
        parent.insertChildAt(node, InsertPlace::First);
    else if (reference)
        parent.insertChildAt(node, InsertPlace::After, reference.get());
    else
        parent.insertChildAt(node, InsertPlace::Last);
}

bool needsRepair(const MNode& parent) {
    if (!parent.holdsContent()) return parent.getChildCount() == 0; // the top node too: a testbank keeps a chapter
    const auto question = parent.getQuestion();
    return question && question->hasChoices() && question->getAnswerCount() < 2;
}

} // namespace

NodeList outermostNodes(const NodeList& nodes) {
    std::unordered_set<const MNode*> listed;
    for (const auto& node : nodes.items()) listed.insert(node.get());
    NodeList outermost;
    for (const auto& node : nodes.items()) {
        bool inside = false;
        for (auto parent = node->getParent(); parent && !inside; parent = parent->getParent())
            inside = listed.contains(parent.get());
        if (!inside) outermost.add(node);
    }
    return outermost;
}

CStructureCommand::CStructureCommand(MString name, VDocumentWindow& window, Undo undoable)
    : CDocumentCommand(std::move(name), window, undoable) {}

CStructureCommand::~CStructureCommand() {
    deleteStrays();
}

void CStructureCommand::insert(MRefPtr<MNode> node, const OutlinePlace& place, ChangeBatch& batch) {
    const MRefPtr<MNode> parent = place.parent;
    const int position = place.position;
    perform({[=](ChangeBatch& changes) {
                 insertAt(*parent, *node, position);
                 changes.addInsertedOrDeleted(node);
                 changes.addModified(parent);
             },
             [=](ChangeBatch& changes) {
                 changes.notifyNow(node);
                 parent->removeChild(*node);
                 changes.addInsertedOrDeleted(node);
                 changes.addModified(parent);
             }},
            batch);
}

MRefPtr<MNode> CStructureCommand::remove(MRefPtr<MNode> node, ChangeBatch& batch) {
    const MRefPtr<MNode> parent = node->getParent();
    if (!parent) return nullptr;
    const int position = positionOf(*parent, *node);
    removed_.append(node);
    perform({[=](ChangeBatch& changes) {
                 changes.notifyNow(node);
                 parent->removeChild(*node);
                 changes.addInsertedOrDeleted(node);
                 changes.addModified(parent);
             },
             [=](ChangeBatch& changes) {
                 insertAt(*parent, *node, position);
                 changes.addInsertedOrDeleted(node);
                 changes.addModified(parent);
             }},
            batch);
    return parent;
}

void CStructureCommand::recordInsertion(MRefPtr<MNode> node, ChangeBatch& batch) {
    const MRefPtr<MNode> parent = node->getParent();
    if (!parent) return;
    const int position = positionOf(*parent, *node);
    adopt(node);
    batch.addInsertedOrDeleted(node);
    steps_.push_back({[=](ChangeBatch& changes) {
                          insertAt(*parent, *node, position);
                          changes.addInsertedOrDeleted(node);
                      },
                      [=](ChangeBatch& changes) {
                          changes.notifyNow(node);
                          parent->removeChild(*node);
                          changes.addInsertedOrDeleted(node);
                      }});
}

void CStructureCommand::repair(const NodeList& parents, ChangeBatch& batch) {
    MRefArray<MNode> seen;
    for (const auto& parent : parents) {
        if (!parent || !seen.appendUnique(parent) || !needsRepair(*parent)) continue;
        if (const auto made = getWindow().repairAfterDelete(*parent)) recordInsertion(made, batch);
    }
}

void CStructureCommand::makeRoomForMore() {
    if (checkpointWhenCacheFills()) committedSteps_ = steps_.size();
}

void CStructureCommand::takeBackCheckpoints() {
    // Nobody has heard of these steps, and the window shows the whole outline again after a failure.
    ChangeBatch unheard = ChangeBatch::unheard();
    for (std::size_t step = committedSteps_; step > 0; --step) steps_[step - 1].backward(unheard);
    steps_.clear();
    committedSteps_ = 0;
    // The nodes made since the last checkpoint left with the store's revert; those it committed go now.
    for (const auto& node : made_)
        if (node->isStored() && !node->getParent()) getDocument().deleteNodeTree(*node);
    made_.removeAll();
}

void CStructureCommand::perform(Step step, ChangeBatch& batch) {
    step.forward(batch);
    steps_.push_back(std::move(step));
}

bool CStructureCommand::apply(ChangeBatch& batch) {
    selectionBefore_ = getWindow().getSelectedNodes();
    before_ = TestArrangement{getProblemSet()};
    return restructure(batch) && !steps_.empty();
}

void CStructureCommand::takeBack(ChangeBatch& batch) {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) step->backward(batch);
    before_.restoreOver(after_);
    before_.restoreLabelsOver(after_);
    batch.addRearranged(getProblemSet().getTopNode());
}

void CStructureCommand::applyAgain(ChangeBatch& batch) {
    for (const Step& step : steps_) step.forward(batch);
    after_.restoreOver(before_);
    after_.restoreLabelsOver(before_);
    batch.addRearranged(getProblemSet().getTopNode());
}

void CStructureCommand::finish(State state) {
    if (state == State::Done) {
        after_ = TestArrangement{getProblemSet()};
        if (!selectionAfter_.isEmpty()) getWindow().selectNodes(selectionAfter_, selectionAfter_.first());
    } else {
        getWindow().selectNodes(selectionBefore_, selectionBefore_.first());
    }
}

void CStructureCommand::deleteStrays() {
    // A command that failed was rolled back with its store, which took its new nodes away. Of the others, a node that
    // is out of the outline may have been taken out again by a later command, which is then in charge of it.
    const MRefArray<MNode>& strays = getState() == State::Done ? removed_ : made_;
    if (getState() == State::New || strays.isEmpty()) return;
    const auto document = MDocument::documentOf(strays.first().get());
    if (!document || !document->isOpen() || !document->isWritable()) return;
    try {
        for (const auto& node : strays)
            if (!node->getParent() && node != getProblemSet().getTopNode()) document->deleteNodeTree(*node);
    } catch (const Failure&) {
        // Nodes that could not go are left in the store, where nothing refers to them.
    }
}

} // namespace quillet
