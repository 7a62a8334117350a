#pragma once

#include "plot/ui/FieldCheckList.h"
#include "widgets/DModalDialog.h"

#include <memory>
#include <string_view>

namespace quillet {

class PlotStatement;
class PlotStatementList;

/// The frame that every statement dialog shares. It edits a copy of the statement, keeps "PButOK" and "PButApply"
/// enabled only while all of its field checks pass, and stores the copy into the statement on Apply and OK.
///
/// Apply stores, shows the statement and draws it at once; the dialog stays open and may be applied again. OK stores
/// and closes, unless the dialog asks for a complete statement and it is not, which beeps. Cancel, Escape and the
/// close box store nothing more. What a run answers is 1 as soon as the values were stored once, Cancel after Apply
/// included, else 0.
///
/// The combo boxes "CBoxColor", "CBoxDash" and "CBoxPattern" show the copy's style and change it at once. A label
/// "LblProblem", where the dialog has one, names what its formulas use that formulas do not know.
class DStatementDialog : public DModalDialog {
public:
    DStatementDialog(std::string_view resource, PlotStatement& statement);
    ~DStatementDialog() override;

    /// Checks the fields once, runs the dialog and closes it.
    int runStatementDialog();

    [[nodiscard]] PlotStatement& target() const { return target_; }
    [[nodiscard]] PlotStatement& working() const { return *working_; }
    [[nodiscard]] FieldCheckList& checks() { return checks_; }
    /// 1 once the values were stored.
    [[nodiscard]] int storedResult() const { return stored_; }

    /// Enables or disables OK and Apply together, by the field checks.
    void updateButtons();
    /// What Apply and OK do first; answers whether the copy is complete.
    bool store();
    void apply();
    void confirm();

protected:
    /// Reads what the user typed or chose into the working copy, where the controls do not write it at once.
    virtual void readControls() = 0;
    /// Asked after `readControls`: whether the stored statement must be drawn again in full, because what it drew
    /// before must be erased; else it is only drawn anew.
    [[nodiscard]] virtual bool redrawsInFull() const = 0;

    /// Asked before Apply and OK store: false, after telling the user why, stores nothing and keeps the dialog open.
    virtual bool canStore() { return true; }

    /// Makes the named field a formula field and answers it.
    kit::TextField& formulaField(std::string_view name);
    /// Fills and connects the colour box and, where the dialog has them and the statement uses them, the dash and
    /// pattern boxes; one that the statement does not use is disabled.
    void setUpStyleCombos(bool usesPattern, bool usesDash = true);

    /// OK closes only with a complete statement.
    bool checksCompleteness_ = true;
    /// Even a copy equal to the statement is copied at the first store.
    bool copiesAtFirstStore_ = false;

private:
    PlotStatement& target_;
    std::unique_ptr<PlotStatement> working_;
    FieldCheckList checks_;
    int stored_ = 0;
};

/// Copies the check boxes of the plot's open statement list window into its statements' shown flags, and has what
/// changed drawn at the next refresh. Nothing when the window is not open.
void applyShownFlags(PlotStatementList& list);

/// Draws what changed in the statement's plot: all of it when a full redraw is pending.
void refreshPlotOf(const PlotStatement& statement);

} // namespace quillet
