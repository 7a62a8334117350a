/*
 * Edits which inequality regions belong to a compound inequality. The constructor lists the
 * candidates, and from then on the text of the member cells, "1" or "0", is the only record of
 * what is checked. Clicks flip that text, the buttons follow it, and apply turns it back into
 * statements and replaces the compound's members. The compound is changed directly, so Cancel does
 * not undo an earlier Apply.
 */
#include "plot/ui/statements/CompoundDialog.h"

#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StatementText.h"
#include "widgets/DModalDialog.h"

#include <string>
#include <vector>

namespace quillet {

namespace {

constexpr const char* kMembers = "LBoxMembers";

enum Column { SlotColumn = 1, MemberColumn = 2, TextColumn = 3 };

class DCompoundDialog final : public DModalDialog {
public:
    explicit DCompoundDialog(CompoundStatement& compound)
        : DModalDialog("CompIneq"), compound_(compound),
          applied_(compound.componentCount() > 0 ? members(compound) : std::vector<PlotStatement*>{}) {
        kit::ListBox& list = listBox(kMembers);
        // Draws the member cell as a check and the text cell as a statement; the slot column and
        // the empty rows' member cells are passed on. Rows count from 1, hence the <= against the
        // size of rows_.
        list.instead(kit::Msg::DrawCell, [this, &list](kit::Message& message) {
            if (message.cell.column == MemberColumn && message.cell.row <= std::ssize(rows_))
                return drawShownCheck(*message.port, message.rect, list.cellText(message.cell) == u"1");
            if (message.cell.column == TextColumn)
                return drawStatementText(*message.port, message.rect, MString{list.cellText(message.cell)});
            message.passOn();
        });
        list.after(kit::Msg::CellClicked, [this, &list](kit::Message& click) {
            // The list has a row for every slot, so a click below the last statement must not
            // write a check: checked() would never read it.
            if (click.clickCount != 1 || click.cell.column != MemberColumn || click.cell.row > std::ssize(rows_))
                return;
            list.setCellText(click.cell, list.cellText(click.cell) == u"1" ? "0" : "1");
            list.invalidateRow(click.cell.row);
            updateButtons();
        });
        button("PButApply").onClick([this] { apply(true); });
        button("PButOK").onClick([this] {
            apply(false);
            endModal(1);
        });
        button("PButCancel").onClick([this] { endModal(0); });
        fill();
        updateButtons();
    }

    int run() {
        const int result = runModal();
        close();
        return result == 1 || appliedOnce_ ? 1 : 0;
    }

private:
    static std::vector<PlotStatement*> members(const CompoundStatement& compound) {
        std::vector<PlotStatement*> found;
        for (int i = 0; i < compound.componentCount(); ++i) found.push_back(compound.componentAt(i));
        return found;
    }

    /// Every inequality region of the plot but the compound itself, packed in slot order.
    void fill() {
        kit::ListBox& list = listBox(kMembers);
        list.setRowCount(PlotStatementList::kSlotCount);
        const PlotStatementList* statements = compound_.statementList();
        for (int slot = 0; statements && slot < PlotStatementList::kSlotCount; ++slot) {
            PlotStatement* statement = statements->statementAt(slot);
            if (!statement || statement == &compound_ || statement->getKind() != StatementKind::InequalityRegion)
                continue;
            // Row n of the list is rows_[n - 1]. With regions in slots 0 and 3, rows 1 and 2 show
            // the numbers 1 and 4. Without a statement list there are no rows, and Apply and OK
            // stay disabled.
            rows_.push_back(statement);
            const int row = static_cast<int>(rows_.size());
            list.setCellText({row, SlotColumn}, std::to_string(slot + 1));
            list.setCellText({row, MemberColumn}, compound_.hasComponent(statement) ? "1" : "0");
            list.setCellText({row, TextColumn}, statement->getText().str());
        }
    }

    [[nodiscard]] std::vector<PlotStatement*> checked() const {
        std::vector<PlotStatement*> chosen;
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (listBox(kMembers).cellText({static_cast<int>(i) + 1, MemberColumn}) == u"1") chosen.push_back(rows_[i]);
        return chosen;
    }

    void updateButtons() {
        const bool any = !checked().empty();
        button("PButApply").setEnabled(any);
        button("PButOK").setEnabled(any);
    }

    void apply(bool showNow) {
        const std::vector<PlotStatement*> chosen = checked();
        if (chosen.empty()) return;
        FunctionPlot* holder = compound_.statementList() ? compound_.statementList()->plotHolder() : nullptr;
        if (showNow) {
            if (PlotStatementList* list = compound_.statementList()) applyShownFlags(*list);
            compound_.shown = true;
            // This refresh still sees the old members; the one at the end sees the new ones. OK
            // does neither and leaves the shown flags alone.
            if (holder) holder->refresh();
        }
        // Membership is rebuilt from nothing, so that the order follows the list even when a
        // member is checked later than those below it.
        compound_.clearComponents();
        for (PlotStatement* member : chosen) compound_.addComponent(member);
        appliedOnce_ = true;
        // Compares what the compound now holds, order included, with the last applied members.
        // Going from {A, B} to {A, B, C} marks the plot changed; applying {A, B} again does not.
        if (members(compound_) != applied_) {
            applied_ = members(compound_);
            compound_.markPlotChanged();
        }
        if (showNow && holder) holder->refresh();
    }

    CompoundStatement& compound_;
    /// The membership that was last applied, to tell whether the plot must be drawn again.
    std::vector<PlotStatement*> applied_;
    // Borrowed from the plot's statement list, which must keep these statements while the dialog
    // runs.
    std::vector<PlotStatement*> rows_;
    bool appliedOnce_ = false;
};

} // namespace

// Any other kind of statement gets no dialog and the answer 0.
int runCompoundInequalityDialog(PlotStatement& compound) {
    auto* asCompound = dynamic_cast<CompoundStatement*>(&compound);
    return asCompound ? DCompoundDialog{*asCompound}.run() : 0;
}

} // namespace quillet
