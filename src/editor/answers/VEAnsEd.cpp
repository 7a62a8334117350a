/*
 * Edits the evaluated answers of a short answer or bimodal question in numbered fields, of which
 * the first only displays the literal answer. The fields hold copies, each with a kind and
 * attached options; showAnswerNode() loads them, and save() checks them and stores them in the
 * answer. One set of option controls serves all fields: `optionsField_` names the field they
 * belong to, and a move of the focus writes them to the old field before reading the new one.
 * editEvaluatedAnswer() picks or opens the window, and followSelection() keeps it on the question
 * selected in the document. testAnswer() builds a small test from the question and opens it in a
 * page.
 */
#include "editor/answers/VEAnsEd.h"

#include "calc/answers/AnswerMatching.h"
#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/sets/MProblemSet.h"
#include "model/sets/MQuizOptions.h"
#include "model/text/ColorCode.h"
#include "model/text/EmbedItems.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "objectstore/CDbPersist.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "platform/os/Bytes.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "util/Launching.h"

#include <algorithm>
#include <random>
#include <set>

namespace quillet {
namespace {

constexpr std::string_view kVariableBox = "CCBoxVariable";
constexpr std::string_view kFilterBox = "CCBoxFilter";
// These two entries stand in the list among the variables and are recognized by their text. The
// leading space keeps them apart from variables, whose typed names are single letters.
constexpr const char16_t* kAdd = u" Add";
constexpr const char16_t* kRemove = u" Remove";
constexpr AnswerKind kKinds[] = {AnswerKind::Literal, AnswerKind::Numeric, AnswerKind::Expression};

// Ties a kind to its button, its options panel and the panel's title. `words` ends in a space
// because showKind() appends to it, as in "Numeric Options for Answer 2".
struct KindControls {
    AnswerKind kind;
    std::string_view button;
    std::string_view panel;
    std::string_view title;
    const char* words;
};
constexpr KindControls kKindControls[] = {
    {AnswerKind::Literal, "CIButLiteral", "CPanelLiteral", "CTAreaLiteral", "Literal Options "},
    {AnswerKind::Numeric, "CIButNumeric", "CPanelNumeric", "CTAreaNumeric", "Numeric Options "},
    {AnswerKind::Expression, "CIButExpression", "CPanelExpression", "CTAreaExpress", "Expression Options "},
};

std::string fieldName(int number) {
    return "CRichTextAns" + std::to_string(number);
}

// The values of AnswerKind are text style bits, so a kind is stored in the style of the answer's
// text itself.
std::uint32_t bitsOf(AnswerKind kind) {
    return static_cast<std::uint32_t>(kind);
}

/// Takes the kind bits off the selection.
void clearKind(MFormattedText& text, std::optional<AnswerKind> kept = {}) {
    // Only a bit found on the selection is handed to setTextStyle(); `kept`, if given, is left as
    // it is.
    for (const AnswerKind other : kKinds)
        if (other != kept && (text.getTextStyle(true) & bitsOf(other))) text.setTextStyle(bitsOf(other));
}

/// The background that shows the kind while an answer is edited.
ColorCode answerKindColor(AnswerKind kind) {
    // Literal, the kind given to texts that have none, takes the default colour.
    switch (kind) {
    case AnswerKind::Numeric: return ColorCode::Green;
    case AnswerKind::Expression: return ColorCode::Cyan;
    default: return ColorCode::Yellow;
    }
}

/// Gives the whole text one kind: its style bit and the background that shows it.
void applyKind(MFormattedText& text, AnswerKind kind) {
    // The style calls work on the selection, so the whole text is selected for them and the user's
    // selection is put back at the end.
    const TextRange kept = text.getSelection();
    text.selectAll();
    clearKind(text, kind);
    text.setTextStyle(bitsOf(kind), false, true);
    text.setTextBackColor(answerKindColor(kind));
    text.setSelection(kept.start, kept.end);
}

/// Lines ended by carriage returns, as the page and its script are written.
void writeLines(const std::string& path, std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r";
    os::writeFile(path, asBytes(text));
}

// A missing text counts as empty too.
bool isEmptyText(const MRefPtr<MFormattedText>& text) {
    return !text || text->getTextLength() == 0;
}

} // namespace

VEAnsEd::VEAnsEd() : VAppWindow("VEAnsEd", "VEAnsEd") {
    window().setTitle("Evaluated Answer");
    showWidgets({"CPButView"}, false);
    // Unlike Save on an unchanged window elsewhere, OK goes through save() each time, and the
    // window closes only if the options and contents pass its checks.
    button("CPButOK").onClick([this] {
        if (save()) close();
    });
    button("CPButChangeOptions").onClick([this] { writeOptions(); });
    button("CPButTest").onClick([this] { testAnswer(); });
    // Each handler keeps its own copy of the kind, as the loop variable changes from one button to
    // the next.
    for (const KindControls& each : kKindControls)
        radio(each.button).onClick([this, kind = each.kind] { setFocusedKind(kind); });
    for (std::string_view name : {"CCButCase", "CCButSpace", "CCButReduce", "CCButSimilar"})
        checkBox(name).onClick([this] { markModified(); });
    for (std::string_view name : {"CSTEdSigDig", "CSTEdTolNumeric", "CSTEdTolExpress"})
        field(name).onChange([this] { markModified(); });
    // The index is captured by value and counts from 1, as the names of the three value fields do.
    for (int index = 1; index <= 3; ++index)
        field("CSTEdValue" + std::to_string(index)).onChange([this, index] { typeValue(index); });
    comboBox(kVariableBox).onChange([this] {
        const kit::ComboBox& box = comboBox(kVariableBox);
        if (box.hasSelection()) chooseVariable(MString{box.itemText(box.selectedIndex())});
    });
    if (kit::TextField* edit = comboBox(kVariableBox).editField())
        edit->onChange([this, edit] {
            // Text set by the program can change this field as well. Only a change made while the
            // field has the focus is taken as a new name for the variable.
            if (edit->hasFocus()) renameVariable(MString{edit->text()});
        });
    comboBox(kFilterBox).onChange([this] { markModified(); });
    // Answer 1 shows the literal answer, which is edited elsewhere. Changing its kind and pasting
    // into it are refused, and storeAnswer() takes over its options alone.
    answerField(1).setReadOnly(true);
    for (int number = 1; number <= kFields; ++number) answerField(number).setFixedHeight();
}

VEAnsEd::~VEAnsEd() = default;

void VEAnsEd::onRealized() {
    VAppWindow::onRealized();
    if (EditToolbar* toolbar = getEditToolbar()) toolbar->showToolbar(kCommandToolbar, false);
}

void VEAnsEd::onClosed() {
    // The fields give up their texts while the node is still held.
    for (int number = 1; number <= kFields; ++number) unloadAreaText(answerField(number));
    node_.reset();
    VAppWindow::onClosed();
}

CRichText& VEAnsEd::answerField(int number) const {
    return richText(fieldName(number));
}

// An answer's node hangs below the node of its question. Null when no answer is shown or the node
// has no parent.
MRefPtr<MQuestion> VEAnsEd::question() const {
    return node_ && node_->getParent() ? node_->getParent()->getQuestion() : nullptr;
}

MRefPtr<MObservable> VEAnsEd::getEditedObject() const {
    return node_;
}

MRefPtr<MDocument> VEAnsEd::getEditedDocument() const {
    return node_ ? MDocument::documentOf(node_.get()) : nullptr;
}

// Only the answer fields count here. With the focus in an option field the result is null, which
// focusedField() turns into 0.
CRichTextWidget* VEAnsEd::getActiveRichText() {
    CRichTextWidget* active = VAppWindow::getActiveRichText();
    for (int number = 1; number <= kFields; ++number)
        if (active == &answerField(number)) return active;
    return nullptr;
}

int VEAnsEd::focusedField() {
    CRichTextWidget* active = getActiveRichText();
    for (int number = 1; number <= kFields; ++number)
        if (active == &answerField(number)) return number;
    return 0;
}

// False means that the user kept the editor on the earlier answer; nothing has been changed then.
// A null node empties the fields.
bool VEAnsEd::showAnswerNode(MRefPtr<MNode> answerNode) {
    if (answerNode == node_) return true;
    // Edits of the answer shown are stored, or dropped, only as the user says.
    if (node_ && isModified() && !VAppWindow::confirmClose()) return false;
    node_ = std::move(answerNode);
    const auto shownQuestion = question();
    // The question's variables are observed, not the answer, so that modelChanged() can refresh
    // the values shown in the fields.
    observe(shownQuestion ? MRefPtr<MObservable>{shownQuestion->getVariables()} : nullptr);

    // The options of the answer shown before must not reach this one's texts.
    optionsField_ = 0;
    // With `optionsField_` at 0, writeOptions() does nothing, whatever focus changes the loading
    // below causes.
    options_ = {};
    const auto answer = node_ ? node_->getContent().as<MAnswer>() : nullptr;
    // Field 1 takes the answer's own text and field n the evaluated text n - 1: field 3 shows
    // evaluated text 2.
    for (int number = 1; number <= kFields; ++number)
        loadField(number, !answer ? nullptr : number == 1 ? answer->getText() : answer->getEvaluatedText(number - 1));

    kit::ComboBox& filters = comboBox(kFilterBox);
    const int filter = shownQuestion ? shownQuestion->getAnswerFilter() : 0;
    if (!filters.selectId(filter)) {
        // A filter that this list does not know stays the question's.
        filters.addItem("Filter " + MString{filter}, filter);
        filters.selectId(filter);
    }
    setEmbedDisplayMode(static_cast<EmbedDisplayMode>(2));
    if (node_) {
        window().setTitle("Evaluated Answer: " + node_->getParent()->getIDLabel());
        answerField(1).requestFocus();
        rememberFocus(answerField(1));
        // The first field owns the option controls from here on, and its options are read at once
        // without waiting for a focus change.
        optionsField_ = 1;
        readOptions();
    }
    showKind();
    // Filling the controls can run the handlers that mark the window modified, so the saved state
    // is set after all of it.
    markSaved();
    return true;
}

// The field edits a copy, so the stored answer stays untouched until storeAnswer(). A missing text
// gives an empty copy.
void VEAnsEd::loadField(int number, const MRefPtr<MFormattedText>& text) {
    CRichText& area = answerField(number);
    const auto copy = dbNew<MFormattedText>();
    if (text) copy->copyFrom(text);
    const auto shownQuestion = question();
    // A question found here means that `node_` is set, which the call for the style relies on.
    const MFont style = shownQuestion ? node_->getProblemSet()->getQuestionEditStyle() : MFont{};
    loadAreaText(area, copy, style);
    area.changeView([&](MFormattedText& shown) {
        // A text without a kind is shown as literal. The gray of a read-only field is set after
        // the kind's colour.
        const auto kind = answerKindOf(shown.getTextStyle(true));
        applyKind(shown, kind.value_or(AnswerKind::Literal));
        if (area.isReadOnly()) shown.setDocumentBackColor(ColorCode::LightGray);
    });
}

void VEAnsEd::setFocusedKind(AnswerKind kind) {
    // A click on a kind button takes the focus from the answer it is meant for: the one whose options show.
    const int number = focusedField() ? focusedField() : optionsField_;
    if (number == 0) return;
    if (answerField(number).isReadOnly()) {
        // The click has already moved the radio buttons, so they are set back to the kind the
        // answer really has.
        showKind();
        return kit::inform("Answer 1 is display of literal answer and cannot be modified.");
    }
    answerField(number).edit([kind](MFormattedText& text) { applyKind(text, kind); });
    // Gives the focus back to the answer, so that typing goes on there after the click.
    answerField(number).requestFocus();
    markModified();
    showKind();
}

// Shows the kind of the focused answer, or of the one that owns the options when the focus is
// elsewhere. Without an answer or a kind no button matches, and the three panels are hidden.
void VEAnsEd::showKind() {
    const int number = focusedField() ? focusedField() : optionsField_;
    CRichText* area = number ? &answerField(number) : nullptr;
    const auto text = area && area->hasText() ? area->getText() : nullptr;
    const auto kind = text ? answerKindOf(text->getTextStyle(true)) : std::nullopt;
    for (const KindControls& each : kKindControls) {
        const bool shown = kind == each.kind;
        radio(each.button).setChecked(shown);
        showWidgets({each.panel}, shown);
        if (shown) label(each.title).setText(MString::concat(each.words, "for Answer ", MString{number}));
    }
}

// Paste is offered to the answer fields first; what they do not handle goes the usual way.
bool VEAnsEd::doCommand(kit::Id command) {
    if (command.as<Cmd>() == Cmd::Paste && pasteIntoAnswer()) return true;
    return VAppWindow::doCommand(command);
}

// True means that the command is dealt with, also when there is nothing that can be pasted. False
// leaves it to the base class, as for an option field or the read-only answer.
bool VEAnsEd::pasteIntoAnswer() {
    const int number = focusedField();
    if (number == 0 || answerField(number).isReadOnly() || !answerField(number).hasText()) return false;
    CRichText& area = answerField(number);
    if (!area.getText()->canPaste()) return true;
    // What comes from elsewhere, as plain text does, is compared as it stands.
    const auto pasted = dbNew<MFormattedText>();
    pasted->paste();
    pasted->selectAll();
    if (!answerKindOf(pasted->getTextStyle(true))) applyKind(*pasted, AnswerKind::Literal);
    area.edit([&](MFormattedText& text) { text.pasteContentsOf(pasted, true); });
    showKind();
    return true;
}

void VEAnsEd::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    // Answers are compared as text and expressions; no matrix can be typed in as one.
    if (EditToolbar* toolbar = getEditToolbar()) toolbar->setItemEnabled(Tool::Matrices, false);
}

