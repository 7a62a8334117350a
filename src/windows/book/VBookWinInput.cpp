// How the testbank window answers the mouse and the keys in its outline.

#include "embed/ui/RichTextNotices.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/book/BookOutline.h"
#include "windows/book/VBookWin.h"
#include "windows/lists/VInstWin.h"

namespace quillet {
namespace {

/// Inside the word True or False that a true/false question shows as its answer.
bool isTrueFalseWord(const PrintElement& element) {
    const MNode* row = element.getEnclosingNode();
    if (!row || row->getContentID() || row->getDisplayValue() < 1) return false;
    const auto parent = row->getParent();
    const auto question = parent ? parent->getQuestion() : nullptr;
    return question && question->getType() == QuestionType::TrueFalse;
}

} // namespace

void VBookWin::connectOutline() {
    list_.onDrawCell([this](gfx::Port& port, kit::Cell cell, const gfx::Rect&) {
        if (outline_) outline_->drawRow(port, cell.row);
    });
    for (const kit::Msg id : {kit::Msg::Scrolled, kit::Msg::Layout, kit::Msg::Update})
        list_.after(id, [this] {
            if (outline_) outline_->layOut();
        });
    for (const kit::Msg id : {kit::Msg::ExpandRequest, kit::Msg::ContractRequest})
        list_.instead(id, [this](kit::Message& request) { toggleRow(request.cell.row); });
    list_.instead(kit::Msg::KeyDown, [this](kit::Message& key) {
        if (!handleOutlineKey(key)) key.passOn();
    });
    // The first click of a double click on a selected chapter opens its title, and the second lands in the open
    // text: it asks for the whole title, as a double click on a title that is not yet open does.
    list_.on(kTextDoubleClicked, [this] {
        CRichTextWidget* title = std::exchange(titleOpenedByClick_, false) ? focusedTextWidget() : nullptr;
        if (!title || !title->getText()) return;
        title->getText()->selectAll(true);
        title->notifyEdited();
        title->setClickClaimed(true);
    });
    list_.on(kCharacterTyped, [this] { titleOpenedByClick_ = false; });
}

/// Right opens the selected section and Left closes it. A letter typed on it names it anew.
bool VBookWin::handleOutlineKey(const kit::Message& key) {
    if (isEditingText()) return false;
    if (key.key == kit::Key::Character && !key.modifiers.anyButShift()) {
        const auto section = getFirstSelected();
        if (!section || section->holdsContent() || getSelectedNodes().count() != 1) return false;
        if (!editSectionTitle(*section)) {
            kit::beep();
            return true;
        }
        if (CRichTextWidget* title = focusedTextWidget()) title->insertPlainText(std::u16string(1, key.character));
        return true;
    }
    if (key.key != kit::Key::Left && key.key != kit::Key::Right) return false;
    const auto node = getFirstSelected();
    if (node && !node->holdsContent() && outline_->isExpanded(*node) == (key.key == kit::Key::Left))
        toggleRow(outline_->findRow(*node));
    return true;
}

bool VBookWin::editSectionTitle(const MNode& section) {
    PrintElement* title = getElements()->find([&section](const PrintElement& element) {
        return element.getKind() == NodeTag::DisplayValue && element.getEnclosingNode() == &section;
    });
    if (!title || !isEditable() || !getElements()->beginEditOf(*title)) return false;
    selectionChanged();
    CRichTextWidget* editor = focusedTextWidget();
    if (!editor || !editor->getText()) return false;
    editor->getText()->selectAll(true);
    editor->notifyEdited();
    return true;
}

void VBookWin::toggleRow(int row) {
    endEditing();
    const MRefPtr<MNode> section = outline_->getRowNode(row);
    outline_->toggleRow(row);
    if (!section) return;
    selectNodes(NodeList{section});
    // What opened is brought into view, as far as it fits below its section.
    if (outline_->isExpanded(*section)) {
        outline_->showRow(row + outline_->list().descendantCount(row));
        outline_->showRow(row);
    }
}

bool VBookWin::takesClickAt(gfx::Point point) const {
    return point.x >= OutlineRowGroup::kLeftBand;
}

void VBookWin::clickEnded(gfx::Point point, bool wasSelected) {
    // One click on True or False makes it the answer, as a check mark shows it.
    if (const PrintElement* hit = getElements()->elementAt(point); hit && isEditable() && isTrueFalseWord(*hit)) {
        documentWindowCommands().markCorrect(*this);
        return;
    }
    PrintElement* element = wasSelected ? getElements()->elementAt(point) : nullptr;
    if (!element || element->getKind() != NodeTag::DisplayValue || element->getEnclosingNode()->holdsContent()) return;
    if (!getElements()->beginEditOf(*element)) return;
    titleOpenedByClick_ = true;
    selectionChanged();
}

void VBookWin::openAt(gfx::Point point) {
    const int row = list_.cellAt(point).row;
    MNode* node = outline_->getRowNode(row);
    if (!node) return;
    if (!node->holdsContent()) {
        // On its title a double click names a chapter or section anew; elsewhere on its row it opens or closes it.
        const PrintElement* element = getElements()->elementAt(point);
        if (element && element->getKind() == NodeTag::DisplayValue && editSectionTitle(*node)) return;
        return toggleRow(row);
    }

    const PrintElement* element = getElements()->elementAt(point);
    const TextKind kind = element ? element->getKind() : kNoTextKind;
    if (kind == QuestionTag::Instruction && isEditable())
        runCommand<CEditInstruction>(*this, node->getQuestion()->getInstructionName());
    else if (kind != NodeTag::DisplayValue && (showsQuestionText_ || !node->getQuestion()))
        VPrintableWindow::openAt(point);
    else if (node->getQuestion()) {
        // A question's label is not its own to change: a double click on its row writes in the question.
        selectNodes(NodeList{MRefPtr<MNode>{node}});
        writeSelectedQuestion();
    }
}

/// A chapter or section of this testbank stays on its level, and one of another goes only beside or into a container
/// of as many levels, so that the outline keeps its depth.
std::optional<VBookWin::DropTarget> VBookWin::findDropTarget(gfx::Point point, const MNode* dragged) const {
    const auto target = VPrintableWindow::findDropTarget(point, dragged);
    if (!target || !target->node) return std::nullopt;
    const bool isSection = dragged && !dragged->holdsContent();
    const bool isOwnSection = isSection && dragged->getProblemSet() == getProblemSet();
    if (isOwnSection && dragged->getLevel() != target->node->getLevel()) return std::nullopt;
    if (isSection && !target->node->holdsContent() && dragged->getLevelsBelow() != target->node->getLevelsBelow())
        return std::nullopt;
    return target;
}

void VBookWin::executeDrop(VDocumentWindow& source, const DropTarget& target) {
    if (&source == this)
        documentWindowCommands().moveSelection(*this, target.node);
    else
        documentWindowCommands().copyDropped(source, *this, target.node);
}

} // namespace quillet
