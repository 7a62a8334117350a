/*
 * Runs the list, the buttons and the save cycle that the editors derived from it share. A choice
 * in the list goes through askSaveChanges to showCurrent, which has the derived class load the
 * item. Saving goes the other way, through saveCurrent, and ends in announceChange, which notifies
 * and then writes the store. The list's current item is the one being edited, so it may change
 * only after the edits have been dealt with.
 */
#include "windows/lists/VResourceListWin.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "shell/CDatabaseSave.h"

namespace quillet {
namespace {

constexpr std::string_view kList = "CLBoxResList";

// Visits a node's own question before those of its children, and descends through nodes that have
// no question.
void visitQuestions(const MNode& node, const std::function<void(MQuestion&)>& visit) {
    if (const auto question = node.getQuestion()) visit(*question);
    for (const MRefPtr<MNode>& child : node.getChildren()) visitQuestions(*child, visit);
}

} // namespace

// The list is built from document_, not from the parameter, which has been moved from by then;
// document_ must therefore stay declared before list_.
VResourceListWin::VResourceListWin(std::string_view name, std::string_view resourceName, std::string_view areaName,
                                   MRefPtr<MDocument> document, const MString& category)
    : VAppWindow(name, resourceName), document_(std::move(document)), area_(richText(areaName)),
      list_(std::in_place, listBox(kList), document_->getResourceManager(), category) {
    area_.setDrawFrame(false);
    listBox(kList).onChange([this] { itemChosen(list_->getChosenName()); });
    button("CPButDelete").onClick([this] { deleteCurrentItem(); });
    button("CPButAdd").onClick([this] {
        if (!askSaveChanges()) return;
        addNewItem();
        announceChange();
        area_.requestFocus();
        // Taking the focus puts the caret where the area had it; the new item's text stays selected, so that what is
        // typed replaces it.
        if (const auto text = area_.getText()) text->selectAll();
    });
}

VResourceListWin::~VResourceListWin() {
    window().mute();
}

MRefPtr<MObservable> VResourceListWin::getEditedObject() const {
    return document_ ? document_->getResourceManager() : nullptr;
}

MRefPtr<MProblemSet> VResourceListWin::getProblemSet() const {
    return document_->getProblemSet();
}

void VResourceListWin::itemChosen(const MString& uniqueName) {
    // Taken before the question, so that a refusal can put the list back: with A edited and B
    // clicked, declining a merge selects A again.
    const auto edited = list_->getCurrent();
    if (!askSaveChanges()) return list_->selectByName(edited ? edited->getUniqueName() : MString{});
    list_->selectByName(uniqueName);
    showCurrent();
}

void VResourceListWin::showCurrent() {
    const auto item = list_->getCurrent();
    if (!item) area_.detachText();
    load(item.get());
    area_.canvas().invalidate();
    // Comes after load, so that filling the widgets does not count as an edit.
    markSaved();
    enableWidgets({"CPButUpdate", "CPButDelete", "CIButPrintList"}, item != nullptr);
    updateMenus();
}

bool VResourceListWin::save() {
    const auto item = list_->getCurrent();
    if (!item) return true;
    const MString name = item->getUniqueName();
    if (!saveCurrent(*item)) return false;
    if (list_->getCurrent() == item) list_->selectByName(name); // it may belong in another row now
    showCurrent();
    if (announceChange()) return true;
    // The model already has the edits, but the store does not. Since showCurrent has just marked
    // the window as saved, the mark is set again so that a later save tries once more.
    markModified();
    return false;
}

void VResourceListWin::deleteCurrentItem() {
    const auto item = list_->getCurrent();
    // Saving may have merged it away, and its neighbour is not to go in its place.
    if (!item || !confirmLeavingForDelete() || list_->getCurrent() != item) return;
    if (item->getUseCount() > 0 && !kit::askYesNo("This item is currently in use.\n  Do you want to delete it?"))
        return;
    list_->deleteCurrent();
    showCurrent();
    announceChange();
}

bool VResourceListWin::announceChange() {
    ChangeBatch batch;
    batch.addModified(getProblemSet());
    batch.commit();
    return runCommand<CDatabaseSave>(getProblemSet());
}

void VResourceListWin::forEachQuestion(const std::function<void(MQuestion&)>& visit) const {
    kit::spinBusyCursor();
    visitQuestions(*getProblemSet()->getTopNode(), visit);
}

bool VResourceListWin::doCommand(kit::Id command) {
    if (command.as<Cmd>() != Cmd::Print) return VAppWindow::doCommand(command);
    kit::printWidget(listBox(kList), window().title());
    return true;
}

void VResourceListWin::enableCommands() {
    // The base class goes first, so that the state set here for Print is the one that stays.
    VAppWindow::enableCommands();
    enableMenuItem(Cmd::Print, !list_->getItems().isEmpty());
}

void VResourceListWin::onClosed() {
    // The area lets go of its text while the document is still held, and the list goes before the
    // document whose resources it shows. From here on getEditedObject returns null, and list() and
    // getProblemSet() must not be called.
    area_.detachText();
    list_.reset();
    document_.reset();
    VAppWindow::onClosed();
}

} // namespace quillet
