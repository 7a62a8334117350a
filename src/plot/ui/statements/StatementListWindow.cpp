/*
 * Connects the list box, buttons and type box of the statement list to a PlotStatementList and the
 * plot that holds it. Rows count from 1 and slots from 0, so the list is asked for row - 1.
 * Creating, editing and deleting work on the list's current index, so the handlers set it first,
 * then refresh the plot and rewrite the rows concerned. A check box lives in its cell's text as
 * "1" or "0" until applyShownFlags copies it to the statement. While open, the window is reachable
 * through openListWindow and the list's rowChanged hook; forgetList takes both back.
 */
#include "plot/ui/statements/StatementListWindow.h"

#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Icon.h"
#include "platform/kit/ListBox.h"
#include "plot/PlotStatementList.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StatementText.h"

#include <array>
#include <string>

namespace quillet {

namespace {

constexpr const char* kList = "LBoxStatements";
constexpr const char* kTypeBox = "CBoxType";
constexpr const char* kTraceButton = "PButTrace";
constexpr const char* kCompoundButton = "PButCompound";

enum Column { NumberColumn = 1, ShownColumn = 2, TextColumn = 3 };

/// Statements whose text is only a name show their row's number after it, so that two of them can be told apart.
constexpr std::array<std::u16string_view, 5> kNamesOnly = {
    u"Normal curve", u"Polynomial by Pts", u"Polynomial by Zeros", u"Polynomial by CPts", u"Polynomial by Zeros 2/D"};

const char* resourceOf(PlotKind kind) {
    switch (kind) {
    case PlotKind::Polar: return "PolList";
    case PlotKind::NumberLine: return "NLinList";
    case PlotKind::Cartesian:
    case PlotKind::Unsupported: break;
    }
    return "FuncList";
}

// Held inside a function so that the starter is constructed by the first call, even if that call
// comes during the static initialisation of another file.
std::function<std::unique_ptr<TraceState>(FunctionPlot&)>& traceStarter() {
    static std::function<std::unique_ptr<TraceState>(FunctionPlot&)> starter;
    return starter;
}

/// The list window that is open, if any: statement dialogs reach it through their statement's list.
VStatementListWindow* openListWindow = nullptr;

} // namespace

void setTraceStarter(std::function<std::unique_ptr<TraceState>(FunctionPlot& plot)> starter) {
    traceStarter() = std::move(starter);
}

VStatementListWindow::VStatementListWindow(PlotStatementList& list, PlotKind kind)
    : DModalDialog(resourceOf(kind)), list_(list), kind_(kind) {
    kit::ListBox& box = rows();
    box.instead(kit::Msg::DrawCell, [this](kit::Message& message) { drawCell(message); });
    // Only a click with count 1 toggles the check box, so a further click of a double click does
    // not undo the first.
    box.after(kit::Msg::CellClicked, [this](kit::Message& click) {
        if (click.cell.column == ShownColumn && click.clickCount == 1) toggleShown(click.cell.row);
        list_.setCurrentIndex(click.cell.row - 1);
    });
    // Replaces the box's own handling: a double click on a check box does nothing, one elsewhere
    // edits the row's statement or makes one in an empty row.
    box.instead(kit::Msg::DoubleClick, [this](kit::Message& click) {
        if (click.cell.column != ShownColumn) editOrCreate(click.cell.row);
    });
    box.onSelect([this] {
        // listening_ is false while the constructor fills the box and while selectRow moves the
        // selection, so the window's own changes do not move the trace.
        if (const int row = currentRow(); row > 0 && listening_) {
            list_.setCurrentIndex(row - 1);
            followWithTrace();
        }
    });
    // Keys that are not for the trace go on to the list box, which would otherwise lose its
    // keyboard handling.
    box.instead(kit::Msg::KeyDown, [this](kit::Message& key) {
        if (!handleTraceKey(key)) key.passOn();
    });

    button("PButEdit").onClick([this] { editCurrent(); });
    button("PButDelete").onClick([this] { deleteCurrent(); });
    button("PButApply").onClick([this] {
        applyShownFlags();
        if (FunctionPlot* holder = plotHolder()) holder->refresh();
    });
    button("PButOK").onClick([this] { finish(true); });
    button("PButCancel").onClick([this] { finish(false); });
    if (kit::Button* compound = getWidget()->find<kit::Button>(kCompoundButton)) {
        compound->onClick([this] { createCompound(); });
        if (kind_ == PlotKind::NumberLine) compound->disable();
    }
    if (kit::Button* trace = getWidget()->find<kit::Button>(kTraceButton)) trace->onClick([this] { toggleTrace(); });
    kit::ComboBox& types = comboBox(kTypeBox);
    types.clearSelection();
    types.onChange([this] { createOfChosenType(); });

    openListWindow = this;
    // The hook captures this window, so it must be cleared before the window is destroyed.
    list_.rowChanged = [this](int row) { refreshRow(row); };
    fill();
    updateTypeBox();
    if (kit::Button* trace = getWidget()->find<kit::Button>(kTraceButton))
        trace->setText(plotHolder() && plotHolder()->trace() ? u"&Trace On" : u"&Trace Off");
    listening_ = true;
}

VStatementListWindow::~VStatementListWindow() {
    forgetList();
}

void VStatementListWindow::run() {
    // The cartesian window comes back where it was and as large, the polar one only where it was.
    const gfx::Rect saved = list_.listWindowFrame;
    // An empty saved frame means that no position has been kept yet, and the window stays where
    // its resource puts it.
    if (saved.width() > 0 && kind_ != PlotKind::NumberLine) {
        if (kind_ == PlotKind::Cartesian) window().resize(saved.size());
        window().moveTo(saved.topLeft());
        // Once shown it has its frame, which the first move could not allow for.
        kit::post([this, alive = std::weak_ptr<bool>(alive_), at = saved.topLeft()] {
            if (!alive.expired()) window().moveTo(at);
        });
    }
    runModal();
    list_.listWindowFrame = window().screenRect();
    forgetList();
    close();
}

// Runs from finish, run and the destructor, so it must bear repeating. The window pointer is
// cleared only if it still points to this window.
void VStatementListWindow::forgetList() {
    if (openListWindow == this) openListWindow = nullptr;
    list_.rowChanged = nullptr;
}

kit::ListBox& VStatementListWindow::rows() const {
    return listBox(kList);
}

PlotStatement* VStatementListWindow::statementOfRow(int row) const {
    return list_.statementAt(row - 1);
}

int VStatementListWindow::currentRow() const {
    return rows().selectedRow();
}

void VStatementListWindow::fill() {
    kit::ListBox& box = rows();
    box.setRowCount(PlotStatementList::kSlotCount);
    for (int row = 1; row <= PlotStatementList::kSlotCount; ++row) {
        box.setCellText({row, NumberColumn}, std::to_string(row));
        refreshRow(row);
    }
    box.deselectAll();
}

// Rewrites the whole row from the statement, so a check mark that was not yet applied is lost
// here. An empty slot gives "0" and no text. A statement whose text is just "Normal curve" reads
// "Normal curve (3)" in row 3.
void VStatementListWindow::refreshRow(int row) {
    kit::ListBox& box = rows();
    const PlotStatement* statement = statementOfRow(row);
    box.setCellText({row, ShownColumn}, statement && statement->shown ? "1" : "0");
    std::u16string text = statement ? statement->getText().str() : std::u16string{};
    if (std::ranges::find(kNamesOnly, text) != kNamesOnly.end())
        text += MString::fromUtf8(" (" + std::to_string(row) + ")").str();
    box.setCellText({row, TextColumn}, text);
    box.invalidateRow(row);
}

void VStatementListWindow::drawCell(kit::Message& message) {
    kit::ListBox& box = rows();
    const kit::Cell cell = message.cell;
    if (cell.column == ShownColumn) {
        return drawShownCheck(*message.port, message.rect, box.cellText(cell) == u"1");
    }
    if (cell.column != TextColumn) return message.passOn();
    drawStatementText(*message.port, message.rect, MString{box.cellText(cell)});
}

void VStatementListWindow::toggleShown(int row) {
    if (!statementOfRow(row)) return;
    setRowCheck(row, rows().cellText({row, ShownColumn}) != u"1");
}

void VStatementListWindow::setRowCheck(int row, bool checked) {
    rows().setCellText({row, ShownColumn}, checked ? "1" : "0");
    rows().invalidateRow(row);
}

// Selects without telling the trace, and restores the former listening_ rather than setting it to
// true, so a call made while listening is off leaves it off. The current index is set by hand
// because the selection handler skips it.
void VStatementListWindow::selectRow(int row) {
    if (row <= 0) return;
    const bool was = std::exchange(listening_, false);
    rows().selectCell({row, TextColumn});
    listening_ = was;
    list_.setCurrentIndex(row - 1);
}

// With rows 1 to 3 filled and row 2 selected, the first empty slot is index 3 and the result is
// row 4. A full list gives -1 from indexOf and so 0, which createInRow ignores.
int VStatementListWindow::rowForNewStatement() const {
    const int row = currentRow();
    if (row > 0 && !statementOfRow(row)) return row;
    const int empty = list_.indexOf(nullptr);
    return empty >= 0 ? empty + 1 : 0;
}

// The row is selected first because createStatementOfType gets only the list and so depends on its
// current index. The plot, the row and the type box are brought up to date even when nothing was
// made.
void VStatementListWindow::createInRow(int row) {
    if (row <= 0) return;
    selectRow(row);
    // A statement the user has just made is meant to be seen, whether or not Apply showed it already.
    if (createStatementOfType(list_))
        if (PlotStatement* made = statementOfRow(row); made && !made->shown) {
            made->shown = true;
            made->changed = true;
        }
    if (FunctionPlot* holder = plotHolder()) holder->refresh();
    refreshRow(row);
    selectRow(row);
    updateTypeBox();
}

// A type can be chosen only while some slot is empty, so this must follow whatever fills or
// empties one.
void VStatementListWindow::updateTypeBox() {
    comboBox(kTypeBox).setEnabled(list_.indexOf(nullptr) >= 0);
}

void VStatementListWindow::editOrCreate(int row) {
    if (row <= 0) return;
    list_.setCurrentIndex(row - 1);
    if (statementOfRow(row)) return editCurrent();
    createInRow(row);
}

void VStatementListWindow::editCurrent() {
    const int row = currentRow();
    PlotStatement* statement = row > 0 ? statementOfRow(row) : nullptr;
    if (!statement) return;
    list_.setCurrentIndex(row - 1);
    statement->edit();
    if (FunctionPlot* holder = plotHolder()) holder->refresh();
    refreshRow(row);
}

// Asks first when compound statements depend on this one; declining leaves the list untouched.
void VStatementListWindow::deleteCurrent() {
    const int row = currentRow();
    PlotStatement* statement = row > 0 ? statementOfRow(row) : nullptr;
    if (!statement) return;
    if (statement->dependentCount() != 0 &&
        !kit::askOkCancel(u"Deleting this statement will also delete the related Compound statement(s)."))
        return;
    list_.setCurrentIndex(row - 1);
    // Must come before the slot is emptied, after which the pointer is no longer used. A hidden
    // statement has nothing on the plot to take away.
    if (statement->shown) statement->markPlotChanged();
    list_.setCurrentStatement(nullptr);
    if (FunctionPlot* holder = plotHolder()) {
        // The trace lets go of its statement before the plot is refreshed, whichever one it was
        // following.
        if (TraceState* trace = holder->trace()) trace->setStatement(nullptr);
        holder->refresh();
    }
    // Compound statements may have gone from other slots too, so one row is not enough.
    for (int each = 1; each <= PlotStatementList::kSlotCount; ++each) refreshRow(each);
    updateTypeBox();
}

void VStatementListWindow::createOfChosenType() {
    kit::ComboBox& types = comboBox(kTypeBox);
    // The ID is read before the box is cleared; clearing leaves the box ready for the same type to
    // be chosen again.
    const std::optional<kit::Id> type = types.selectedId();
    types.clearSelection();
    if (!type) return;
    list_.setDefaultType(type->as<StatementType>());
    createInRow(rowForNewStatement());
}

// Borrows the list's default type to say what to make and puts the old one back, so that Compound
// does not remain the default.
void VStatementListWindow::createCompound() {
    const StatementType kept = list_.defaultType();
    list_.setDefaultType(StatementType::Compound);
    createInRow(rowForNewStatement());
    list_.setDefaultType(kept);
}

void VStatementListWindow::toggleTrace() {
    FunctionPlot* holder = plotHolder();
    kit::Button& trace = button(kTraceButton);
    if (!holder) return;
    if (holder->trace()) {
        holder->endTrace();
        trace.setText(u"&Trace Off");
        return;
    }
    if (traceStarter())
        holder->setTrace(traceStarter()(*holder));
    else
        holder->startTrace();
    trace.setText(u"&Trace On");
    followWithTrace();
}

void VStatementListWindow::followWithTrace() {
    FunctionPlot* holder = plotHolder();
    TraceState* trace = holder ? holder->trace() : nullptr;
    if (trace) trace->setStatement(list_.statementAt(list_.currentIndex()));
}

// Returns whether the key was used up. Left and Right are used up even without a trace, while Tab
// is then passed on. Shift turns a step into a jump.
bool VStatementListWindow::handleTraceKey(const kit::Message& key) {
    FunctionPlot* holder = plotHolder();
    TraceState* trace = holder ? holder->trace() : nullptr;
    const bool far = key.modifiers.shift;
    switch (key.key) {
    case kit::Key::Left:
        if (trace) far ? trace->jumpLeft() : trace->stepLeft();
        return true;
    case kit::Key::Right:
        if (trace) far ? trace->jumpRight() : trace->stepRight();
        return true;
    case kit::Key::Tab:
        if (!trace) return false;
        trace->nextPart();
        return true;
    default: return false;
    }
}

// Compares each check box with its statement's flag and changes only those that differ; empty
// slots and statements without text are skipped. If one statement was hidden and another shown,
// the full redraw covers both and the function returns early. If statements were only shown, they
// are marked as changed and the trace marks are drawn again. The caller must then refresh the
// plot.
void VStatementListWindow::applyShownFlags() {
    bool hidden = false;
    std::vector<PlotStatement*> newlyShown;
    for (int row = 1; row <= PlotStatementList::kSlotCount; ++row) {
        PlotStatement* statement = statementOfRow(row);
        if (!statement || statement->getText().isEmpty()) continue;
        const bool checked = rows().cellText({row, ShownColumn}) == u"1";
        if (statement->shown && !checked) {
            statement->shown = false;
            hidden = true;
        } else if (!statement->shown && checked) {
            statement->shown = true;
            newlyShown.push_back(statement);
        }
    }
    if (hidden) {
        // Only a full redraw takes away what was drawn.
        if (FunctionPlot* holder = plotHolder()) holder->requestFullRedraw();
        return;
    }
    for (PlotStatement* statement : newlyShown) statement->changed = true;
    if (FunctionPlot* holder = plotHolder())
        if (TraceState* trace = holder->trace()) trace->drawMarks();
}

void VStatementListWindow::finish(bool apply) {
    if (apply) {
        applyShownFlags();
        if (FunctionPlot* holder = plotHolder()) holder->refresh();
    }
    forgetList();
    endModal(0);
}

// Compares lists by address, so a call for a list other than the one in the open window does
// nothing.
void applyShownFlags(PlotStatementList& list) {
    if (openListWindow && &openListWindow->statements() == &list) openListWindow->applyShownFlags();
}

void openStatementListWindow(PlotStatementList& list, PlotKind kind) {
    // A second window would take over openListWindow and perhaps the hook of the same list, so
    // only one may be open. The local window lasts long enough because run returns only after the
    // modal loop ends.
    if (openListWindow) return kit::beep();
    VStatementListWindow window{list, kind};
    window.run();
}

} // namespace quillet
