/*
 * Copies the selected questions and containers into the clipboard window's own document, and
 * offers them again as the sources of a paste. Labels travel beside the copies in a list matched
 * by index, which the paste turns into a look-up by node. A pasted question can so keep the label
 * it had when it was copied.
 */
#include "commands/structure/CCopy.h"

#include "model/sets/MBook.h"
#include "objectstore/CDbStore.h"
#include "shell/VClipWin.h"

#include <utility>

namespace quillet {

bool CCopy::doIt() {
    VClipWin* clipboard = VClipWin::current();
    const NodeList selection = outermostNodes(window_.getSelectedNodes());
    if (!clipboard || selection.isEmpty()) return false;

    // Emptied only after the checks above, so a copy that cannot start leaves the old items in
    // place.
    clipboard->empty();
    const auto book = clipboard->getBook();
    const auto root = book->getTopNode();
    for (const auto& node : selection) {
        // A question's rows and a selected container's questions are copied with what holds them.
        if (node->holdsContent() && node->getContentClassID() != ModelClass::Question) continue;
        MRefPtr<MNode> copy;
        if (node->holdsContent()) {
            copy = book->newOutlineNode(node.get());
            root->appendChild(*copy);
            copy->copyContentFrom(*node);
            clipboard->addItemLabel(node->getIDLabel());
        } else {
            copy = book->newSectionNode();
            root->appendChild(*copy);
            book->copyNodeTree(*node, *copy);
            // A container adds an empty label, because each item needs one to keep labels and
            // items in step.
            clipboard->addItemLabel({});
        }
    }
    return clipboard->getDocument()->saveChanges();
}

void CCopy::recoverFromFailure() {
    if (VClipWin* clipboard = VClipWin::current()) clipboard->getDocument()->getStore().revertAll();
}

CPasteCommand::CPasteCommand(VDocumentWindow& window, InsertPlace side)
    : CInsertCopiesCommand("Paste", window, Values::Kept) {
    if (side == InsertPlace::Before) placeBeforeSelection();
}

MRefArray<MNode> CPasteCommand::chooseSources() {
    VClipWin* clipboard = VClipWin::current();
    if (!clipboard) return {};
    const MRefArray<MNode> items = clipboard->getItems();
    const std::vector<MString>& labels = clipboard->getItemLabels();
    for (int index = 0; index < items.count() && std::cmp_less(index, labels.size()); ++index)
        if (!labels[static_cast<std::size_t>(index)].isEmpty())
            labels_[items[index].get()] = labels[static_cast<std::size_t>(index)];
    return items;
}

MString CPasteCommand::labelFor(const MNode& source) const {
    const auto kept = labels_.find(&source);
    // A container pasted into a test is broken up into its questions, which have no entry here and
    // take the base's label.
    return kept == labels_.end() ? CInsertCopiesCommand::labelFor(source) : kept->second;
}

} // namespace quillet
