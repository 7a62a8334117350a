/*
 * Adds blank questions and sections to a book, and ties the structure commands to the menu and to
 * drops. Each table entry pairs an action with a test of whether it is available, and the small
 * predicates at the top serve as those tests. The two commands look at the selection again when
 * they run and return false if it does not suit them, so they do not depend on the menu's test.
 */
#include "commands/structure/StructureCommands.h"

#include "commands/structure/CCopy.h"
#include "commands/structure/CDeleteCommand.h"
#include "commands/structure/DragCommands.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "shell/CommandTable.h"
#include "shell/VClipWin.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/VPrintableWindow.h"
#include "windows/book/VBookWin.h"

namespace quillet {
namespace {

bool hasSelection(VDocumentWindow& window) {
    return !window.getSelectedNodes().isEmpty();
}

// Cut and Delete change the document, so a selection alone is not enough as it is for Copy.
bool mayRemove(VPrintableWindow& window) {
    return window.isEditable() && hasSelection(window);
}

/// The selected container; for a chapter that holds sections, its last section.
MRefPtr<MNode> sectionForQuestions(const VDocumentWindow& window) {
    // A selected question gives null here, as does an empty selection; the callers deal with a
    // question themselves.
    auto section = window.getFirstSelected();
    if (!section || section->holdsContent()) return nullptr;
    // Children count from 1, so the child at `getChildCount()` is the last. The descent stops at a
    // container that is empty or whose last child is a question, which is where a question can be
    // appended.
    while (section->getChildCount() > 0 && !section->getChild(section->getChildCount())->holdsContent())
        section = section->getChild(section->getChildCount());
    return section;
}

// The parent is required because a new section goes in beside the selected container, and the top
// node has no place beside it.
bool selectsAContainer(VBookWin& window) {
    const auto first = window.getFirstSelected();
    return window.isEditable() && first && !first->holdsContent() && first->getParent();
}

/// A selected question, which a new one follows in its section.
bool selectsAQuestion(VBookWin& window) {
    const auto first = window.getFirstSelected();
    return window.isEditable() && first && first->getQuestion() && first->getParent();
}

} // namespace

bool CAddQuestionCommand::restructure(ChangeBatch& batch) {
    const auto book = getProblemSet().isBook() ? MRefPtr<MBook>{&static_cast<MBook&>(getProblemSet())} : nullptr;
    const auto selected = getWindow().getFirstSelected();
    // A selected question decides both the section and the position: with the second question
    // selected, the new one goes to 3. In the other case the question goes to the end of the
    // section found.
    const auto after = selected && selected->getQuestion() ? selected : nullptr;
    const auto section = after ? after->getParent() : sectionForQuestions(getWindow());
    if (!section || !book) return false;
    const auto added = after ? insertBlankBranch(*book, *section, section->indexOfChild(*after) + 1)
                             : appendBlankBranch(*book, *section);
    // The branch helpers have already put the node into the book, so it is only recorded in the
    // batch here, not inserted again.
    recordInsertion(added, batch);
    selectAfterwards(NodeList{added});
    return true;
}

bool CAddSectionCommand::restructure(ChangeBatch& batch) {
    const auto sibling = getWindow().getFirstSelected();
    const auto parent = sibling ? sibling->getParent() : nullptr;
    const auto book = getProblemSet().isBook() ? MRefPtr<MBook>{&static_cast<MBook&>(getProblemSet())} : nullptr;
    if (!parent || !book || sibling->holdsContent()) return false;
    const auto section = book->newSectionNode();
    // The name is derived from the parent, as it depends on the level at which the container is
    // added.
    section->setName(blankContainerName(*parent));
    adopt(section);
    // The section goes in first, so that the blank branch below is appended to a container that
    // already has its place in the book.
    insert(section, {parent, parent->indexOfChild(*sibling) + 1}, batch);
    recordInsertion(appendBlankBranch(*book, *section), batch);
    selectAfterwards(NodeList{section});
    return true;
}

void registerStructureCommands() {
    DocumentWindowCommands& windows = documentWindowCommands();
    // Drops reach the commands through these two hooks, so the window code can start them without
    // naming their classes.
    windows.copyDropped = [](VDocumentWindow& source, VDocumentWindow& target, MRefPtr<MNode> at) {
        target.run<CDragDropCommand>(source, target, std::move(at));
    };
    windows.moveSelection = [](VDocumentWindow& window, MRefPtr<MNode> at) {
        window.run<CMoveItemsCommand>(window, std::move(at));
    };
    CommandTable::add<VDocumentWindow>(
        Cmd::Copy, [](VDocumentWindow& window) { runCommand<CCopy>(window); }, hasSelection);
    CommandTable::add<VPrintableWindow>(
        Cmd::Cut, [](VPrintableWindow& window) { window.run<CCut>(window); }, mayRemove);
    CommandTable::add<VPrintableWindow>(
        Cmd::Delete, [](VPrintableWindow& window) { window.run<CDeleteCommand>(window); }, mayRemove);
    CommandTable::add<VPrintableWindow>(
        Cmd::Paste, [](VPrintableWindow& window) { window.run<CPasteCommand>(window); },
        [](VPrintableWindow& window) { return clipboardHasItems() && window.canInsertAtSelection(); });
    CommandTable::add<VPrintableWindow>(
        Cmd::PasteBefore, [](VPrintableWindow& window) { window.run<CPasteCommand>(window, InsertPlace::Before); },
        [](VPrintableWindow& window) {
            // The selection is tested first, so `canPasteAt` is asked about a node that is really
            // selected.
            return clipboardHasItems() && hasSelection(window) && window.canPasteAt(window.getFirstSelected().get());
        });
    CommandTable::add<VBookWin>(
        Cmd::AddQuestion,
        [](VBookWin& window) {
            // Writing starts only if the question was added. The command has selected it by then,
            // which is what `writeSelectedQuestion` relies on, and the edit joins the step just
            // made.
            if (window.run<CAddQuestionCommand>(window))
                window.beginEditWithinLastStep([&window] { window.writeSelectedQuestion(); });
        },
        [](VBookWin& window) { return selectsAContainer(window) || selectsAQuestion(window); });
    CommandTable::add<VBookWin>(
        Cmd::AddSection, [](VBookWin& window) { window.run<CAddSectionCommand>(window); }, selectsAContainer);
}

} // namespace quillet