void VEAnsEd::focusChanged() {
    VAppWindow::focusChanged();
    hideRuler();
    const int number = focusedField();
    // The focus may have gone to an option control. `optionsField_` then stays, so what is typed
    // there still belongs to the answer left last.
    if (number == 0) return;
    if (number != optionsField_) {
        // The order matters, since writeOptions() writes to the field that `optionsField_` names.
        // Going from answer 2 to answer 3, the controls are stored in 2, and only then are they
        // filled from 3.
        writeOptions();
        optionsField_ = number;
        readOptions();
    }
    showKind();
}

// Attaches the options in the controls to the text of their field. The result says whether
// checkOptions() accepts them, which save() requires; they are attached in either case.
bool VEAnsEd::writeOptions() {
    if (optionsField_ == 0) return true;
    // Starts from `options_` because the test variables have no controls read here:
    // chooseVariable(), renameVariable() and typeValue() change them in `options_` directly, and
    // this copy brings them to the text.
    AnswerOptions options = options_;
    options.matchCase = checkBox("CCButCase").isChecked();
    options.matchSpace = checkBox("CCButSpace").isChecked();
    options.reduced = checkBox("CCButReduce").isChecked();
    options.similarForm = checkBox("CCButSimilar").isChecked();
    options.sigDigits = MString{field("CSTEdSigDig").text()};
    options.numericTolerance = MString{field("CSTEdTolNumeric").text()};
    options.expressionTolerance = MString{field("CSTEdTolExpress").text()};
    // The member of the same name hides the free function, so the namespace has to be written out;
    // readOptions() is called likewise.
    const MString written = quillet::writeOptions(options);
    const bool valid = checkOptions(written);
    CRichText& area = answerField(optionsField_);
    // Only looking at an answer's options, the literal answer's too, is no edit of it.
    if (area.hasText() && quillet::readOptions(area.getText()->getAttachedData()) != options) {
        area.getText()->setAttachedData(written);
        markModified();
    }
    options_ = options;
    return valid;
}

