/*
 * Records the order, labels and instructions of a test's questions, and puts them back by
 * comparing two such records. The record being restored holds the wanted state and the other the
 * state to be replaced; a label or instruction is only put back while the question still has the
 * replaced one.
 */
#include "commands/order/TestArrangement.h"

#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"

#include <unordered_map>

namespace quillet {

// For anything but a test root_ stays null and entries_ empty, and both ways of restoring then do
// nothing.
TestArrangement::TestArrangement(const MProblemSet& problemSet) {
    if (!problemSet.isExam()) return;
    root_ = problemSet.getTopNode();
    if (!root_) return;
    for (const auto& node : root_->getChildren()) {
        const auto question = node->getQuestion();
        entries_.push_back({node, node->getIDLabel(), question ? question->getInstructionName() : MString{}});
    }
}

template <class Visit>
void TestArrangement::pairWith(const TestArrangement& other, Visit visit) const {
    // Pairs entries by node and not by position, since the order may differ. Questions found in
    // only one record are passed over.
    std::unordered_map<const MNode*, const Entry*> theirs;
    for (const Entry& entry : other.entries_) theirs.emplace(entry.node.get(), &entry);
    for (const Entry& entry : entries_)
        if (const auto found = theirs.find(entry.node.get()); found != theirs.end()) visit(entry, *found->second);
}

void TestArrangement::restoreOver(const TestArrangement& other) const {
    if (!root_ || root_ != other.root_) return;
    const auto children = root_->getChildren();
    // Equal counts alone are not enough: with 1, 2, 3 recorded and 1, 2, 4 present, question 3 is
    // missing and the order is left alone.
    bool same = children.count() == static_cast<int>(entries_.size());
    for (const Entry& entry : entries_) same = same && children.contains(entry.node);
    if (same) {
        MRefArray<MNode> order;
        for (const Entry& entry : entries_) order.append(entry.node);
        if (order != children) root_->reorderChildren(order);
    }
    pairWith(other, [](const Entry& mine, const Entry& theirs) {
        const auto question = mine.node->getQuestion();
        if (question && mine.instruction != theirs.instruction && question->getInstructionName() == theirs.instruction)
            question->setInstructionName(mine.instruction);
    });
}

bool TestArrangement::restoreLabelsOver(const TestArrangement& other) const {
    bool changed = false;
    pairWith(other, [&](const Entry& mine, const Entry& theirs) {
        // If the label was A here and B in the other record, but is C now, it stays C.
        if (mine.label != theirs.label && mine.node->getIDLabel() == theirs.label) {
            mine.node->setIDLabel(mine.label);
            changed = true;
        }
    });
    return changed;
}

} // namespace quillet
