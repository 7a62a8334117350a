#pragma once

#include "plot/FunctionPlot.h"
#include "widgets/DModalDialog.h"

#include <functional>
#include <memory>

namespace quillet {

class PlotStatementList;

/// The modal window that lists the fifteen slots of a plot's statements, each row with its number, a check box for
/// whether the statement is shown, and the statement typeset. From it statements are made (by the type box, or by a
/// double click on an empty row), edited, deleted, joined into compound inequalities and traced. The check boxes
/// are a working copy: Apply and OK give them to the statements.
///
/// One class serves the three kinds of plot, with the resource of its kind: "FuncList" for cartesian plots,
/// "PolList" for polar ones and "NLinList" for number lines. It opens with no current row, so Edit and Delete do
/// nothing until one is chosen, and a new statement takes the first empty slot.
class VStatementListWindow final : public DModalDialog {
public:
    VStatementListWindow(PlotStatementList& list, PlotKind kind);
    ~VStatementListWindow() override;

    /// Runs it until OK, Cancel or the close box.
    void run();

    [[nodiscard]] PlotStatementList& statements() const { return list_; }
    /// The check boxes into the statements' shown flags: what was hidden has the plot drawn in full, what was shown
    /// is only drawn. The plot's refresh does either.
    void applyShownFlags();
    /// Shows the row of slot `row` - 1 as it is now.
    void refreshRow(int row);

private:
    [[nodiscard]] kit::ListBox& rows() const;
    [[nodiscard]] PlotStatement* statementOfRow(int row) const;
    [[nodiscard]] int currentRow() const;
    [[nodiscard]] FunctionPlot* plotHolder() const { return list_.plotHolder(); }

    void fill();
    void drawCell(kit::Message& message);
    void toggleShown(int row);
    void setRowCheck(int row, bool checked);
    void selectRow(int row);
    /// The current slot, or the first empty one when it is occupied; 0 when there is none.
    [[nodiscard]] int rowForNewStatement() const;
    void createInRow(int row);
    void updateTypeBox();

    void editOrCreate(int row);
    void editCurrent();
    void deleteCurrent();
    void createOfChosenType();
    void createCompound();
    void toggleTrace();
    void followWithTrace();
    bool handleTraceKey(const kit::Message& key);
    void finish(bool apply);
    void forgetList();

    PlotStatementList& list_;
    PlotKind kind_;
    bool listening_ = false;
    /// Lets what was posted for the window tell whether it is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Makes the trace that the Trace button starts; without one the plot starts its own (`FunctionPlot::startTrace`).
void setTraceStarter(std::function<std::unique_ptr<TraceState>(FunctionPlot& plot)> starter);

/// Opens the statement list window of a plot of that kind on its statements.
void openStatementListWindow(PlotStatementList& list, PlotKind kind);

} // namespace quillet
