/*
 * Takes the selected or given nodes out of the outline and has the parents they leave behind
 * repaired; a cut copies before it deletes.
 */
#include "commands/structure/CDeleteCommand.h"

#include "commands/structure/CCopy.h"
#include "platform/kit/Alerts.h"

namespace quillet {

CDeleteCommand::CDeleteCommand(VDocumentWindow& window)
    : CStructureCommand("Delete", window), nodes_(window.getSelectedNodes()), asks_(window.window().isShown()) {}

CDeleteCommand::CDeleteCommand(VDocumentWindow& window, NodeList nodes, MString name, Undo undoable)
    : CStructureCommand(std::move(name), window, undoable), nodes_(std::move(nodes)) {}

bool CDeleteCommand::prepare() {
    if (!getWindow().isEditable() || nodes_.isEmpty()) return false;
    if (asks_ && !kit::askOkCancel("Are you sure you want to delete the selected items?")) return false;
    return getWindow().confirmPinnedMove();
}

bool CDeleteCommand::restructure(ChangeBatch& batch) {
    // A node under another that goes is taken with it.
    NodeList tops;
    for (const auto& node : outermostNodes(nodes_))
        if (node->getParent()) tops.add(node);
    // Chosen while the nodes are still in the outline, since their places are lost afterwards.
    const auto neighbour = getWindow().nodeToSelectAfterDelete(tops);
    NodeList parents;
    for (const auto& node : tops)
        if (const auto parent = remove(node, batch)) parents.add(parent);
    // Repaired after the last removal, so that a question with choices that loses two of three
    // answers is judged by the one that remains.
    repair(parents, batch);
    if (neighbour) selectAfterwards(NodeList{neighbour});
    return !tops.isEmpty();
}

bool CCut::prepare() {
    // A copy that fails stops the cut before anything is removed.
    return CDeleteCommand::prepare() && runCommand<CCopy>(getWindow());
}

} // namespace quillet
