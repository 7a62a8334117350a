/*
 * Sorts the questions of a testbank by typed keys, as one undoable step. prepare() settles the
 * keys and the roots to sort under, and apply() records the children of every affected container
 * before and after the book does the sorting. Undo and redo go through arrange(), which puts back
 * a recorded order and the keys that belong to it without sorting again.
 */
#include "commands/order/CSortTestbankCommand.h"

#include "model/sets/MBook.h"
#include "shell/VBusyWin.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {
namespace {

/// The selected nodes that stand for sections or chapters.
NodeList selectedSections(const VDocumentWindow& window) {
    NodeList sections;
    for (const NodeList selection = window.getSelectedNodes(); const auto& node : selection)
        if (!node->holdsContent()) sections.add(node);
    return sections;
}

/// Every node at or below `node` that holds questions directly.
void collectContainers(const MRefPtr<MNode>& node, std::vector<MRefPtr<MNode>>& containers) {
    // Leaves and empty sections end the walk here, which also guarantees that there is a first
    // child to look at below.
    if (node->holdsContent() || node->getChildCount() == 0) return;
    const MRefArray<MNode> children = node->getChildren();
    // The first child decides for the whole node: if it holds content, the node counts as a
    // container and nothing beneath it is searched.
    if (children.first()->holdsContent()) {
        containers.push_back(node);
        return;
    }
    for (const auto& child : children) collectContainers(child, containers);
}

} // namespace

CSortTestbankCommand::CSortTestbankCommand(VDocumentWindow& window)
    : CDocumentCommand("Sort Testbank", window, Undo::Yes) {}

bool CSortTestbankCommand::prepare() {
    // This check is what makes the unchecked casts to MBook in apply() and arrange() valid.
    auto* book = dynamic_cast<MBook*>(&getProblemSet());
    if (!book || !book->getTopNode()) return false;
    const NodeList sections = selectedSections(getWindow());
    bool selection = !sections.isEmpty();
    keys_ = book->getSortKeys();

    DModalDialog dialog{"DSortTestbank"};
    dialog.map("CSTEdSortKeys", keys_);
    dialog.mapChoice(selection, {{"CRButSelection", true}, {"CRButWholeTestbank", false}});
    // With no section selected, the choice starts at the whole testbank and the other button
    // cannot be chosen, so roots_ does not end up empty.
    dialog.enableWidgets({"CRButSelection"}, !sections.isEmpty());
    dialog.field("CSTEdSortKeys").selectAll();
    if (!dialog.run()) return false;

    // Keys are stored trimmed and in capitals: " topic " becomes "TOPIC".
    keys_ = keys_.trimmed().uppered();
    roots_ = selection ? sections : NodeList{book->getTopNode()};
    return true;
}

bool CSortTestbankCommand::apply(ChangeBatch& batch) {
    auto& book = static_cast<MBook&>(getProblemSet());
    std::vector<MRefPtr<MNode>> nodes;
    for (const auto& root : roots_) collectContainers(root, nodes);
    // Selected roots can overlap. If a chapter and one of its sections are both selected, the
    // section is collected twice but recorded once, with its order from before the sort.
    for (const auto& node : nodes)
        if (std::ranges::find(containers_, node, &Container::node) == containers_.end())
            containers_.push_back({node, node->getChildren(), {}});
    if (containers_.empty()) return false;

    keysBefore_ = book.getSortKeys();
    // The keys go into the book first, because sortNodeList() is not given them.
    book.setSortKeys(keys_);
    {
        VBusyWin busy{"Sorting Questions...", *this};
        book.sortNodeList(roots_, busy);
        if (busy.isCancelled()) return false;
    }
    for (Container& container : containers_) {
        container.after = container.node->getChildren();
        batch.addRearranged(container.node);
    }
    return true;
}

void CSortTestbankCommand::arrange(ChangeBatch& batch, bool sorted) {
    static_cast<MBook&>(getProblemSet()).setSortKeys(sorted ? keys_ : keysBefore_);
    for (const Container& container : containers_) {
        // Puts back a recorded order, so redo gives exactly the first result.
        container.node->reorderChildren(sorted ? container.after : container.before);
        batch.addRearranged(container.node);
    }
}

} // namespace quillet
