/*
 * Carries out the edits of a test that go beyond a single field: order and pins, page breaks,
 * notes, shared instructions, and the marks left on edited questions. Changes made through a
 * ChangeBatch arrive in modelChanged, which stamps the questions, sorts, splits instruction runs
 * and lays the pages out, in that order. Edits without a batch call markModified and
 * applyOrderAndRefresh themselves. Text edited in place comes back through editingEnded, which
 * lays out again and runs CDatabaseSave.
 */
#include "model/base/ChangeBatch.h"
#include "model/prefs/Product.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Alerts.h"
#include "render/pages/ExamLayout.h"
#include "shell/CDatabaseSave.h"
#include "windows/test/VExamWin.h"

#include <algorithm>
#include <unordered_set>

namespace quillet {
namespace {

// Gives an empty array without a test, so the loops over it simply do nothing.
MRefArray<MNode> questionNodesOf(const VExamWin& window) {
    const auto top = window.getTopNode();
    return top ? top->getChildren() : MRefArray<MNode>{};
}

/// The question's node for that of a question or of one of its answers; else null.
MRefPtr<MNode> questionNodeFor(MObservable& object) {
    // Null for an observable that is not a node, so callers may pass whatever a change reports.
    auto* node = dynamic_cast<MNode*>(&object);
    if (node && node->getClassID() == ModelClass::AnswerNode) return node->getParent();
    return node && node->getClassID() == ModelClass::ExamNode ? node : nullptr;
}

void markEditedBy(MObservable& object) {
    if (const auto node = questionNodeFor(object)) VExamWin::markQuestionEdited(*node);
}

} // namespace

// Order and pins

bool VExamWin::canScramble() const {
    // This test also protects the `end() - 1` below, which would be invalid for an empty array.
    if (!hasSeveralQuestions() || getExam()->getOrderMode() == OrderMode::ByLabel) return false;
    const MRefArray<MNode> nodes = questionNodesOf(*this);
    return std::none_of(nodes.begin(), nodes.end() - 1, [](const auto& node) { return node->hasPageBreak(); });
}

bool VExamWin::anyPinned() const {
    return !std::ranges::all_of(questionNodesOf(*this), [](const auto& node) { return node->isMovable(); });
}

void VExamWin::unpinAll() {
    for (const auto& node : questionNodesOf(*this)) node->setMovable(true);
}

bool VExamWin::confirmPinnedMove() {
    if (askedAboutPinned_ || !anyPinned()) return true;
    // Stores the answer as well as returning it: a "no" leaves the flag false, so the next move
    // asks again.
    return askedAboutPinned_ = kit::askYesNo("This operation may change the position of one or more pinned questions.");
}

bool VExamWin::confirmUserDefinedOrder() {
    const auto exam = getExam();
    if (exam->getOrderMode() == OrderMode::UserDefined) return true;
    if (!kit::askYesNo("If you choose to pin questions, " + getProductTitle() +
                       " will set sorting to \"User-Defined Order.\" Ok to continue?"))
        return false;
    // Set only after the user agrees; on refusal the test keeps its order mode and the caller must
    // not pin.
    exam->setOrderMode(OrderMode::UserDefined);
    markModified();
    return true;
}

void VExamWin::togglePageBreak() {
    const auto node = getCurrentQuestionNode();
    if (!node) return;
    // Asks only when the break would really cost something: not when removing one, nor when
    // scrambling is already impossible.
    if (!node->hasPageBreak() && canScramble() &&
        !kit::askOkCancel("To insert a page break we must disable your ability to scramble questions.\n"
                          "Do want to insert this page break?"))
        return;
    node->setPageBreak(!node->hasPageBreak());
    // The commit reaches modelChanged, which marks the window modified and lays out the pages, so
    // neither is done here.
    ChangeBatch batch{false};
    batch.addModified(node);
    batch.commit();
    clearLastCommand(); // the step before cannot be taken back over this change
}

bool VExamWin::deleteSelectedElement() {
    // Selected nodes are left to the base class's Delete; returning false passes the command on.
    if (!getSelectedNodes().isEmpty()) return false;
    if (isEditable() && layout_->querySelected()) {
        markModified();
        applyOrderAndRefresh();
    }
    return true;
}

// Notes and instructions

void VExamWin::addNote() {
    const auto note = getExam()->getResourceManager()->newNoteResource();
    const auto text = getDocument()->newFormattedText();
    text->applyTextStyle(getExam()->getInstructionEditStyle());
    text->appendPlainText("Add Note Here");
    note->setDescription("Note");
    note->setText(text);
    // All selected questions name the same note resource, so a later edit of its text shows for
    // each of them.
    for (const NodeList selection = getSelectedQuestionNodes(); const auto& node : selection)
        node->getQuestion()->setNoteName(note->getUniqueName());
    clearLastCommand(); // the step before cannot be taken back over this change
    markModified();
    applyOrderAndRefresh();
}

void VExamWin::splitInstructionRuns() {
    // Holds the names that have already headed a run. For questions named A, A, B, A, the first
    // two keep A, B stays, and the last starts a second run of A, so it gets the unique name of an
    // imported copy. A second call then finds each name in one run and changes nothing.
    std::unordered_set<MString> seen;
    MString runName, nameToUse;
    for (const auto& node : questionNodesOf(*this)) {
        const auto question = node->getQuestion();
        // A node without a question neither ends a run nor starts one.
        if (!question) continue;
        const MString name = question->getInstructionName();
        if (name != runName) {
            runName = nameToUse = name;
            const auto resources = getExam()->getResourceManager();
            const auto shared = seen.insert(name).second ? nullptr : resources->getInstruction(name);
            if (shared) nameToUse = resources->importResource(*shared)->getUniqueName();
        }
        if (nameToUse != name) question->setInstructionName(nameToUse);
    }
}

bool VExamWin::removeEmptiedResource(const MNode& row, TextKind kind) {
    const auto resource = row.getContent().as<MFormattedTextResource>();
    // A resource without any text object counts as empty too.
    if (!resource || (resource->getText() && resource->getText()->getTextLength() > 0)) return false;
    const bool isNote = kind == QuestionTag::Note;
    if (!kit::askOkCancel(MString::concat("The current ", isNote ? "note" : "instruction",
                                          " is empty. Do you want to remove it from this question?")))
        return false;

    const MString name = resource->getUniqueName();
    // Goes through the whole test, since several questions can name one resource; each of them
    // loses the name.
    for (const auto& node : questionNodesOf(*this)) {
        const auto question = node->getQuestion();
        if (question && question->getNoteName() == name) question->setNoteName({});
        if (question && question->getInstructionName() == name) question->setInstructionName({});
    }
    clearLastCommand(); // giving the text back would not give the questions their note or instruction again
    markModified();
    return true;
}

// Editing in place

void VExamWin::editedTextResized(MNode* node) {
    // One node's cached elements are dropped when it is known; a null node clears the entire
    // cache, as nothing tells which elements are stale.
    node ? layout_->dropCachedElements(*node) : layout_->clearElementCache();
    layOutPages();
}

void VExamWin::editingEnded(PrintElement& element, bool changed) {
    const TextKind kind = element.getKind();
    const MRefPtr<MNode> node = element.getEnclosingNode();
    if (kind == QuestionTag::Instruction || kind == QuestionTag::Note) {
        // Removing the resource counts as a change even if no text was altered, so that the layout
        // and the save below still happen.
        if (node && removeEmptiedResource(*node, kind)) changed = true;
    } else if (const auto question = changed ? questionNodeOf(element) : nullptr) {
        const MString label = question->getIDLabel();
        markQuestionEdited(*question);
        // The test may have been saved since the last key.
        if (question->getIDLabel() != label) markModified();
    }
    if (!changed) return;
    // Choices may fit other columns now, and the key shows the text too.
    editedTextResized(node.get());
    runCommand<CDatabaseSave>(getExam());
}

void VExamWin::markQuestionEdited(MNode& node) {
    const auto question = node.getQuestion();
    if (!question) return;
    question->touchModificationDate();
    const MString label = node.getIDLabel();
    // A label with the user's own origin gets the new date but no "+" or pencil mark. Otherwise
    // "12" becomes "12+" once, and stays so on later edits.
    if (label.contains(kUserOrigin)) return;
    if (!label.containsChar(u'+')) node.setIDLabel(label + '+');
    node.setPencilMark();
}

MRefPtr<MNode> VExamWin::newQuestionNode(const MNode* near) {
    const auto exam = getExam();
    const auto node = exam->newOutlineNode(near);
    // Only a question's node without a label is numbered, so a label already given by
    // newOutlineNode stands.
    if (node->getClassID() == ModelClass::ExamNode && node->getIDLabel().isEmpty())
        node->setIDLabel(MString::concat(kUserOrigin, '-', MString{exam->nextSerialNumber()}));
    return node;
}

// Changes of the model

void VExamWin::objectWillBeRemoved(MObservable& subject) {
    // Done before the removal, while the answer can still lead to its question through its parent.
    if (subject.getClassID() == ModelClass::AnswerNode) markEditedBy(subject);
    // Other windows editing this very object must close, or they would go on editing something no
    // longer in the test.
    for (VEditWin* editor : openWindows<VEditWin>())
        if (editor != this && editor->getEditedObject() == &subject) editor->close();
    if (const auto* node = dynamic_cast<MNode*>(&subject); node && layout_) layout_->removeForNode(*node);
    markModified();
}

void VExamWin::modelChanged(const ModelChanges& changes) {
    if (!layout_) return;
    for (const auto& object : changes.insertedOrDeleted)
        if (object->getClassID() == ModelClass::AnswerNode) markEditedBy(*object);
    if (changes.contentEdited)
        for (const auto& object : changes.modifiedBelow) markEditedBy(*object);
    // Before the layout takes the editor's text, which would bring the old values back.
    refreshEditedValues();

    const auto exam = getExam();
    // After a pure rearrangement the sort is skipped, so that the positions just given stand.
    const bool onlyRearranged =
        changes.insertedOrDeleted.isEmpty() && changes.modified.isEmpty() && changes.modifiedBelow.isEmpty();
    if (!onlyRearranged) exam->applyOrdering();
    // Comes after the sort, because runs are made of neighbouring questions and sorting changes
    // who the neighbours are.
    if (!changes.insertedOrDeleted.isEmpty()) splitInstructionRuns();
    exam->touchModificationDate();
    markModified();
    layOutAgain();
    window().scheduleUpdate();
}

} // namespace quillet
