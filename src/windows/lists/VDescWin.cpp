/*
 * Edits the values of one descriptor and the label it goes by. A chosen value is loaded into the
 * text area as markup, and saving writes it back or merges it into an equal one. Renaming touches
 * only the label, so the values stay in their category. CEditDescriptor brings up the window and
 * chooses the item.
 */
#include "windows/lists/VDescWin.h"

#include "embed/EmbedTree.h"
#include "model/question/MQuestion.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/RichTextMarkupReader.h"
#include "model/text/TextFormat.h"
#include "shell/VDocumentWindow.h"

#include <algorithm>

namespace quillet {

// The category is passed to the base class from the parameter, as descriptor_ is not yet set while
// the base is being built.
VDescWin::VDescWin(const MRefPtr<MDocument>& document, Descriptor descriptor)
    : VResourceListWin("VDescWin", "VDesc", "CRichTextRes", document,
                       document->getProblemSet()->getDescriptorName(descriptor)),
      descriptor_(descriptor) {
    area().setKind(RichTextKind::Restricted);
    button("CPButDeleteAll").onClick([this] { deleteAllItems(); });
    button("CPButRename").onClick([this] { renameDescriptor(); });
    showLabel();
}

void VDescWin::showLabel() {
    const MString name = getProblemSet()->getDescriptorLabel(descriptor_);
    setTitle(name + " Editor");
    label("CSTEdDescList").setText(name + " List:");
    field("CSTEdName").setText(name);
}

void VDescWin::renameDescriptor() {
    // Trimmed before the test, so a name of blanks is refused too. showLabel then puts the trimmed
    // form back into the field.
    const MString name = MString{field("CSTEdName").text()}.trimmed();
    if (name.isEmpty()) return kit::inform("The descriptor name cannot be empty.");
    getProblemSet()->setDescriptorLabel(descriptor_, name);
    showLabel();
    announceChange();
}

void VDescWin::enableCommands() {
    VResourceListWin::enableCommands();
    for (const Cmd command : {Cmd::Ruler, Cmd::VariableNames, Cmd::TextToolbar, Cmd::EquationToolbar})
        enableMenuItem(command, false);
}

bool VDescWin::askSaveChanges() {
    if (!isModified()) return true;
    const kit::Answer answer = kit::askYesNoCancel("Do you want to save your changes to the current item?");
    // True lets the caller go on. A failed save returns false, just as Cancel does, and No goes on
    // without saving.
    return answer == kit::Answer::Yes ? save() : answer == kit::Answer::No;
}

void VDescWin::load(MResource* item) {
    // Set before the null test, because it depends on the whole list and must also be right when
    // no item is current.
    button("CPButDeleteAll").setEnabled(!list().getItems().isEmpty());
    if (!item) return;
    loadAreaText(area(), nullptr, MFont{});
    area().changeView([value = item->getDescription()](MFormattedText& text) {
        RichTextMarkupReader{value, text}.run();
        // Embeds are laid out only once the whole value has been read into the text.
        if (const FormattedTextAccess doc{text}) relayoutEmbedsRecursive(*doc);
    });
}

void VDescWin::addNewItem() {
    const auto problemSet = getProblemSet();
    const auto value = problemSet->getResourceManager()->newStringResource(problemSet->getDescriptorName(descriptor_));
    // The text is set before the list is read again, so that the new item is sorted by it. It ends
    // up selected, ready to be typed over.
    value->setString(list().makeNewItemName("New " + problemSet->getDescriptorLabel(descriptor_)));
    list().selectByName(value->getUniqueName());
    showCurrent();
    area().getText()->selectAll();
}

bool VDescWin::saveCurrent(MResource& item) {
    const MString value = area().getText()->exportText(TextFormat::Markup);
    const MRefArray<MResource>& items = list().getItems();
    // The item itself is left out, or saving it unchanged would find it as its own duplicate.
    const auto duplicate = std::ranges::find_if(
        items, [&](const auto& other) { return other.get() != &item && other->getDescription() == value; });
    if (duplicate == items.end()) {
        static_cast<MStringResource&>(item).setString(value);
        return true;
    }
    if (!kit::askYesNo("This item already exists. Do you want to merge it with the existing one?")) return false;
    // Questions move to the remaining value before this one is deleted, since deleting leaves
    // their names as they are. If "Lakes" is changed to an existing "Rivers", its questions come
    // to name that one.
    forEachQuestion([this, from = item.getUniqueName(), to = (*duplicate)->getUniqueName()](MQuestion& question) {
        if (question.getDescriptor(descriptor_) == from) question.setDescriptor(descriptor_, to);
    });
    // Deletes the list's current item, so `item` must be that one, and neither it nor `duplicate`
    // may be used afterwards.
    list().deleteCurrent();
    return true;
}

void VDescWin::deleteAllItems() {
    if (!kit::askYesNo("Are you sure you want to delete ALL items?")) return;
    list().deleteAll();
    showCurrent();
    announceChange();
}

bool CEditDescriptor::doIt() {
    const auto document = opener_.getDocument();
    const std::vector<VDescWin*> editors = openWindows<VDescWin>();
    const auto open = std::ranges::find_if(editors, [&](const VDescWin* each) {
        // Both must match, so each descriptor of a document has an editor of its own, and asking
        // again brings back the open one.
        return each->getEditedDocument() == document && each->getDescriptor() == descriptor_;
    });
    VDescWin& editor = open != editors.end() ? **open : makeWindow<VDescWin>(document, descriptor_);
    editor.show();
    editor.itemChosen(uniqueName_);
    return true;
}

} // namespace quillet
