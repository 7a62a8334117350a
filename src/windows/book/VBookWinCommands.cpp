// The testbank window's own commands, and when it allows those of others.

#include "model/sets/MBook.h"
#include "windows/book/BookOutline.h"
#include "windows/book/PropertiesPane.h"
#include "windows/book/VBookWin.h"

#include <algorithm>

namespace quillet {
namespace {

// A snapshot of what is selected, taken once for each update of the menus, so that all the rules
// judge the same state.
struct Selection {
    bool editing;
    int items, questions, answers;

    // Needs at least one item, so an empty selection fails here and in wholeQuestions. Two
    // selected sections give items 2, questions 0, answers 0 and pass both tests.
    bool onlySections() const { return items > 0 && questions == 0 && answers == 0; }
    bool wholeQuestions() const { return items > 0 && answers == 0; }
    // Looks at questions alone: one question selected together with two answers passes here but
    // fails wholeQuestions.
    bool oneQuestion() const { return !editing && questions == 1; }
};

// The rule is a plain function pointer, so a lambda in the table can capture nothing and must
// decide from the Selection it is given.
struct MenuRule {
    Cmd command;
    bool (*allows)(const Selection&);
};

/// What a testbank asks of the selection, beyond what each command asks for itself.
constexpr MenuRule kTestbankMenuRules[] = {
    {Cmd::SelectAll, [](const Selection& s) { return s.editing; }},
    {Cmd::FindAndReplace, [](const Selection& s) { return !s.editing; }},
    {Cmd::GlobalStyle, [](const Selection& s) { return !s.editing; }},
    {Cmd::AddQuestion, [](const Selection& s) { return !s.editing && (s.onlySections() || s.oneQuestion()); }},
    {Cmd::Sort, [](const Selection& s) { return s.onlySections(); }},
    {Cmd::Regenerate, [](const Selection& s) { return s.editing || s.items > 0; }},
    {Cmd::ScrambleAnswers, [](const Selection& s) { return !s.editing && s.items > 0; }},
    {Cmd::MarkCorrect, [](const Selection& s) { return !s.editing && s.answers > 0; }},
    {Cmd::ChangeType, [](const Selection& s) { return s.oneQuestion(); }},
    {Cmd::AnswerRules, [](const Selection& s) { return s.oneQuestion(); }},
    {Cmd::PrintCameraCopy, [](const Selection& s) { return s.wholeQuestions(); }},
    {Cmd::ExportTestbankQuestions, [](const Selection& s) { return !s.editing && s.wholeQuestions(); }},
};

} // namespace

bool VBookWin::doCommand(kit::Id id) {
    window().finishEntry();
    const auto command = id.as<Cmd>();
    // The cases below use the outline without testing it, so until there is one every command goes
    // to the base class.
    if (!outline_) return VPrintableWindow::doCommand(id);
    switch (command) {
    case Cmd::Save:
        // The window is marked saved only after a save that succeeded. A failed one still counts
        // as handled and is not tried again by the base class.
        if (save() && getDocument()) markSaved();
        return true;
    case Cmd::ToggleQuestionText: toggleQuestionText(); return true;
    case Cmd::ToggleProperties: properties_->setShown(!properties_->isShown()); return true;
    case Cmd::ExpandSelection: expandSelection(); return true;
    case Cmd::CollapseAll:
        // Editing ends before the rows close, the same order that toggleRow keeps for a single
        // row.
        endEditing();
        outline_->contractAll();
        selectionChanged();
        return true;
    case Cmd::FirstPage:
    case Cmd::PreviousPage:
    case Cmd::NextPage:
    case Cmd::LastPage: scrollOutline(command); return true;
    case Cmd::Delete:
        // With text being edited or nodes selected, Delete leaves the switch and the base class
        // carries it out. Only a selection that is neither is handled here.
        if (isEditingText() || !getSelectedNodes().isEmpty()) break;
        deleteSelectedMark();
        return true;
    default: break;
    }
    return VPrintableWindow::doCommand(id);
}

void VBookWin::enableCommands() {
    // The base class goes first because the rules below only take away: a rule that allows a
    // command leaves the base class's answer standing.
    VPrintableWindow::enableCommands();
    if (!outline_) return;

    const Selection selection{isEditingText(), getSelectedNodes().count(), countSelected(ModelClass::Question),
                              countSelected(ModelClass::Answer)};
    for (const auto& [command, allows] : kTestbankMenuRules)
        if (!allows(selection)) enableMenuItem(command, false);

    // With content 1000 high and a view of 300, the bottom is reached at 700. Content of 200 in
    // that view gives 0 >= -100, so top and bottom hold at once and all four paging commands are
    // off.
    const bool atTop = list_.scrollPosition().y < 1;
    const bool atBottom = list_.scrollPosition().y >= list_.contentSize().height - list_.viewSize().height;
    for (const Cmd command : {Cmd::FirstPage, Cmd::PreviousPage}) enableMenuItem(command, !atTop);
    for (const Cmd command : {Cmd::NextPage, Cmd::LastPage}) enableMenuItem(command, !atBottom);
    for (const Cmd command : {Cmd::ToggleQuestionText, Cmd::ToggleProperties, Cmd::TextMarks}) enableMenuItem(command);
    enableMenuItem(Cmd::Save, isEditable());
    // onlySections has to be asked as well, since selectionFullyExpanded is true of an empty
    // selection.
    enableMenuItem(Cmd::ExpandSelection, selection.onlySections() && !selectionFullyExpanded());
    enableMenuItem(Cmd::CollapseAll, !outline_->allRowsContracted());

    setMenuItemText(Cmd::DocumentInfo, "Testbank &Information");
    // The text names what the command would switch to, not what is shown now.
    setMenuItemText(Cmd::ToggleQuestionText, showsQuestionText_ ? "&Question ID" : "&Question Text");
    setMenuItemText(Cmd::ToggleProperties,
                    properties_->isShown() ? "Hide Question &Properties" : "Show Question &Properties");
}

void VBookWin::updateToolbar() {
    VPrintableWindow::updateToolbar();
    if (EditToolbar* toolbar = getEditToolbar()) {
        toolbar->setItemHelpText(Tool::DocumentInfo, "Testbank Information");
        toolbar->setItemHelpText(Tool::TogglePinned, "Pin/Unpin Answer Position");
    }
}

// Counted in whole screens: Page Up from anywhere within the second screen goes to the top, and Page Down from the
// last whole screen goes to the end.
void VBookWin::scrollOutline(Cmd command) {
    // At least 1, as the height is divided by below and a view squeezed to nothing would make it
    // zero.
    const int page = std::max(1, list_.viewSize().height);
    const int y = list_.scrollPosition().y;
    const int pages = list_.contentSize().height / page;
    if (command == Cmd::FirstPage) list_.scrollToY(0);
    // With a page of 300, y 650 lies in the third screen (650 / 300 = 2) and goes to 350, while y
    // 350 gives 1 and goes to 0.
    if (command == Cmd::PreviousPage) list_.scrollToY(y / page > 1 ? y - page : 0);
    if (command == Cmd::NextPage && y / page < pages) list_.scrollToY(y + page);
    if (command == Cmd::LastPage || (command == Cmd::NextPage && y / page >= pages)) outline_->scrollToEnd();
}

void VBookWin::expandSelection() {
    const NodeList selection = getSelectedNodes();
    outline_->expandFully(selection);
    // The row is looked up after expanding, so that its number fits the rows as they now stand.
    if (!selection.isEmpty()) outline_->showRow(outline_->findRow(*selection.first()));
}

bool VBookWin::selectionFullyExpanded() const {
    return std::ranges::all_of(getSelectedNodes().items(),
                               [this](const auto& node) { return outline_->isFullyExpanded(*node); });
}

/// What is selected stands for no node, and takes itself away.
void VBookWin::deleteSelectedMark() {
    // The right to edit is tested first, so in a read-only window the selected element is not even
    // asked. When either test fails, the testbank is not marked modified.
    if (!isEditable() || !getElements()->querySelected()) return;
    markModified();
    refresh();
}

} // namespace quillet
