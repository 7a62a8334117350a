#include "editor/calculations/VIVarWin.h"

#include "calc/formula/CalcEngine.h"
#include "commands/order/Regeneration.h"
#include "editor/QuestionEditors.h"
#include "editor/variables/VariableInsertion.h"
#include "model/base/ChangeBatch.h"
#include "model/checks/EditorialCheckRun.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbPersist.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "util/OnceEachAlertScope.h"

#include <algorithm>
#include <array>

namespace quillet {
namespace {

constexpr std::string_view kGeneration = "CRichTextGen";
constexpr std::string_view kCalculation = "CRichTextCalc";
constexpr std::string_view kValues = "CLBoxVarDef";
constexpr std::string_view kResult = "CTAreaChkVarResults";
constexpr std::string_view kRejected = "CTAreaBoolCnt";
constexpr std::string_view kRejectedLabel = "CTAreaBoolTxt";
constexpr int kVariables = 50;
constexpr int kValueRows = 10;

constexpr gfx::Color kGreen = gfx::Color::fromRgb(0x00A000);
constexpr gfx::Color kMagenta = gfx::Color::fromRgb(0xC000C0);
constexpr gfx::Color kRed = gfx::Color::fromRgb(0xE00000);

/// Ends a statement in the form asked for: two blanks in the stored form are one line break on screen.
void convertEnd(std::u16string& segment, LineBreakForm to) {
    const char16_t trailing = to == LineBreakForm::Stored ? u'\r' : u' ';
    std::size_t count = 0;
    while (count < segment.size() && segment[segment.size() - 1 - count] == trailing) ++count;
    segment.resize(segment.size() - count);
    if (to == LineBreakForm::Stored) {
        segment.append(count * 2, u' ');
    } else {
        if (count % 2 == 1) segment += u' ';
        segment.append(count / 2, u'\r');
    }
}

/// Marks the window's own change to its question for as long as it lasts.
class OwnChange {
public:
    explicit OwnChange(int& count) : count_(++count) {}
    ~OwnChange() { --count_; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

private:
    int& count_;
};
} // namespace

MString convertLineBreaks(const MString& text, LineBreakForm to) {
    const std::u16string& source = text.str();
    const std::size_t first = source.find(u'\\');
    if (source == u"?" || first == std::u16string::npos) return text;

    std::u16string result = source.substr(0, first);
    std::size_t start = first;
    bool listed = false;     // the statement holds a "$"
    bool sawElement = false; // and one of its list elements has ended with "\x"
    const auto endSegment = [&](std::size_t end) {
        std::u16string segment = source.substr(start, end - start);
        convertEnd(segment, to);
        result += segment;
        start = end;
        listed = sawElement = false;
    };
    for (std::size_t at = first + 1; at < source.size(); ++at) {
        if (source[at] == u'$') {
            listed = true;
        } else if (source[at] == u'\\') {
            const bool element = at + 1 < source.size() && source[at + 1] == u'x';
            if (listed && element)
                sawElement = true;
            else if (!listed || sawElement)
                endSegment(at);
        }
    }
    endSegment(source.size());
    return MString{result};
}

VIVarWin::VIVarWin() : VAppWindow("VIVarWin", "VVarEdit"), valueLines_(kVariables) {
    window().setTitle("Calculations");
    button("CPButOK").onClick([this] {
        // Saving checks what was typed: an error that would change the stem or the key, made in the field just left,
        // is told here rather than stored without a word.
        if (save() && (!hasValueErrors_ || isLeftDespiteErrors())) close();
    });
    kit::ListBox& values = listBox(kValues);
    values.setSelectionMode(kit::ListBox::Selection::Single, true);
    values.onDoubleClick([this](kit::Message& click) {
        this->values().selectCell(click.cell);
        insertVariable();
    });
    button("CPButInsertVar").onClick([this] { insertVariable(); });
    showVariables(nullptr);
}

VIVarWin::~VIVarWin() = default;

void VIVarWin::onRealized() {
    VAppWindow::onRealized();
    if (EditToolbar* toolbar = getEditToolbar()) {
        toolbar->showToolbar(kCommandToolbar, false);
        toolbar->showToolbar(kTextToolbar, false);
        toolbar->showToolbar(kEquationToolbar, isPreferenceOn(Pref::ShowEquationToolbar));
    }
    richText(kGeneration).requestFocus();
}

void VIVarWin::onClosed() {
    for (std::string_view name : {kGeneration, kCalculation}) unloadAreaText(richText(name));
    lastField_ = nullptr;
    variables_.reset();
    questionWatch_.watch(nullptr);
    node_.reset();
    problemSet_.reset();
    VAppWindow::onClosed();
}

MRefPtr<MObservable> VIVarWin::getEditedObject() const {
    return variables_;
}

MRefPtr<MCalcVariant> VIVarWin::getVariables() const {
    return variables_;
}

MRefPtr<MCalcVariant> VIVarWin::getSelectedVariables() const {
    return variables_;
}

MRefPtr<MDocument> VIVarWin::getEditedDocument() const {
    return nullptr;
}

MRefPtr<MDocument> VIVarWin::getFollowedDocument() const {
    return problemSet_ ? problemSet_->getDocument() : nullptr;
}

MRefPtr<MNode> VIVarWin::getQuestionNode() const {
    return node_;
}

bool VIVarWin::setQuestionNode(MRefPtr<MNode> node) {
    if (!node || node == node_) return false;
    if (node_) save();
    node_ = std::move(node);
    questionWatch_.watch(node_);
    problemSet_ = node_->getProblemSet();
    updateTitle();
    return true;
}

MString VIVarWin::questionName() const {
    const MString label = node_->getLabel();
    return label.isEmpty() ? "question " + node_->getLocationText() : label;
}

MString VIVarWin::fileName() const {
    const auto document = problemSet_ ? problemSet_->getDocument() : nullptr;
    return document ? document->getFileName() : MString{};
}

void VIVarWin::updateTitle() {
    // A test holds copies of its testbank's questions under the same labels: the file tells them apart.
    window().setTitle(node_ ? MString::concat("Calculations: ", questionName(), " in ", fileName())
                            : MString{"Calculations"});
}

void VIVarWin::showVariables(MRefPtr<MCalcVariant> variables) {
    const OnceEachAlertScope onceEach;
    variables_ = std::move(variables);
    observe(variables_);
    if (!variables_) {
        for (int number = 1; number <= kVariables; ++number)
            valueLines_[number - 1] = MString::concat("v", MString{number}, " = ?");
        generation_ = calculation_ = {};
        shownValues_ = nullptr;
        hasErrors_ = hasValueErrors_ = false;
        fillValueTable();
        return;
    }
    const MFont style = problemSet_ ? problemSet_->getQuestionEditStyle() : MFont{};
    generation_ = variables_->getGenerationText();
    calculation_ = variables_->getCalculationText();
    shownValues_ = nullptr;
    if (const auto question = node_ ? node_->getQuestion() : nullptr; question && question->getVariables()) {
        shownValues_ = dbNew<MCalcVariant>();
        shownValues_->copyValuesFrom(*variables_);
    }
    // The Variables table's mark is no calculation: the teacher sees an empty field, ready for one.
    const MString shownCalculation = variables_->isMadeByTable() ? MString{} : calculation_;
    const std::array<std::pair<std::string_view, MString>, 2> fields{
        {{kGeneration, generation_}, {kCalculation, shownCalculation}}};
    for (const auto& [name, stored] : fields) {
        const auto text = dbNew<MFormattedText>();
        text->setPlainText(convertLineBreaks(stored, LineBreakForm::Display));
        loadAreaText(richText(name), text, style);
    }
    // The check goes first: reading values for the table notes the names that were asked for.
    checkVariables();
    fillValueTable();
    markSaved();
}

void VIVarWin::fillValueTable() {
    shown_.clear();
    if (variables_) {
        // Numbers and strings are numbered apart; a number with no numeric variable may name a string, such as
        // one typed in the Variables window, whose text is shown rather than the 0 of a missing number.
        const CalcEngine& engine = variables_->getEngine();
        for (int number = 1; number <= kVariables; ++number) {
            const bool isNumber = calcFindValue(engine, number) != nullptr;
            const bool isString = calcFindValue(engine, number, CalcKind::String) != nullptr;
            const VariableName listed{number, isString && !isNumber};
            valueLines_[number - 1] = lineOf(listed);
            if (isNumber) shown_.push_back({number, false});
            if (isString) shown_.push_back({number, true});
        }
    }
    // Only the variables that the texts define are listed, in columns of ten.
    kit::ListBox& values = listBox(kValues);
    const int columns = values.columnCount();
    const int rows = std::max(kValueRows, (static_cast<int>(shown_.size()) + columns - 1) / columns);
    values.clear();
    // New values are new rows: a list left scrolled to the end of a longer one would show only empty ones.
    values.scrollTo({0, 0});
    for (int row = 0; row < rows; ++row) values.addRow({});
    for (std::size_t at = 0; at < shown_.size(); ++at) {
        const int index = static_cast<int>(at);
        values.setCellText({index % rows + 1, index / rows + 1}, lineOf(shown_[at]));
    }
    button("CPButInsertVar").setEnabled(!shown_.empty());

    const int rejected = variables_ ? variables_->getRejectedCount() : 0;
    label(kRejected).setNumber(rejected);
    const gfx::Color colour = rejected < 176 ? kGreen : rejected < 255 ? kMagenta : kRed;
    for (std::string_view name : {kRejected, kRejectedLabel}) label(name).setColor(colour);
}

MString VIVarWin::lineOf(VariableName variable) const {
    return MString::concat("v", variable.isString ? "$" : "", MString{variable.number}, " = ",
                           variables_->valueText(variable.markup()));
}

kit::ListBox& VIVarWin::values() {
    return listBox(kValues);
}

void VIVarWin::insertVariable() {
    const OwnChange own{questionWatch_.held};
    const OnceEachAlertScope onceEach;
    const kit::Cell cell = values().selectedCell();
    const int rows = values().rowCount();
    const std::size_t index =
        cell.row < 1 ? shown_.size() : static_cast<std::size_t>((cell.column - 1) * rows + cell.row - 1);
    if (index >= shown_.size()) return kit::inform("Select a variable in the list, then click Insert into Question.");
    const VariableName variable = shown_[index];
    // The question gets the texts, and so the variable, before a field refers to it.
    save();
    if (!node_ || !insertVariableIntoQuestion(*node_, variable, "Insert into Question")) return;
    // The variable is now used: the check says so.
    checkVariables();
}

void VIVarWin::checkVariables() {
    const auto question = node_ ? node_->getQuestion() : nullptr;
    if (!variables_ || !question) return;
    EditorialCheckRun run{*question, *variables_};
    const auto usage = run.findUndefinedAndUnused();
    // Only the first kind that is found is reported.
    // A variable not yet used is a finding too, but it changes no value: only the others make OK ask.
    const struct {
        const char* start;
        EditorialCheckRun::Names names;
        bool changesValues = true;
    } findings[] = {
        {"\nERROR: Missing Paren --> ", run.findUnbalancedParentheses()},
        {"\nERROR: Bad Calculation --> ", run.findBadCalculations()},
        {"\nERROR: Bad Boolean Calc --> ", run.findBadBooleans()},
        {"\nERROR: Variable Defined Twice --> ", run.findRedefinedVariables()},
        {"\nERROR: Undefined Variable --> ", usage.undefined},
        {"\nUnused Variable --> ", usage.unused, false},
        {"\nERROR: Misplaced Boolean --> ", run.findMisplacedBooleans()},
    };
    hasValueErrors_ = std::ranges::any_of(
        findings, [](const auto& finding) { return finding.changesValues && !finding.names.empty(); });
    kit::Label& result = label(kResult);
    for (const auto& finding : findings) {
        if (finding.names.empty()) continue;
        MString report{finding.start};
        for (std::size_t at = 0; at < finding.names.size(); ++at)
            report = MString::concat(report, at ? ", " : "", finding.names[at]);
        result.setText(report);
        // The line keeps its height; a list too long for it is read whole here.
        result.setToolTip(report);
        result.setColor(kRed);
        hasErrors_ = true;
        return;
    }
    result.setText("No errors in variables.");
    result.setToolTip({});
    result.setColor(kGreen);
    hasErrors_ = false;
}

bool VIVarWin::save() {
    CRichText& generation = richText(kGeneration);
    CRichText& calculation = richText(kCalculation);
    if (variables_ && generation.hasText() && calculation.hasText()) {
        MString typed = convertLineBreaks(calculation.getText()->getPlainText(), LineBreakForm::Stored);
        // An empty field keeps the Variables table's mark on variables that the table made.
        if (typed.isEmpty() && variables_->isMadeByTable()) typed = MString{MCalcVariant::kTableCalculation};
        storeTexts(convertLineBreaks(generation.getText()->getPlainText(), LineBreakForm::Stored), typed);
    }
    markSaved();
    return true;
}

void VIVarWin::storeTexts(const MString& generation, const MString& calculation) {
    const OwnChange own{questionWatch_.held};
    // One entry is worked out several times over: for the question, its windows, the value list and the check.
    const OnceEachAlertScope onceEach;
    const auto question = node_ ? node_->getQuestion() : nullptr;
    if (!variables_ || !question) return;
    if (generation == variables_->getGenerationText() && calculation == variables_->getCalculationText()) return;

    const bool hadVariables = question->getVariables() != nullptr;
    VDocumentWindow* owner = findWindowByProblemSet(*problemSet_);
    question->changeIndexed([&] {
        question->setVariables(nullptr);
        variables_->setTexts(generation, calculation);
        if (!hadVariables) {
            const auto attached = problemSet_->getDocument()->newCalcVariant();
            attached->copyValuesFrom(*variables_);
            variables_ = attached;
            observe(variables_);
        }
        // The testbank's window draws the values again, aloud: a mistake in the texts is told once, by that draw.
        const CalcQuietScope quiet{owner && !question->isValuesLocked()};
        variables_->ensureCalculated();
        question->setVariables(variables_);
    });

    ChangeBatch batch;
    batch.addModified(node_);
    batch.commit();
    if (owner) owner->markModified();
    doCommand(Cmd::Regenerate);
    // The check goes first: reading values for the table notes the names that were asked for.
    checkVariables();
    fillValueTable();
}

void VIVarWin::putBackShown() {
    const OwnChange own{questionWatch_.held};
    const OnceEachAlertScope onceEach;
    const auto question = node_ ? node_->getQuestion() : nullptr;
    if (!shownValues_ || !variables_ || !question || question->getVariables() != variables_) {
        storeTexts(generation_, calculation_);
        return;
    }
    if (variables_->getGenerationText() == shownValues_->getGenerationText() &&
        variables_->getCalculationText() == shownValues_->getCalculationText() && variables_->sameValues(*shownValues_))
        return;
    question->changeIndexed([&] {
        question->setVariables(nullptr);
        variables_->copyValuesFrom(*shownValues_);
        question->setVariables(variables_);
    });
    question->refreshVariableFields(variables_);
    ChangeBatch batch;
    batch.addModified(node_);
    batch.addModified(question);
    batch.addModified(variables_);
    batch.commit();
    if (VDocumentWindow* owner = findWindowByProblemSet(*problemSet_)) {
        owner->markModified();
        owner->refresh();
    }
}

bool VIVarWin::isLeftDespiteErrors() const {
    return !hasErrors_ || kit::askOkCancel("This item has errors. Are you sure you want to leave?");
}

bool VIVarWin::confirmClose() {
    return isLeftDespiteErrors() && VAppWindow::confirmClose();
}

CRichText* VIVarWin::focusedField() {
    CRichTextWidget* active = getActiveRichText();
    for (std::string_view name : {kGeneration, kCalculation})
        if (active == &richText(name)) return &richText(name);
    return nullptr;
}

void VIVarWin::insertConstant(const MathConstant& constant, bool tellField) {
    CRichText* field = focusedField();
    if (!field || !field->hasText()) return;
    // A calculation computes with the constant itself; the digits would make every key of it that of their decimal,
    // wrong from the ninth digit of sin 10000°. A range's bound reads only a number.
    const MString inserted{field == &richText(kCalculation) ? constant.symbol : constant.digits};
    field->changeView([&inserted](MFormattedText& text) { text.insertPlainText(inserted); });
    field->redraw();
    if (tellField) field->notifyEdited();
    markModified();
}

bool VIVarWin::doCommand(kit::Id command) {
    switch (command.as<Cmd>()) {
    case Cmd::InsertPi: insertConstant(kPi, true); return true;
    case Cmd::InsertE: insertConstant(kE, true); return true;
    case Cmd::CancelEditor:
        putBackShown();
        markSaved();
        close();
        return true;
    case Cmd::Regenerate: {
        if (!node_ || !problemSet_) return true;
        const OnceEachAlertScope onceEach;
        if (VDocumentWindow* owner = findWindowByProblemSet(*problemSet_))
            owner->run<CRegenerateVariables>(*owner, NodeList{node_});
        return true;
    }
    default: break;
    }
    return VAppWindow::doCommand(command);
}

void VIVarWin::enableCommands() {
    VAppWindow::enableCommands();
    for (Cmd command :
         {Cmd::Close, Cmd::Save, Cmd::PageSetup, Cmd::Print, Cmd::Regenerate, Cmd::InsertPi, Cmd::InsertE})
        enableMenuItem(command);
}

void VIVarWin::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    if (EditToolbar* toolbar = getEditToolbar()) {
        toolbar->setCommandEnabled(Cmd::InsertPi, focusedField() != nullptr);
        toolbar->setCommandEnabled(Cmd::InsertE, focusedField() != nullptr);
    }
}

void VIVarWin::focusChanged() {
    VAppWindow::focusChanged();
    CRichText* now = focusedField();
    // Leaving a field stores both texts, so that the values and the check follow what was typed; not for Cancel,
    // which throws them away.
    const bool cancelling = window().focusWidget() == &button("CPButCancel");
    if (lastField_ && now != lastField_ && isModified() && !cancelling) save();
    if (now) lastField_ = now;
}

void VIVarWin::modelChanged(const ModelChanges& changes) {
    VAppWindow::modelChanged(changes);
    // An edit in a test gives the question's label its "+".
    updateTitle();
    if (!variables_) return;
    const OnceEachAlertScope onceEach;
    for (const auto& modified : changes.modified)
        if (modified == variables_) {
            checkVariables();
            fillValueTable();
            return;
        }
}

VIVarWin::QuestionWatch::~QuestionWatch() {
    watch(nullptr);
}

void VIVarWin::QuestionWatch::watch(MRefPtr<MNode> node) {
    if (watched_) watched_->removeObserver(*this);
    watched_ = std::move(node);
    if (watched_) watched_->addObserver(*this);
}

void VIVarWin::QuestionWatch::objectWillBeRemoved(MObservable& subject) {
    if (&subject == watched_.get()) watch(nullptr);
}

void VIVarWin::QuestionWatch::modelChanged(const ModelChanges&) {
    if (held > 0 || !window_.variables_) return;
    const OnceEachAlertScope onceEach;
    window_.checkVariables();
}

bool VIVarWin::isFollowedByAnother(const MProblemSet& problemSet) const {
    const auto windows = openWindows<VIVarWin>();
    return std::ranges::any_of(windows, [&](const VIVarWin* other) {
        return other != this && other->getStatus() == Status::Open && other->problemSet_.get() == &problemSet;
    });
}

void VIVarWin::followSelection(VDocumentWindow& source) {
    const auto followed = source.getProblemSet();
    // A question of another document is followed too, unless that document cannot be changed there, as the library's
    // cannot, or a window of its own follows it already.
    if (!followed || (followed != problemSet_ && (!source.isEditable() || isFollowedByAnother(*followed)))) return;
    const auto node = source.getCurrentQuestionNode();
    // With no question to show, the texts go into the one they were written for, and the window closes.
    if (!node) {
        if (!node_ || !save()) return;
        const MString name = questionName(), file = fileName();
        close();
        kit::inform(MString::concat("The Calculations window has closed, since no question of ", file,
                                    " is selected. What it showed is kept in ", name, "."));
        return;
    }
    if (!setQuestionNode(node)) return;
    const auto variables = node->getQuestion() ? node->getQuestion()->getVariables() : nullptr;
    showVariables(variables ? variables : problemSet_->getDocument()->newCalcVariant());
}

void registerCalculationsCommand() {
    addQuestionEditorCommand<VIVarWin>(
        Cmd::Calculations,
        [](VIVarWin& editor, VDocumentWindow& window, const MRefPtr<MNode>&) { editor.followSelection(window); });
}

} // namespace quillet