// Fills the controls from the field that `optionsField_` names; a field without a text gives the
// default options.
void VEAnsEd::readOptions() {
    CRichText& area = answerField(optionsField_);
    options_ = area.hasText() ? quillet::readOptions(area.getText()->getAttachedData()) : AnswerOptions{};
    checkBox("CCButCase").setChecked(options_.matchCase);
    checkBox("CCButSpace").setChecked(options_.matchSpace);
    checkBox("CCButReduce").setChecked(options_.reduced);
    checkBox("CCButSimilar").setChecked(options_.similarForm);
    // Setting the fields runs their change handlers, which mark the window modified. A window that
    // was saved before is marked saved again at the end; one already modified stays so.
    const EditState state = getEditState();
    field("CSTEdSigDig").setText(options_.sigDigits);
    field("CSTEdTolNumeric").setText(options_.numericTolerance);
    field("CSTEdTolExpress").setText(options_.expressionTolerance);
    readVariables();
    if (state == EditState::Saved) markSaved();
}

// Lists the variables first, then the entries for adding and removing, and makes the first
// variable current. With no variables the current name is empty.
void VEAnsEd::readVariables() {
    kit::ComboBox& box = comboBox(kVariableBox);
    box.clear();
    for (const TestVariable& variable : options_.variables) box.addItem(variable.name);
    box.addItem(kAdd);
    box.addItem(kRemove);
    showTestValues(options_.variables.empty() ? MString{} : options_.variables.front().name);
}

