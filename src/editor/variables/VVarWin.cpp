/*
 * Edits a question's variables as a table with one row per variable, each with a link and its
 * values. Text typed into the list passes through storeEntry into table_; save() turns the table
 * into generation text and stores that in the question's variant. loaded_ keeps the generation
 * text last read or written, so an unchanged table is not written again. When the selection moves
 * to another question, unsaved changes are settled before the table is replaced.
 */
#include "editor/variables/VVarWin.h"

#include "editor/QuestionEditors.h"
#include "editor/variables/VariableInsertion.h"
#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/ListBox.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "widgets/TypingFilters.h"

namespace quillet {
namespace {

constexpr std::string_view kList = "CLBox1";
constexpr int kLinkColumn = 2;
constexpr int kValuesColumn = 3;
/// The longest values text that is edited in place.
constexpr int kLongestValues = 254;

// Tells whether the table may replace the variables without asking: there are none, they have no
// texts, or a table made them.
bool isOwnOrEmpty(const MCalcVariant* variables) {
    return !variables || !variables->hasTexts() || variables->isMadeByTable();
}

} // namespace

VVarWin::VVarWin() : VAppWindow("VVarWin", "VVar") {
    kit::ListBox& list = listBox(kList);
    list.instead(kit::Msg::EditEnd, [this](kit::Message& message) {
        // Passed on only when the entry was accepted; save() relies on a refused entry still being
        // open.
        if (storeEntry(message.cell)) message.passOn();
    });
    // Marks the table as soon as an entry opens, so that save() and the question on closing do not
    // take it for unchanged while text is being typed.
    list.before(kit::Msg::EditBegin, [this] { markModified(); });
    // Ctrl+backslash separates the values of a list. A key held with Ctrl types nothing, so the key itself is taken.
    list.editField().instead(kit::Msg::KeyDown, [&list](kit::Message& key) {
        if (list.editedCell().column == kValuesColumn && key.key == kit::Key::Character && key.modifiers.command &&
            key.character == u'\\')
            return list.editField().type(std::u16string(1, VariableTable::kBullet));
        key.passOn();
    });
    // A link is one digit from 1 to 9, kept so key by key.
    list.editField().instead(kit::Msg::KeyTyped, [&list](kit::Message& key) {
        kit::TextField& field = list.editField();
        if (list.editedCell().column != kLinkColumn) return key.passOn();
        // Copied before the filter changes the field, so that a 0 can be taken back after the
        // alert.
        const std::u16string before = field.text();
        numericTypingFilter(field, 1, key);
        if (field.number() != 0) return;
        kit::inform("Link must be a value from 1 to 9.");
        field.setText(before);
    });
    button("CPButOK").onClick([this] {
        if (save()) close();
    });
    button("CPButCancel").onClick([this] {
        // With the changes marked as saved, closing has nothing to ask about and the table is
        // dropped.
        markSaved();
        close();
    });
    button("CPButApply").onClick([this] { save(); });
    button("CPButInsertVar").onClick([this] { insertVariable(); });
    fillList();
}

VVarWin::~VVarWin() = default;

MRefPtr<MNode> VVarWin::getQuestionNode() const {
    return node_;
}

// List row n shows variable Vn and table_.row(n), a match that storeEntry and insertVariable use
// to get from a row to its variable.
void VVarWin::fillList() {
    kit::ListBox& list = listBox(kList);
    list.clear();
    for (int number = 1; number <= VariableTable::kRows; ++number)
        list.addRow({"V" + MString{number}, table_.row(number).link, table_.row(number).values});
    list.selectCell({1, kValuesColumn});
}

// False only when the question about unsaved changes was not settled; the old question and its
// table then stay. A null node or the one already shown changes nothing and counts as success.
bool VVarWin::setQuestionNode(MRefPtr<MNode> node) {
    if (!node || node == node_) return true;
    // The table of the question shown goes through the save question before another replaces it.
    if (isModified() && !VAppWindow::confirmClose()) return false;
    node_ = std::move(node);
    const auto question = node_->getQuestion();
    const auto variables = question ? question->getVariables() : nullptr;
    // A question without variables gives an empty text here.
    loaded_ = variables ? variables->getGenerationText() : MString{};
    table_.read(loaded_);
    fillList();
    window().setTitle("Variables: " + node_->getIDLabel());
    // Comes after the list is filled, so a freshly loaded table starts as unmodified.
    markSaved();
    return true;
}

bool VVarWin::storeEntry(kit::Cell cell) {
    kit::ListBox& list = listBox(kList);
    const MString text{list.editField().text()};
    VariableTable::Row& row = table_.row(cell.row);
    if (cell.column == kLinkColumn) {
        // An empty link is accepted. Anything else has to be a single digit from 1 to 9, so "0"
        // and "12" both bring back the stored link.
        if (!text.isEmpty() && (text.length() != 1 || text.str()[0] < u'1' || text.str()[0] > u'9')) {
            kit::inform("Link must be a value from 1 to 9.");
            list.editField().setText(row.link);
            return false;
        }
        row.link = text;
    } else if (cell.column == kValuesColumn) {
        // 254 characters are accepted, 255 are not.
        if (text.length() > kLongestValues) {
            kit::inform("Text is too long to edit.");
            // The list has closed the entry; it opens again on what was typed, to be shortened.
            list.beginEdit(cell);
            list.editField().setText(text);
            return false;
        }
        const auto [cleaned, changed] = VariableTable::cleanValues(text);
        if (changed) kit::inform("Found bad data. Reformatted.");
        row.values = cleaned;
        // The cleaned text goes into the field as well, so that the list takes over the same text
        // as the table when the entry closes.
        list.editField().setText(cleaned);
    }
    markModified();
    return true;
}

// Returns false, with the table still marked as modified, when an entry is refused, linked
// variables do not match, there is no question, or the user declines to replace formulas.
bool VVarWin::save() {
    kit::ListBox& list = listBox(kList);
    if (list.editedCell().row > 0) list.endEdit();
    // Ending the entry runs storeEntry. If a cell is still being edited afterwards, its text was
    // refused and table_ lacks it.
    if (list.editedCell().row > 0) return false;
    // A table that shows nothing of formulas written elsewhere must not write over them unasked.
    if (!isModified()) return true;
    // Variables with the same link need equally many values: V1 with three and V2 with two are
    // refused before anything is written.
    if (const auto uneven = table_.findUnevenLink()) {
        kit::inform(MString::concat("Linked variables V", MString{uneven->first}, " and V", MString{uneven->second},
                                    " contain a different number of elements."));
        kit::inform("A problem was encountered writing variables to question.");
        return false;
    }
    const auto question = node_ ? node_->getQuestion() : nullptr;
    if (!question) return false;
    const MString generation = table_.write();
    if (generation == loaded_) {
        markSaved();
        return true;
    }

    auto variables = question->getVariables();
    // Formulas written elsewhere would be lost to the table.
    if (!isOwnOrEmpty(variables.get()) &&
        !kit::askOkCancel("The variables of this question were written as formulas. Do you want to replace them with "
                          "this table?"))
        return false;
    if (!variables) variables = node_->getProblemSet()->getDocument()->newCalcVariant();
    // The variant gets its texts and is calculated before the question receives it, all within one
    // changeIndexed call.
    question->changeIndexed([&] {
        variables->setTexts(generation, MCalcVariant::kTableCalculation);
        variables->ensureCalculated();
        question->setVariables(variables);
    });
    // From here on, a further Apply without changes compares equal and writes nothing.
    loaded_ = generation;

    ChangeBatch batch;
    batch.addModified(node_);
    batch.commit();
    if (VDocumentWindow* owner = findWindowByProblemSet(*node_->getProblemSet())) owner->markModified();
    markSaved();
    return true;
}

void VVarWin::insertVariable() {
    const int row = listBox(kList).selectedRow();
    if (row < 1) return;
    if (table_.row(row).values.isEmpty())
        return kit::inform("Please enter the variable value(s) before inserting into question.");
    // Saved first, so the question has the variable before a reference to it is inserted; a failed
    // save inserts nothing.
    if (save()) insertVariableIntoQuestion(*node_, {row, true}, "Insert into Question");
}

void VVarWin::followSelection(VDocumentWindow& source) {
    if (node_ && source.getProblemSet() != node_->getProblemSet()) return;
    const auto node = source.getCurrentQuestionNode();
    // With no question to show, the table goes into the one it showed, and the window closes.
    if (!node) {
        // If the table cannot be saved, the window stays open with it.
        if (save()) close();
        return;
    }
    // The result is not needed: when the change is refused, the window goes on showing its last
    // question.
    setQuestionNode(node);
}

MRefPtr<MDocument> VVarWin::getFollowedDocument() const {
    return node_ ? MDocument::documentOf(node_.get()) : nullptr;
}

void VVarWin::onClosed() {
    node_.reset();
    VAppWindow::onClosed();
}

void registerVariablesCommand() {
    addQuestionEditorCommand<VVarWin>(Cmd::Variables, [](VVarWin& editor, VDocumentWindow&,
                                                         const MRefPtr<MNode>& node) { editor.setQuestionNode(node); });
}

} // namespace quillet
