/*
 * Holds a plot's statements by slot, passes them the view they draw in, and makes new ones by
 * type. Deleting a statement and a statement's own withdrawal both end in slotEmptied, which
 * detaches the trace, tells the list window and asks for a redraw. Statements may call back into
 * the list while they are being destroyed, so the order of steps on those paths matters. New
 * statements come from makeStatement, and createStatementOfType puts one in the current slot
 * before its dialog runs.
 */
#include "plot/PlotStatementList.h"

#include "plot/FunctionPlot.h"

#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PointStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"

namespace quillet {
namespace {

bool inRange(int index) {
    return index >= 0 && index < PlotStatementList::kSlotCount;
}

} // namespace

// The view goes first: a statement that withdraws while the others are deleted still reaches
// slotEmptied, which then finds neither a plot holder nor a canvas to refresh.
PlotStatementList::~PlotStatementList() {
    view_ = nullptr;
    for (auto& slot : slots_) slot.reset();
}

PlotStatement* PlotStatementList::statementAt(int index) const {
    return inRange(index) ? slots_[static_cast<std::size_t>(index)].get() : nullptr;
}

bool PlotStatementList::setCurrentIndex(int index) {
    if (!inRange(index)) return false;
    currentIndex_ = index;
    return true;
}

// The old statement is deleted before the new one is placed, so compound statements built on it
// leave too. The index needs no test, since only setCurrentIndex changes it and that refuses
// values outside the slots.
void PlotStatementList::setCurrentStatement(std::unique_ptr<PlotStatement> statement) {
    deleteStatement(currentIndex_);
    if (statement) {
        statement->setPlot(view_);
        statement->setStatementList(this);
    }
    slots_[static_cast<std::size_t>(currentIndex_)] = std::move(statement);
}

// The statement must not be null, as it is used without a test. When the list is full it goes back
// unchanged, with neither view nor list set.
std::unique_ptr<PlotStatement> PlotStatementList::addStatement(std::unique_ptr<PlotStatement> statement) {
    const int free = indexOf(nullptr);
    if (free < 0) return statement;
    statement->setPlot(view_);
    statement->setStatementList(this);
    slots_[static_cast<std::size_t>(free)] = std::move(statement);
    return nullptr;
}

int PlotStatementList::indexOf(const PlotStatement* statement) const {
    for (int i = 0; i < kSlotCount; ++i)
        if (slots_[static_cast<std::size_t>(i)].get() == statement) return i;
    return -1;
}

void PlotStatementList::deleteStatement(int index) {
    if (!inRange(index) || !slots_[static_cast<std::size_t>(index)]) return;
    // Out of its slot first, so that the statements that go with it find the list as it will be.
    std::unique_ptr<PlotStatement> doomed = std::move(slots_[static_cast<std::size_t>(index)]);
    // Read now, because the statement no longer exists when slotEmptied needs it.
    const bool wasShown = doomed->shown;
    doomed.reset();
    slotEmptied(index, wasShown);
}

void PlotStatementList::removeStatement(PlotStatement* statement) {
    // Null is sorted out here because indexOf(nullptr) would answer the first empty slot. A
    // statement that deleteStatement has already taken out is not found, so it is not reported
    // twice.
    const int index = statement ? indexOf(statement) : -1;
    if (index < 0) return;
    (void)slots_[static_cast<std::size_t>(index)].release();
    // The slot was released, not reset, because the statement is already on its way out and a
    // reset would delete it a second time. It can still be read here.
    slotEmptied(index, statement->shown);
}

// On the way from deleteStatement the traced statement may already be destroyed, so its pointer is
// only compared with the slots and never followed. A hidden statement leaves no mark on the
// canvas, so its going asks for no redraw.
void PlotStatementList::slotEmptied(int index, bool wasShown) {
    // A trace never follows a statement that has left the list.
    if (const FunctionPlot* holder = plotHolder(); holder && holder->trace())
        if (const PlotStatement* traced = holder->trace()->statement(); traced && indexOf(traced) < 0)
            holder->trace()->setStatement(nullptr);
    if (rowChanged) rowChanged(index + 1);
    if (wasShown && view_) view_->invalidateCanvas();
}

// `free` never runs ahead of `i`, so a move always lands in an empty slot: statements in slots 0,
// 3 and 7 end in 0, 1 and 2. The current index keeps its number and may stand for another
// statement afterwards.
void PlotStatementList::compact() {
    int free = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        auto& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot) continue;
        if (i != free) slots_[static_cast<std::size_t>(free)] = std::move(slot);
        ++free;
    }
}

