/*
 * Keeps a document's instructions editable through the list and editor frame of VResourceListWin.
 * CEditInstruction finds or makes the window and hands a name to itemChosen, which settles pending
 * edits and reaches load through showCurrent. On the way back save calls saveCurrent, which either
 * stores the name and text in the item or merges it into an identical instruction.
 */
#include "windows/lists/VInstWin.h"

#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "shell/VDocumentWindow.h"

namespace quillet {
namespace {

constexpr std::string_view kWindowName = "VInstWin";
constexpr std::string_view kNameField = "CSTEdName";
constexpr int kLongestDerivedName = 60;

} // namespace

VInstWin::VInstWin(MRefPtr<MDocument> document, int textWidth)
    : VResourceListWin(kWindowName, "VInstr", "CRichTextInstr", std::move(document), ResourceCategory::Instruction),
      textWidth_(textWidth) {
    field(kNameField).onChange([this] { textChanged(); });
}

// With the auto-save preference on, changes are saved without a question. A declined merge or a
// failed store makes save return false, and so this too.
bool VInstWin::confirmClose() {
    return isModified() && isPreferenceOn(Pref::EditorsAutoSave) ? save() : askSaveChanges();
}

bool VInstWin::askSaveChanges() {
    return !isModified() || !kit::askYesNo("Do you want to save your changes to the current instruction?") || save();
}

MRefPtr<MFormattedText> VInstWin::newText(const MString& words) const {
    const auto text = getEditedDocument()->newFormattedText();
    text->setPlainText(words);
    text->applyTextStyle(getProblemSet()->getInstructionEditStyle());
    return text;
}

void VInstWin::load(MResource* item) {
    field(kNameField).setText(item ? item->getDescription() : MString{});
    enableWidgets({kNameField, "CPanelRuler"}, item != nullptr);
    auto* instruction = dynamic_cast<MInstructionResource*>(item);
    if (!instruction) return;
    // Loading can change the model: an instruction without a text gets one here, which saveCurrent
    // later writes into.
    if (!instruction->getText()) instruction->setText(newText("Empty Instruction"));
    loadAreaText(area(), instruction->getText(), getProblemSet()->getInstructionEditStyle(), textWidth_);
}

void VInstWin::addNewItem() {
    const MString name = list().makeNewItemName("New Instruction");
    const auto instruction = getEditedDocument()->getResourceManager()->newInstructionResource();
    instruction->setText(newText(name));
    instruction->setDescription(name);
    list().selectByName(instruction->getUniqueName());
    showCurrent();
    // So that it is named after what is typed over its text.
    field(kNameField).setText("");
    area().getText()->selectAll();
}

MString VInstWin::getEnteredName() const {
    if (!field(kNameField).empty()) return field(kNameField).text();
    // An empty name field means that the text names the item. At most 60 characters are taken, and
    // a paragraph end turns into a space: "Read this.\rAnswer." gives "Read this. Answer.".
    MString name = area().getText()->getPlainText().substring(0, kLongestDerivedName);
    name.replace("\r", " ");
    return name;
}

// Compares the text in the area, not the stored one, since the edits are not yet in the item. The
// item itself is skipped, or saving it unchanged would find it as its own duplicate. Equal names
// with different texts are no duplicate.
MRefPtr<MResource> VInstWin::findDuplicate(const MResource& item, const MString& name) const {
    for (const auto& other : getEditedDocument()->getResourceManager()->iterateInstructions())
        if (other.get() != &item && other->getDescription() == name &&
            area().getText()->contentEquals(other->getText()))
            return other;
    return nullptr;
}

bool VInstWin::saveCurrent(MResource& item) {
    const MString name = getEnteredName();
    const auto duplicate = findDuplicate(item, name);
    if (!duplicate) {
        storeAreaText(area(), static_cast<MInstructionResource&>(item).getText().get());
        item.setDescription(name);
        return true;
    }
    if (!kit::askYesNo("This instruction already exists. Do you want to merge it with the existing one?")) {
        area().requestFocus();
        return false;
    }
    // Questions refer to an instruction by its unique name, so they are turned to the duplicate
    // before the edited item goes. Selecting the duplicate afterwards also tells save that the
    // item was merged away.
    forEachQuestion([from = item.getUniqueName(), to = duplicate->getUniqueName()](MQuestion& question) {
        if (question.getInstructionName() == from) question.setInstructionName(to);
    });
    list().deleteCurrent();
    list().selectByName(duplicate->getUniqueName());
    return true;
}

bool CEditInstruction::doIt() {
    const auto document = opener_.getDocument();
    auto* editor = static_cast<VInstWin*>(VEditWin::findEditingWindow(*document, kWindowName));
    // The width is settled when the window is made; a window that is already open keeps the one it
    // has.
    if (!editor) editor = &makeWindow<VInstWin>(document, LayoutHost{*opener_.getProblemSet()}.printableWidth());
    editor->show();
    editor->itemChosen(uniqueName_);
    editor->richText("CRichTextInstr").requestFocus();
    return true;
}

} // namespace quillet
