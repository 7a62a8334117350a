#pragma once

#include "plot/statements/PlotStatement.h"

#include <array>
#include <functional>
#include <memory>

namespace quillet {

class FunctionPlot;

/// The fifteen numbered slots of a plot's statements, each empty or holding one statement that it owns. It hands its
/// statements their view, remembers the slot the user works on and the type a new statement gets, and draws them all
/// or only those marked changed, slot by slot (later ones over earlier ones).
class PlotStatementList {
public:
    static constexpr int kSlotCount = 15;

    PlotStatementList() = default;
    PlotStatementList(const PlotStatementList&) = delete;
    PlotStatementList& operator=(const PlotStatementList&) = delete;
    /// Deletes every statement, slot 0 to 14, with the compound statements built on them.
    ~PlotStatementList();

    /// Null for an empty slot or an index outside 0 to 14.
    [[nodiscard]] PlotStatement* statementAt(int index) const;
    [[nodiscard]] int currentIndex() const { return currentIndex_; }
    /// False, changing nothing, outside 0 to 14.
    bool setCurrentIndex(int index);
    /// Deletes the statement of the current slot and puts this one there; null empties it.
    void setCurrentStatement(std::unique_ptr<PlotStatement> statement);
    /// Into the first empty slot; the statement comes back when the list is full.
    std::unique_ptr<PlotStatement> addStatement(std::unique_ptr<PlotStatement> statement);
    /// The slot of that statement; with null the first empty slot. -1 when there is none.
    [[nodiscard]] int indexOf(const PlotStatement* statement) const;
    /// Deletes the statement of that slot, and the compound statements built on it.
    void deleteStatement(int index);
    /// Called by a statement that is going: empties its slot without deleting it.
    void removeStatement(PlotStatement* statement);
    /// Moves the statements up into empty slots, keeping their order.
    void compact();
    [[nodiscard]] int count() const;

    void setPlot(PlotView* view);
    [[nodiscard]] PlotView* plot() const { return view_; }
    void drawAll();
    void drawChanged();
    /// The holder of the list's view.
    [[nodiscard]] FunctionPlot* plotHolder() const { return view_ ? view_->holder() : nullptr; }

    [[nodiscard]] StatementType defaultType() const { return defaultType_; }
    void setDefaultType(StatementType type) { defaultType_ = type; }
    /// Opens the statement list window of the plot's kind; installed by the window.
    std::function<void(PlotStatementList&)> openListWindow;
    /// Where the list window last stood on the screen, and its size; empty before it was first closed.
    gfx::Rect listWindowFrame;
    /// Told the row (1 to 15) of a statement that left its slot, while the list window is open.
    std::function<void(int row)> rowChanged;

private:
    void slotEmptied(int index, bool wasShown);

    std::array<std::unique_ptr<PlotStatement>, kSlotCount> slots_;
    int currentIndex_ = 0;
    StatementType defaultType_ = StatementType::YEquals;
    PlotView* view_ = nullptr;
};

/// Makes a statement of the list's default type in the current slot and runs its dialog; keeps it only when the user
/// confirmed a complete statement. False when it was not kept.
bool createStatementOfType(PlotStatementList& list);

/// A new statement of that type, with the endpoints and defaults its kind starts with; null for a type without a class.
[[nodiscard]] std::unique_ptr<PlotStatement> makeStatement(StatementType type);

} // namespace quillet