int PlotStatementList::count() const {
    return static_cast<int>(std::ranges::count_if(slots_, [](const auto& slot) { return slot != nullptr; }));
}

void PlotStatementList::setPlot(PlotView* view) {
    view_ = view;
    for (auto& slot : slots_)
        if (slot) slot->setPlot(view);
}

void PlotStatementList::drawAll() {
    for (auto& slot : slots_)
        if (slot) slot->draw();
}

void PlotStatementList::drawChanged() {
    for (auto& slot : slots_)
        if (slot) slot->drawIfChanged();
}

// The second constructor argument is 1 for the number line types and 2 for the points, labels and
// segments of the plane.
std::unique_ptr<PlotStatement> makeStatement(StatementType type) {
    using T = StatementType;
    switch (type) {
    case T::YEquals: return std::make_unique<YEqualsStatement>(type);
    case T::XEquals: return std::make_unique<XEqualsStatement>(type);
    case T::Parametric: return std::make_unique<ParametricStatement>(type);
    case T::Point:
    case T::PolarPoint:
    case T::Label: return std::make_unique<PointStatement>(type, 2);
    case T::NumberLinePoint: return std::make_unique<PointStatement>(type, 1);
    case T::Parabola: return std::make_unique<ParabolaStatement>(type);
    case T::Circle: return std::make_unique<CircleStatement>(type);
    case T::Ellipse: return std::make_unique<EllipseStatement>(type);
    case T::Hyperbola: return std::make_unique<HyperbolaStatement>(type);
    case T::Segment: return std::make_unique<SegmentStatement>(type, 2);
    case T::Polar: return std::make_unique<PolarStatement>(type);
    case T::Compound: return std::make_unique<CompoundStatement>(type);
    case T::NumberLineSegment: return std::make_unique<SegmentStatement>(type, 1);
    // A ray is a segment whose end is preset to infinity with an arrow; its start keeps the
    // defaults.
    case T::NumberLineRay: {
        auto ray = std::make_unique<SegmentStatement>(type, 1);
        ray->end().xText = u"\u221E";
        ray->end().markerStyle = PointStatement::Arrow;
        return ray;
    }
    case T::NumberLine: {
        auto line = std::make_unique<SegmentStatement>(type, 1);
        line->start().xText = u"-\u221E";
        line->start().markerStyle = PointStatement::Arrow;
        line->end().xText = u"\u221E";
        line->end().markerStyle = PointStatement::Arrow;
        return line;
    }
    case T::Polynomial: return std::make_unique<PolynomialStatement>(type);
    case T::NormalCurve: return std::make_unique<NormalCurveStatement>(type);
    default: return nullptr;
    }
}

// A type without a class returns before the current slot is touched. Otherwise the former
// statement is gone before the dialog opens, and cancelling leaves the slot empty.
bool createStatementOfType(PlotStatementList& list) {
    std::unique_ptr<PlotStatement> made = makeStatement(list.defaultType());
    if (!made) return false;
    PlotStatement* statement = made.get();
    list.setCurrentStatement(std::move(made));
    const int result = statement->edit();
    if (statement->isComplete() && result != 0) return true;
    // Found by its pointer, whichever slot it stands in after the dialog; if it has left the list,
    // the -1 is ignored.
    list.deleteStatement(list.indexOf(statement));
    return false;
}

} // namespace quillet
