/*
 * Sets up the drop that copies nodes and carries out the one that moves them. Both take the
 * outermost nodes of the selection when they are made, so a later change of selection does not
 * alter what they act on. The copy is left to the base class, while the move has to pass `prepare`
 * before it takes out and reinserts its nodes one by one in a single batch.
 */
#include "commands/structure/DragCommands.h"

#include "model/sets/MExam.h"
#include "platform/kit/Alerts.h"

namespace quillet {

CDragDropCommand::CDragDropCommand(VDocumentWindow& source, VDocumentWindow& target, MRefPtr<MNode> at)
    : CInsertCopiesCommand("Drag and Drop", target, Values::Drawn),
      nodes_(outermostNodes(source.getSelectedNodes()).items()) {
    if (at)
        placeAt(std::move(at), transferBeforeFlag);
    else
        placeAt(nullptr, false);
}

CMoveItemsCommand::CMoveItemsCommand(VDocumentWindow& window, MRefPtr<MNode> at)
    : CStructureCommand("Move", window), nodes_(outermostNodes(window.getSelectedNodes())), anchor_(std::move(at)) {}

bool CMoveItemsCommand::prepare() {
    if (!getWindow().isEditable() || nodes_.isEmpty()) return false;
    // A node cannot land on itself or within its own subtree, because the anchor would leave the
    // document with it.
    for (const auto& node : nodes_)
        if (anchor_ && (anchor_ == node || anchor_->isDescendantOf(*node))) return false;
    if (getProblemSet().isExam() && static_cast<MExam&>(getProblemSet()).getOrderMode() != OrderMode::UserDefined) {
        kit::inform("Only able to move questions when in User-Defined order.");
        return false;
    }
    return getWindow().confirmPinnedMove();
}

bool CMoveItemsCommand::restructure(ChangeBatch& batch) {
    NodeList emptied;
    MRefPtr<MNode> after = before_ ? nullptr : anchor_;
    int placedInside = 0;
    for (const auto& node : nodes_) {
        // Removal comes before the place is worked out, since it can shift the siblings. When A of
        // A, B, C is dropped after C, C stands at 2 by then and A goes to 3.
        if (const auto parent = remove(node, batch)) emptied.add(parent);
        OutlinePlace place;
        if (!anchor_) {
            const auto root = getProblemSet().getTopNode();
            place = {root, root->getChildCount() + 1};
        } else if (node->holdsContent() && !anchor_->holdsContent() && anchor_->acceptsChild(*node)) {
            // A question dropped on a section's row goes into the section, as a copied one does.
            place =
                before_ ? OutlinePlace{anchor_, 1 + placedInside} : OutlinePlace{anchor_, anchor_->getChildCount() + 1};
            // Keeps the order of nodes put at the front of a section: the first goes to 1, the
            // second to 2.
            ++placedInside;
        } else if (after) {
            const auto parent = after->getParent();
            place = {parent, parent->indexOfChild(*after) + 1};
        } else {
            const auto parent = anchor_->getParent();
            place = {parent, parent->indexOfChild(*anchor_)};
        }
        if (!place.parent) return false;
        insert(node, place, batch);
        // The next sibling follows this node, so the nodes stay in their order on either side of
        // the anchor.
        after = node;
    }
    repair(emptied, batch);
    selectAfterwards(nodes_);
    return true;
}

} // namespace quillet