void VEAnsEd::showTestValues(const MString& name) {
    // Must be set before the fields are filled: their change handler, typeValue(), writes to the
    // variable that is current at that moment.
    currentVariable_ = name;
    // A name that is not found, as the empty one of an empty list, clears the three value fields.
    const auto shown = std::ranges::find(options_.variables, name, &TestVariable::name);
    const EditState state = getEditState();
    for (int index = 1; index <= 3; ++index) {
        const auto& value = shown == options_.variables.end() ? std::nullopt : shown->values[index - 1];
        field("CSTEdValue" + std::to_string(index)).setText(value.value_or(MString{}));
    }
    if (state == EditState::Saved) markSaved();
}

// Handles the choice of an entry in the variable list. Picking a variable only shows its values
// and is no edit; adding and removing are.
void VEAnsEd::chooseVariable(const MString& item) {
    auto& variables = options_.variables;
    if (item == MString{kAdd}) {
        // The first odd number from 3 that no test value holds yet, and the two odd numbers after it.
        std::set<long> taken;
        // Values that are no numbers are read as 0, which cannot collide, because the search
        // starts at 3.
        for (const TestVariable& each : variables)
            for (const auto& value : each.values)
                if (value)
                    taken.insert(
                        std::wcstol(std::wstring(value->str().begin(), value->str().end()).c_str(), nullptr, 10));
        // The three numbers must all be free. If one variable holds 3, 5 and 7, then 3, 5 and 7
        // are each passed over as a start, and the next variable gets 9, 11 and 13.
        long first = 3;
        while (taken.contains(first) || taken.contains(first + 2) || taken.contains(first + 4)) first += 2;
        // The new variable has no name until one is typed. It goes to the front because
        // readVariables() makes the first entry the current one.
        variables.insert(variables.begin(), TestVariable{{}, {MString{first}, MString{first + 2}, MString{first + 4}}});
    } else if (item == MString{kRemove}) {
        std::erase_if(variables, [this](const TestVariable& each) { return each.name == currentVariable_; });
    } else {
        return showTestValues(item);
    }
    // Marked before the list is read again, because showTestValues() would mark a window saved if
    // it found it so.
    markModified();
    // The new entry, or the first one left, becomes the current variable.
    readVariables();
    markModified();
}

