/*
 * Runs the life of a statement dialog around two statements: the target in the plot and a working
 * clone that the controls edit. Each change in the window runs the field checks again and switches
 * OK and Apply; both buttons go through `store`, which reads the controls into the clone and
 * copies it to the target only when needed. Apply then draws the plot, while OK only closes.
 */
#include "plot/ui/statements/StatementDialog.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/PlotStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementCopy.h"
#include "plot/ui/statements/StylePickers.h"

namespace quillet {

namespace {

constexpr const char* kOkButton = "PButOK";
constexpr const char* kApplyButton = "PButApply";
constexpr const char* kCancelButton = "PButCancel";
/// Where a dialog with formulas says what in them is not known.
constexpr const char* kProblemLabel = "LblProblem";

} // namespace

// The target is held by reference and must outlive the dialog.
DStatementDialog::DStatementDialog(std::string_view resource, PlotStatement& statement)
    : DModalDialog(resource), target_(statement), working_(statement.clone()) {
    // Without a list the clone has no path to the plot, so editing it cannot redraw anything
    // through `refreshPlotOf`.
    working_->setStatementList(nullptr);
    button(kOkButton).onClick([this] { confirm(); });
    button(kApplyButton).onClick([this] { apply(); });
    button(kCancelButton).onClick([this] { endModal(0); });
    // Whatever the user changes, a field or a choice of form, may change what the checks say.
    window().onChange([this] { updateButtons(); });
}

DStatementDialog::~DStatementDialog() = default;

int DStatementDialog::runStatementDialog() {
    updateButtons();
    runModal();
    close();
    return stored_;
}

void DStatementDialog::updateButtons() {
    const bool valid = checks_.isValid();
    button(kOkButton).setEnabled(valid);
    button(kApplyButton).setEnabled(valid);
    if (kit::Label* problem = getWidget()->find<kit::Label>(kProblemLabel)) problem->setText(checks_.problem());
}

bool DStatementDialog::store() {
    // An entry still being typed must be finished before the controls are read.
    window().finishEntry();
    readControls();
    // Asked while the target still holds its old values, since the copy below overwrites them.
    const bool inFull = redrawsInFull();
    const bool complete = working_->isComplete();
    const bool first = stored_ == 0;
    stored_ = 1;
    // Storing equal values still counts as stored: OK on an untouched dialog skips the copy and
    // the redraw, yet the run answers 1. With `copiesAtFirstStore_` the first call copies anyway,
    // and a second without changes does not.
    if (storeAlike(target_, *working_) && !(copiesAtFirstStore_ && first)) return complete;
    copyStatementFields(target_, *working_);
    if (inFull)
        target_.markPlotChanged();
    else
        target_.changed = true;
    return complete;
}

void DStatementDialog::apply() {
    // `canStore` runs before `readControls`, so it must not count on the working copy holding what
    // only `readControls` puts there.
    if (!checks_.isValid() || !canStore()) return;
    store();
    if (PlotStatementList* list = target_.statementList()) applyShownFlags(*list);
    // Set after the list's check boxes are applied, which could otherwise hide the statement
    // again; the clone is set too, so that the next store does not bring back an old flag.
    target_.shown = working_->shown = true;
    refreshPlotOf(target_);
}

void DStatementDialog::confirm() {
    if (!checks_.isValid() || !canStore()) return;
    // By the time this beeps the incomplete values are already stored; only closing is refused.
    if (!store() && checksCompleteness_) return kit::beep();
    endModal(1);
}

kit::TextField& DStatementDialog::formulaField(std::string_view name) {
    kit::TextField& entry = field(name);
    makeFormulaField(entry);
    return entry;
}

// The boxes are connected to the working copy, so a chosen style reaches the target only through
// `store`.
void DStatementDialog::setUpStyleCombos(bool usesPattern, bool usesDash) {
    kit::ComboBox& colour = comboBox("CBoxColor");
    fillColourCombo(colour, *working_);
    connectColourCombo(colour, *working_);
    if (kit::ComboBox* dash = getWidget()->find<kit::ComboBox>("CBoxDash")) {
        if (usesDash) {
            fillDashStyleCombo(*dash, *working_);
            connectDashStyleCombo(*dash, *working_);
        } else {
            dash->disable();
        }
    }
    if (kit::ComboBox* pattern = getWidget()->find<kit::ComboBox>("CBoxPattern")) {
        if (usesPattern) {
            fillPatternCombo(*pattern, *working_);
            connectPatternCombo(*pattern, *working_);
        } else {
            pattern->disable();
        }
    }
}

void refreshPlotOf(const PlotStatement& statement) {
    if (const PlotStatementList* list = statement.statementList())
        if (FunctionPlot* holder = list->plotHolder()) holder->refresh();
}

} // namespace quillet
