/*
 * Ties a window to its document and answers what commands ask about the selection. The answers are
 * worked out from `getSelectedNodes` at each call, so nothing here has to follow a change of
 * selection. The free functions at the end search the open windows for one that shows a given
 * problem set or file.
 */
#include "shell/VDocumentWindow.h"

#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "platform/os/Folders.h"

#include <unordered_set>

namespace quillet {
namespace {

// Answers the first match. Windows without a problem set are passed over, so `matches` can take
// plain references.
VDocumentWindow* findDocumentWindow(const std::function<bool(MDocument&, MProblemSet&)>& matches) {
    for (VDocumentWindow* window : openWindows<VDocumentWindow>())
        if (const auto problemSet = window->getProblemSet(); problemSet && matches(*window->getDocument(), *problemSet))
            return window;
    return nullptr;
}

} // namespace

void VDocumentWindow::setDocument(MRefPtr<MDocument> document) {
    clearLastCommand();
    // Must come before the move, which leaves `document` null.
    observe(document);
    document_ = std::move(document);
}

MRefPtr<MProblemSet> VDocumentWindow::getProblemSet() const {
    return document_ ? document_->getProblemSet() : nullptr;
}

MRefPtr<MCalcVariant> VDocumentWindow::getSelectedVariables() const {
    const auto node = getCurrentQuestionNode();
    const auto question = node ? node->getQuestion() : nullptr;
    return question ? question->getVariables() : nullptr;
}

int VDocumentWindow::countSelected(ClassID contentClass) const {
    int count = 0;
    for (const NodeList selection = getSelectedNodes(); const auto& node : selection)
        count += node->getContentClassID() == contentClass;
    return count;
}

NodeList VDocumentWindow::getSelectedQuestionNodes() const {
    NodeList leaves;
    for (const NodeList selection = getSelectedNodes(); const auto& node : selection) node->collectContentNodes(leaves);

    // A question that is selected together with its container is collected twice, and `seen` drops
    // the repeat. With a container of Q1 and Q2 selected, and Q2 as well, the leaves are Q1, Q2,
    // Q2 and the result is Q1, Q2.
    NodeList questions;
    std::unordered_set<const MNode*> seen;
    for (const auto& leaf : leaves)
        if (leaf->getContentClassID() == ModelClass::Question && seen.insert(leaf.get()).second) questions.add(leaf);
    return questions;
}

// Climbs from a selected row, such as an answer, to the question above it. The climb ends at a
// node without content, so a selected container gives null.
MRefPtr<MNode> VDocumentWindow::getCurrentQuestionNode() const {
    MRefPtr<MNode> node = getFirstSelected();
    while (node && node->holdsContent() && node->getContentClassID() != ModelClass::Question) node = node->getParent();
    return node && node->holdsContent() ? node : nullptr;
}

void VDocumentWindow::syncQuestionWindows() {
    // Windows in any other status are left out, as they may not be ready to follow.
    for (VAppWindow* other : openWindows<VAppWindow>())
        if (other != this && other->getStatus() == Status::Open) other->followSelection(*this);
}

void VDocumentWindow::keepAbove(VWindow& tool) {
    kit::Window& owned = tool.window();
    const bool opening = !owned.isShown();
    owned.setOwner(&window().topWindow());
    // One that is open already stays where it was put, unless it hides the question that the teacher is to work on:
    // it was placed beside another question, which may have been just above or below this one.
    const auto question = getCurrentQuestionScreenRect();
    // When no question shows on the screen there is nothing to sit beside, and the tool keeps its
    // place even as it opens.
    if (question && (opening || owned.rect().intersects(*question))) owned.placeBeside(*question);
}

void VDocumentWindow::onClosed() {
    VAppWindow::onClosed();
    // Whoever still holds the document must not keep its working copy and its lock.
    if (document_ && document_->hasWorkingCopy()) document_->close();
    document_.reset();
}

VDocumentWindow* findWindowByProblemSet(const MProblemSet& problemSet) {
    // Compares addresses, so another object with the same title does not match.
    return findDocumentWindow([&](MDocument&, MProblemSet& shown) { return &shown == &problemSet; });
}

VDocumentWindow* findWindowByProblemSetName(const MString& title, bool isTestbank) {
    return findDocumentWindow([&](MDocument&, MProblemSet& shown) {
        // A test and a testbank may bear the same title, so the kind has to match too.
        return (isTestbank ? shown.isBook() : shown.isExam()) && shown.getTitle() == title;
    });
}

VDocumentWindow* findWindowByPath(const MString& path) {
    return findDocumentWindow([&](MDocument& document, MProblemSet&) {
        return os::isSameFile(document.getUserPath().toUtf8(), path.toUtf8());
    });
}

} // namespace quillet
