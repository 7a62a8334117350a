/*
 * Keeps the outline window in step with its testbank, from filling the rows to saving on close. A
 * model change goes through `modelChanged` to `refresh`, which runs the search again, lays the
 * rows out and updates title, status and properties; an edit in place ends in `editingEnded`,
 * which commits a changed text itself. `outline_` exists only while a testbank is shown, so many
 * methods test it first. `setDocument` and `onClosed` end an edit before they drop the outline,
 * because `editingEnded` still uses both outline and testbank.
 */
#include "windows/book/VBookWin.h"

#include "model/library/Library.h"
#include "model/prefs/WindowPositions.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/search/MQuestionNodeFilter.h"
#include "model/sets/MBook.h"
#include "render/pages/LayoutHost.h"
#include "shell/CDatabaseSave.h"
#include "util/Errors.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/book/BookOutline.h"
#include "windows/book/PropertiesPane.h"
#include "windows/book/StudyGuideOptions.h"

namespace quillet {
namespace {

/// The outline is as wide as the paper, less this.
constexpr int kOutlineNarrowing = 16;
constexpr int kBlankAnswerCount = 4;
/// Where the choice of "Show question text" is kept for the next testbank window.
const MString kShowsQuestionTextPath{R"(window[classname="VBookWin"].questiontext)"};

MRefPtr<MQuestionNodeFilter> searchOf(const MRefPtr<MBook>& book) {
    return book ? getNodeFilter(book->getTopNode().get()) : nullptr;
}

/// The node whose row shows `object`: itself, or that of its question. Null for what concerns all rows.
MRefPtr<MNode> rowNodeOf(MRefPtr<MObservable> object) {
    while (object && object->getClassID() != ModelClass::BookNode && object->getClassID() != ModelClass::SectionNode)
        object = object->getParentObservable();
    return object.as<MNode>();
}

} // namespace

VBookWin::VBookWin()
    : VPrintableWindow("VBookWin", "CBook", "OutlineList"), list_(listBox("OutlineList")),
      properties_(std::make_unique<PropertiesPane>(*this)),
      showsQuestionText_(getTaggedValue(kShowsQuestionTextPath) == u"1") {
    // Set before `onChange` is connected below, so that restoring the kept choice cannot send the
    // toggle command.
    checkBox("CCButQuestionText").setChecked(showsQuestionText_);
    connectOutline();
    checkBox("CCButQuestionText").onChange([this] { window().sendCommand(Cmd::ToggleQuestionText); });
}

VBookWin::~VBookWin() {
    window().mute();
}

void VBookWin::setDocument(MRefPtr<MDocument> document) {
    // An edit that ends here may still be committed through `getBook`, so it has to end before the
    // base class takes the new document.
    endEditing();
    outline_.reset();
    list_.clear();
    VPrintableWindow::setDocument(std::move(document));
    if (const auto book = getBook()) {
        // A question is written with its key in sight, so that the key is never a default nor left out.
        getLayoutHost().getDisplayContext().view.showKeyAnswers = isEditable();
        outline_ = std::make_unique<BookOutline>(list_, getLayoutHost().getDisplayContext());
        outline_->setShowsQuestionText(showsQuestionText_);
        outline_->setWidth(getLayoutHost().paperWidth() - kOutlineNarrowing);
        outline_->fill(book->getTopNode());
        updateTitle();
    }
    // These run for a null document too, so that nothing of the former testbank stays on view.
    updateSearchStatus();
    updateQuestionPosition();
    properties_->fillPropertyLists();
}

MRefPtr<MBook> VBookWin::getBook() const {
    return getProblemSet().as<MBook>();
}

int VBookWin::getChapterCount() const {
    return getBook() ? getBook()->getTopNode()->getChildCount() : 0;
}

MRefPtr<MNode> VBookWin::getChapter(int index) const {
    return getBook() ? getBook()->getTopNode()->getChild(index) : nullptr;
}

int VBookWin::getFirstSelectedChapterNumber() const {
    const auto node = getFirstSelected();
    return node ? node->getChapterNumber() : 0;
}

int VBookWin::getLastSelectedChapterNumber() const {
    const auto node = getLastSelected();
    return node ? node->getChapterNumber() : 0;
}

// What is shown

ElementRoot* VBookWin::getElements() const {
    return outline_ ? &outline_->elements() : nullptr;
}

// Needs a document. The title falls back to the file name for an unnamed testbank; the label shows
// both, as in "Algebra (alg1)" for the name "Algebra" and the file name "alg1".
void VBookWin::updateTitle() {
    const MString name = getBook()->getName();
    setTitle(name.isEmpty() ? getDocument()->getFileName() : name);
    label("CTAreaTBName").setText(MString::concat(name, " (", getDocument()->getFileName(), ")"));
}

void VBookWin::updateSearchStatus() {
    MString status;
    if (const auto search = searchOf(getBook()))
        status = MString::concat("Search criteria in effect. ", MString{search->resultCount()},
                                 search->resultCount() < 2 ? " question found out of " : " questions found out of ",
                                 MString{getBook()->questionCount()}, ".");
    label("CTAreaStatus").setText(status);
}

void VBookWin::updateQuestionPosition() {
    // The whole `||` is the condition: a position is shown while text is being edited, or while
    // exactly one node is selected. The count is that of the section's children, as in "1.2-3 of
    // 12 questions".
    const auto node = isEditingText() || getSelectedNodes().count() == 1 ? getCurrentQuestionNode() : nullptr;
    const auto section = node ? node->getParent() : nullptr;
    const int count = section ? section->getChildCount() : 0;
    label("CTAreaQID")
        .setText(
            section ? MString::concat(node->getLabel(), " of ", MString{count}, count == 1 ? " question" : " questions")
                    : MString{});
}

void VBookWin::writeSelectedQuestion() {
    const auto node = getFirstSelected();
    if (!outline_ || !node || !node->getQuestion()) return;
    if (!showsQuestionText_) toggleQuestionText();
    revealNode(node);
    // The body is searched for among the elements of the outline, so the texts must be on, the row
    // revealed and the layout done before `find`.
    outline_->layOut();
    PrintElement* body = getElements()->find([&node](PrintElement& element) {
        return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == node.get();
    });
    if (!body) return;
    getView().setFocus();
    if (getElements()->beginEditOf(*body)) selectionChanged();
}

void VBookWin::toggleQuestionText() {
    if (!outline_) return;
    endEditing();
    // Rows may change height when the texts come or go, so a row is remembered to scroll back to:
    // the selected one, or else the one at the scroll position.
    auto kept = rowNodeOf(getFirstSelected());
    if (!kept) kept = outline_->getRowNode(list_.cellAt(list_.scrollPosition()).row);

    showsQuestionText_ = !showsQuestionText_;
    setTaggedValue(kShowsQuestionTextPath, showsQuestionText_ ? 1 : 0);
    checkBox("CCButQuestionText").setChecked(showsQuestionText_);
    outline_->setShowsQuestionText(showsQuestionText_);
    if (kept) outline_->showRow(outline_->findRow(*kept));
    selectionChanged();
}

void VBookWin::layOutAgain() {
    if (!outline_) return;
    outline_->invalidateAllRows();
    outline_->setWidth(getLayoutHost().paperWidth() - kOutlineNarrowing);
    outline_->update();
}

void VBookWin::refresh() {
    if (!outline_) return;
    // The search comes first, because the status below reads its result count.
    if (const auto search = searchOf(getBook())) search->search();
    getLayoutHost().reinitPrintJob();
    layOutAgain();
    updateTitle();
    updateSearchStatus();
    updateQuestionPosition();
    properties_->fillPropertyLists();
}

void VBookWin::selectNodes(const NodeList& nodes, MRefPtr<MNode> shown) {
    if (!outline_) return;
    endEditing();
    outline_->reveal(nodes);
    VPrintableWindow::selectNodes(nodes);
    if (const auto row = rowNodeOf(shown)) outline_->showRow(outline_->findRow(*row));
}

void VBookWin::selectionChanged() {
    updateQuestionPosition();
    properties_->refreshProperties();
    VPrintableWindow::selectionChanged();
}

void VBookWin::scrollToRect(const gfx::Rect& area) {
    if (outline_) outline_->scrollToRect(area);
}

void VBookWin::handleMessage(kit::Message& message) {
    VPrintableWindow::handleMessage(message);
    if (message.id == kit::Msg::Created) list_.setFocus();
}

// Following the model

void VBookWin::objectWillBeRemoved(MObservable& subject) {
    if (!outline_) return;
    // The edit ends, and other editors of the subject close, while the subject still exists.
    endEditing();
    for (VEditWin* editor : openWindows<VEditWin>())
        if (editor != this && findEditingWindow(subject, editor->getName()) == editor) editor->close();

    const auto node = rowNodeOf(&subject);
    // A subject that is a row's own node takes the row away. A node without a row of its own loses
    // just its elements, and a subject that is no `MNode` leaves the rows alone.
    if (const auto* part = dynamic_cast<MNode*>(&subject); node && part == node.get())
        outline_->removeNodeRow(*node);
    else if (part)
        outline_->elements().removeForNode(*part);
}

void VBookWin::modelChanged(const ModelChanges&) {
    if (!outline_) return;
    // A testbank that is not editable keeps its date and is not marked, but its rows are still
    // rendered again.
    if (isEditable()) {
        getBook()->touchModificationDate();
        markModified();
    }
    refreshEditedValues();
    refresh(); // cheap, since only the rows in view are rendered
}

// Editing in place

void VBookWin::editedTextResized(MNode* node) {
    if (const auto row = rowNodeOf(node)) outline_->invalidateNodeRow(*row);
    outline_->layOut();
}

void VBookWin::editingEnded(PrintElement& element, bool changed) {
    titleOpenedByClick_ = false;
    const auto node = rowNodeOf(element.getEnclosingNode());
    // An edit without a change commits nothing. Otherwise the dates are touched before
    // `commitStore`, so that they go into the same commit as the text.
    if (changed) {
        if (const auto question = node ? node->getQuestion() : nullptr) question->touchModificationDate();
        getBook()->touchModificationDate();
        markModified();
        commitStore();
    }
    // Not at once: a click that ends the edit is about to look for its element.
    if (node) outline_->invalidateNodeRow(*node);
    list_.scheduleUpdate();
}

// Repairs

MString blankContainerName(const MNode& parent) {
    return parent.getParent() ? "New Section" : "New Chapter";
}

MRefPtr<MNode> appendBlankBranch(MBook& book, MNode& parent) {
    return insertBlankBranch(book, parent, parent.getChildCount() + 1);
}

// Recurses through `appendBlankBranch` until the parent is at the lowest level. With a level count
// of 3, a parent at level 1 gets a section, that section at level 2 gets another, and the one at
// level 3 gets the question, since 3 is not below 3. The outermost new node is returned, which
// need not be the question's.
MRefPtr<MNode> insertBlankBranch(MBook& book, MNode& parent, int position) {
    if (parent.getLevel() < book.getLevelCount()) {
        const auto section = book.newSectionNode();
        section->setName(blankContainerName(parent));
        // Inserted before the recursion, which asks the new section for its level.
        parent.insertChild(*section, position);
        appendBlankBranch(book, *section);
        return section;
    }
    const auto question = book.newQuestion();
    question->setOriginTag(kUserOrigin);
    for (int count = 0; count < kBlankAnswerCount; ++count) book.newAnswer(question)->setCorrect(count == 0);
    const auto node = book.newOutlineNode();
    parent.insertChild(*node, position);
    node->setContent(question);
    return node;
}

MRefPtr<MNode> VBookWin::repairAfterDelete(MNode& container) {
    if (container.holdsContent()) {
        NodeList created;
        ensureTwoAnswers(container, created);
        return created.first();
    }
    report_error_alert("Delete cannot leave an empty section in a testbank.");
    return appendBlankBranch(*getBook(), container);
}

MRefPtr<MNode> VBookWin::nodeToSelectAfterDelete(const NodeList& deleted) {
    if (const auto neighbour = findNeighbourToSelect(deleted)) return neighbour;
    const auto parent = deleted.isEmpty() ? nullptr : deleted.first()->getParent();
    return parent && parent->getParent() ? parent : nullptr;
}

// Saving and closing

bool VBookWin::commitStore() {
    if (!runCommand<CDatabaseSave>(getBook())) return false;
    if (!getDocument()->hasWorkingCopy()) markSaved();
    return true;
}

bool VBookWin::save() {
    endEditing();
    clearLastCommand(); // what could still be undeleted is not to be written
    return documentWindowCommands().saveTestbank(*this);
}

bool VBookWin::confirmClose() {
    window().finishEntry();
    if (!closeOtherDocumentWindows()) return false;
    endEditing();
    clearLastCommand();
    if (!isEditable()) return true;
    if (getBook()->isStudyGuide()) {
        // Cancelling here keeps the window open. Accepted options are stored outside an edit in
        // place, so the window is marked by hand; otherwise `saveBeforeClosing` could find it
        // unmodified and not offer to save.
        if (!askStudyGuideOptions(*getBook())) return false;
        markModified();
    }
    return saveBeforeClosing();
}

// Without a working copy the store is committed, and only if that fails is the user asked whether
// to lose the changes. With one, an unmodified window closes at once; for a modified one, Cancel
// and a failed save both keep it open.
bool VBookWin::saveBeforeClosing() {
    if (!getDocument()->hasWorkingCopy()) {
        if (commitStore()) return true;
        markModified();
        return showCustomAlert("Your latest changes to the testbank could not be saved. Do you want to close it and "
                               "lose them?") == AlertButton::Yes;
    }
    if (!isModified()) return true;
    const kit::Answer answer = kit::askYesNoCancel(
        MString::concat("Do you want to save your changes to the testbank ", getDocument()->getFileName(), "?"));
    if (answer == kit::Answer::Cancel || (answer == kit::Answer::Yes && !save())) return false;
    // Also reached after No, where nothing was saved: the changes are given up, so the window no
    // longer counts as modified.
    markSaved();
    return true;
}

void VBookWin::onClosed() {
    endEditing();
    properties_->setShown(false);
    outline_.reset();
    list_.clear();
    // Read before the base class closes, since the document may be gone afterwards, and the
    // library needs the path at the end.
    const MString path = getDocument() ? getDocument()->getUserPath() : MString{};
    VPrintableWindow::onClosed();
    if (!path.isEmpty()) refreshLibraryForTestbank(path);
}

} // namespace quillet