// Called as the name is typed. An emptied field is let pass, so that the user can clear the old
// letter before typing the new one.
void VEAnsEd::renameVariable(const MString& name) {
    kit::ComboBox& box = comboBox(kVariableBox);
    if (name.isEmpty() || name == currentVariable_ || name == MString{kAdd} || name == MString{kRemove}) return;
    const char16_t letter = name.str()[0];
    const bool isLetter = (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    // Puts the current name back with the caret behind it.
    const auto restore = [&] {
        kit::beep();
        if (kit::TextField* edit = box.editField()) {
            edit->setText(currentVariable_);
            edit->select({currentVariable_.length(), currentVariable_.length()});
        }
    };
    // A name is one letter from a to z in either case; "xy" and "2" are refused.
    if (name.length() != 1 || !isLetter) return restore();
    // Answers are compared without case, so X is the x already there.
    if (std::ranges::any_of(options_.variables,
                            [&](const TestVariable& each) { return each.name.equals(name, Case::Ignore); })) {
        kit::inform("That variable is already defined!");
        return restore();
    }
    for (TestVariable& each : options_.variables)
        if (each.name == currentVariable_) each.name = name;
    // The entry is looked up under the old name, so `currentVariable_` may change only after this.
    const int item = box.findText(currentVariable_);
    if (item >= 0) box.setItemText(item, name);
    currentVariable_ = name;
    markModified();
}

// Stores the text under the current variable in `options_`, the field CSTEdValue1 in values[0].
// writeOptions() attaches it to the answer later.
void VEAnsEd::typeValue(int index) {
    const MString typed{field("CSTEdValue" + std::to_string(index)).text()};
    for (TestVariable& each : options_.variables)
        if (each.name == currentVariable_) each.values[index - 1] = typed;
    markModified();
}

// Tests the evaluated answers from the last field down to the second and stops at the first one
// refused. Empty fields pass, and the literal answer in field 1 is not tested.
bool VEAnsEd::checkContents() {
    for (int number = kFields; number >= 2; --number) {
        CRichText& area = answerField(number);
        if (!area.hasText() || isEmptyText(area.getText())) continue;
        const auto text = area.getText();
        // Set instead of returning at once, so that each unsupported item in the text is reported
        // before the answer is refused.
        bool refused = false;
        for (const EmbedItem& item : collectEmbedItems(*text)) {
            const auto type = static_cast<int>(item.embedType());
            if ((type >= -107 && type <= -101) || (type >= -126 && type <= -124)) {
                kit::inform("Tabular inputs are not supported.");
                refused = true;
            } else if (type == -62) {
                kit::inform("Evaluated answers cannot contain function plots.");
                refused = true;
            } else if (type == -61) {
                kit::inform("Evaluated answers cannot contain images.");
                refused = true;
            }
        }
        if (refused) return false;

        // An answer has to match itself. The key is exported with its kind and options; then both
        // are taken off the copy, and the same text is exported again as a plain response. An
        // error, or a response that does not match, means that the answer could not be used. The
        // key must be exported first, since the clearing changes the copy it comes from.
        const auto scratch = dbNew<MFormattedText>();
        scratch->copyFrom(text);
        const MString key = scratch->exportText(TextFormat::Evaluation);
        scratch->selectAll();
        clearKind(*scratch);
        scratch->setAttachedData({});
        const MString response = scratch->exportText(TextFormat::Evaluation);
        const AnswerCheck check = checkAnswer(response, key);
        const MString problem = answerErrorMessage(check.error);
        if (!problem.isEmpty() || !check.matches) {
            kit::inform(MString::concat("Illegal content found in answer ", MString{number}, ".\r\n", problem));
            return false;
        }
    }
    return true;
}

// Stores the answer in the question but does not write the document; the owner's window is marked
// modified for that. Without an answer there is nothing to store, and the result is true.
bool VEAnsEd::save() {
    if (!node_) {
        markSaved();
        return true;
    }
    // The options come first because checkContents() compares with the options attached to the
    // texts.
    if (!writeOptions() || !checkContents()) return false;
    storeAnswer();
    ChangeBatch batch;
    batch.addModified(node_);
    batch.commit();
    if (const auto set = node_->getProblemSet())
        if (VDocumentWindow* owner = findWindowByProblemSet(*set)) owner->markModified();
    markSaved();
    return true;
}

// Writes the fields back as one indexed change of the question. Does nothing if the node holds no
// answer or has no question.
void VEAnsEd::storeAnswer() {
    const auto answer = node_->getContent().as<MAnswer>();
    const auto shownQuestion = question();
    if (!answer || !shownQuestion) return;
    const auto document = MDocument::documentOf(answer.get());
    // The number of the last field to write, one more than the count of texts as field 2 holds
    // text 1. It covers the texts already there, so that emptied ones are removed, and grows to
    // the last filled field. With one stored text and field 4 filled, 2 becomes 4.
    int count = answer->getEvaluatedTextCount() + 1;
    for (int number = kFields; number >= 2; --number)
        if (answerField(number).hasText() && !isEmptyText(answerField(number).getText())) {
            count = std::max(count, number);
            break;
        }
    shownQuestion->changeIndexed([&] {
        // Only the options of the literal answer can change here, and its text is left alone.
        if (const auto literal = answer->getText(); literal && answerField(1).hasText()) {
            const MString options = answerField(1).getText()->getAttachedData();
            if (literal->getAttachedData() != options) literal->setAttachedData(options);
        }
        // Each field gets a new text, an empty one too, so that positions match while writing. The
        // empty ones are removed afterwards from the end, so a removal does not move those still
        // to be looked at: with fields 2 and 4 filled and 3 empty, the text of field 4 ends as
        // evaluated text 2.
        for (int number = 2; number <= count; ++number) {
            const auto text = document ? document->newFormattedText() : dbNew<MFormattedText>();
            if (answerField(number).hasText()) storeAreaText(answerField(number), text.get());
            answer->setEvaluatedText(number - 1, text);
        }
        // An empty answer between others gives its place to the next.
        for (int position = answer->getEvaluatedTextCount(); position >= 1; --position)
            if (const auto text = answer->getEvaluatedText(position); text && text->getTextLength() == 0)
                answer->setEvaluatedText(position, nullptr);
        // With nothing selected the filter becomes 0, the same value showAnswerNode() takes when
        // there is no question.
        const auto filter = comboBox(kFilterBox).selectedId();
        shownQuestion->setAnswerFilter(filter ? filter->value : 0);
    });
}

// Saves the answer, then writes a test with a copy of its question, a page and a script into the
// folder. Returns the path of the page, or an empty string if the save was refused or earlier
// files could not be removed.
MString VEAnsEd::buildPreview(const std::string& folder) {
    if (!save() || !node_ || !node_->getParent()) return {};
    static std::mt19937 random{std::random_device{}()};
    // One of a hundred names, preview0 to preview99, so files of an earlier preview may be there
    // under the same name.
    const std::string name = "preview" + std::to_string(std::uniform_int_distribution<int>{0, 99}(random));
    const std::string testPath = os::joinPath(folder, name + ".tst");
    const std::string pagePath = os::joinPath(folder, name + ".htm");
    // Earlier files must go before the new test is created. One that cannot be removed may still
    // be in use by the browser, hence the advice in the message.
    for (const std::string& path : {testPath, pagePath})
        if (!os::removeTree(path)) {
            kit::inform("Unable to create temp exam. Try closing your browser window.");
            return {};
        }

    const auto document = makeRef<MExamDocument>(MString::fromUtf8(testPath));
    // The store is opened only if the file could be created. The document is closed below in
    // either case.
    if (document->createFile() && document->openStore(true)) {
        const auto exam = document->createExam();
        auto display = exam->getDisplayOptions();
        display.bimodalDisplay = false;
        exam->setDisplayOptions(display);
        const auto copy = exam->newOutlineNode();
        exam->getTopNode()->appendChild(*copy);
        // The question is copied into the temporary test, so the settings changed here do not
        // reach the user's document.
        copy->copyContentFrom(*node_->getParent());
        if (const auto question = copy->getQuestion()) question->setAlternateForm(false);
        exam->getQuizOptions()->setPreviewPlatform(16);
        document->saveChanges();
    }
    document->close();

    // The script line has double quotes inside its single-quoted string; this keeps them readable
    // among the C++ quotes.
    const std::string quote = "\"";
    writeLines(pagePath,
               {"<HTML>", "<!-- saved from url=(0014)about:internet -->", "<head>",
                R"(<script src="preview.js" language="JavaScript" type="text/javascript"></script>)", "</head>",
                R"(<body  BGCOLOR="#FFFFFF"  LINK="#003366"  ALINK="#669999"  VLINK="#003366"  onLoad=""  )"
                R"(onUnload=""  MARGINWIDTH="5"  MARGINHEIGHT="0"  LEFTMARGIN="5"  TOPMARGIN="0" >)",
                R"(<script language="JavaScript"type="text/javascript">InsertQLPTest();</script>)", "</body>",
                "</HTML>"});
    // The script has a fixed name, which the page refers to without a folder, and names the test
    // the same way. All three files must therefore lie in the same folder, and each preview writes
    // the script anew.
    writeLines(os::joinPath(folder, "preview.js"),
               {"function InsertQLPTest()", "{",
                "document.write('<EMBED SRC=" + quote + name + ".tst" + quote + " MIMETYPE=" + quote +
                    "application/x-tst-file" + quote + " HEIGHT=" + quote + "450" + quote + " WIDTH=" + quote + "620" +
                    quote + " USERID=" + quote + "QUILLET" + quote + " BGCOLOR=" + quote + "FFFFCC" + quote +
                    " FRAMEPEN=" + quote + "Ridge4" + quote + ">');",
                "}"});
    return MString::fromUtf8(pagePath);
}

void VEAnsEd::testAnswer() {
    // The program's own temporary folder, which only this user can enter.
    const MString page = buildPreview(os::temporaryFolder());
    // An empty path means that the preview was not built, and there is nothing to open.
    if (!page.isEmpty()) openUrl(page, UrlKind::FilePath);
}

void VEAnsEd::enableCommands() {
    VAppWindow::enableCommands();
    for (Cmd command : {Cmd::Close, Cmd::Save, Cmd::Regenerate}) enableMenuItem(command);
    const auto shownQuestion = question();
    const auto variables = shownQuestion ? shownQuestion->getVariables() : nullptr;
    // Offered when the question has no variables yet or has those made by a table.
    enableMenuItem(Cmd::Variables, !variables || variables->isMadeByTable());
}

void VEAnsEd::modelChanged(const ModelChanges& changes) {
    VAppWindow::modelChanged(changes);
    const auto shownQuestion = question();
    const auto variables = shownQuestion ? shownQuestion->getVariables() : nullptr;
    if (!variables) return;
    // The fields are refreshed only if the variables of the question shown are among the changed
    // objects.
    for (const auto& modified : changes.modified)
        if (modified == variables)
            for (int number = 1; number <= kFields; ++number) showVariableValues(answerField(number), *variables);
}

// Called with the window whose selection changed. A window on another problem set is ignored while
// an answer is shown.
void VEAnsEd::followSelection(VDocumentWindow& source) {
    if (node_ && source.getProblemSet() != node_->getProblemSet()) return;
    const auto node = source.getCurrentQuestionNode();
    if (!node) {
        // With no question selected the editor saves and closes; if the save is refused, it stays
        // open on its answer.
        if (save()) close();
        return;
    }
    // Passing false updates an editor that is open but does not open one merely because the
    // selection moved.
    editEvaluatedAnswer(node, false);
}

// Brings the editor to the first correct answer of a question. `show` also opens a window if none
// fits and brings it up.
void editEvaluatedAnswer(MRefPtr<MNode> questionNode, bool show) {
    if (!questionNode || !questionNode->holdsContent()) return;
    VEAnsEd* editor = nullptr;
    // An editor fits if it shows no answer yet or one of the same problem set, so each document
    // keeps its own.
    for (VEAnsEd* open : openWindows<VEAnsEd>())
        if (!open->getAnswerNode() || open->getAnswerNode()->getProblemSet() == questionNode->getProblemSet())
            editor = open;
    const auto question = questionNode->getQuestion();
    if (!question ||
        (question->getType() != QuestionType::ShortAnswer && question->getType() != QuestionType::Bimodal)) {
        // A failed save leaves the editor on its answer.
        if (editor && editor->save()) editor->close();
        return;
    }
    // Positions of answers count from 1; a result of 0 or less means that the question has no
    // correct answer to edit.
    const int correct = question->findCorrectAnswer(1);
    const auto answer = correct > 0 ? question->getAnswer(correct) : nullptr;
    if (!answer) return;
    const auto answerNode = MAnswerNode::rowFor(*answer, *questionNode);
    if (!editor) {
        if (!show) return;
        editor = &openWindow<VEAnsEd>();
        // The document's window keeps the new editor above itself, so that both can be used side
        // by side.
        if (VDocumentWindow* served = findWindowByProblemSet(*questionNode->getProblemSet()))
            served->keepAbove(*editor);
    }
    // If the user declines to leave the earlier answer, the editor stays on it and is still shown.
    editor->showAnswerNode(answerNode);
    if (show) editor->show();
}

// The command is enabled for the two question types that editEvaluatedAnswer() accepts; the two
// tests have to agree.
void registerEvaluatedAnswerCommand() {
    CommandTable::add<VDocumentWindow>(
        Cmd::EvaluatedAnswer,
        [](VDocumentWindow& window) {
            window.endEditing();
            editEvaluatedAnswer(window.getCurrentQuestionNode(), true);
        },
        [](VDocumentWindow& window) {
            const auto node = window.getCurrentQuestionNode();
            const auto question = node && node->holdsContent() ? node->getQuestion() : nullptr;
            return question &&
                   (question->getType() == QuestionType::ShortAnswer || question->getType() == QuestionType::Bimodal);
        });
}

} // namespace quillet
