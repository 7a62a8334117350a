/*
 * Keeps a plot's view, statement list and trace together through creation, replacement and
 * drawing. Dialogs and list-window openers are registered by plot kind in two tables shared by all
 * plots, and are looked up when a plot is made or joined. Every change of view or list passes
 * through joinListAndView, which gives the list its current view. requestFullRedraw holds drawing
 * back until refresh clears the request and invalidates the canvas.
 */
#include "plot/FunctionPlot.h"

#include "plot/canvas/PlotCanvas.h"
#include "plot/views/TwoAxisPlotView.h"

#include <map>

namespace quillet {
namespace {

std::map<PlotKind, PlotDialogs>& dialogTable() {
    static std::map<PlotKind, PlotDialogs> table;
    return table;
}

std::map<PlotKind, std::function<void(PlotStatementList&)>>& openerTable() {
    static std::map<PlotKind, std::function<void(PlotStatementList&)>> table;
    return table;
}

/// Restores shading on every way out of the second pass.
class ErasingOff {
public:
    // The setting is global to plot drawing, so a copy of this guard would switch erasing on again
    // too early.
    ErasingOff() { setPlotErasing(false); }
    ~ErasingOff() { setPlotErasing(true); }
    ErasingOff(const ErasingOff&) = delete;
    ErasingOff& operator=(const ErasingOff&) = delete;
};

} // namespace

void setPlotDialogs(PlotKind kind, PlotDialogs dialogs) {
    dialogTable()[kind] = std::move(dialogs);
}

void setStatementListOpener(PlotKind kind, std::function<void(PlotStatementList&)> open) {
    openerTable()[kind] = std::move(open);
}

// Uses find because operator[] would insert an entry; a kind without registered dialogs gets empty
// ones.
PlotDialogs plotDialogs(PlotKind kind) {
    const auto found = dialogTable().find(kind);
    return found == dialogTable().end() ? PlotDialogs{} : found->second;
}

std::unique_ptr<PlotView> makePlotView(PlotKind kind) {
    switch (kind) {
    case PlotKind::Cartesian: return std::make_unique<CartesianPlot>(plotDialogs(kind));
    case PlotKind::Polar: return std::make_unique<PolarPlot>(plotDialogs(kind));
    case PlotKind::NumberLine: return std::make_unique<NumberLinePlot>(plotDialogs(kind));
    default: return nullptr;
    }
}

StatementType defaultStatementType(PlotKind kind) {
    switch (kind) {
    case PlotKind::Polar: return StatementType::Polar;
    case PlotKind::NumberLine: return StatementType::NumberLinePoint;
    default: return StatementType::YEquals;
    }
}

FunctionPlot::FunctionPlot() = default;

FunctionPlot::~FunctionPlot() {
    // The list was given a plain pointer to the view, so it has to go before the view does.
    trace_.reset();
    statements_.reset();
    view_.reset();
}

// The redraw request, the trace display and the dialog positions survive this call.
void FunctionPlot::createPlot(PlotKind kind) {
    trace_.reset();
    statements_.reset();
    view_.reset();
    keptDefinition_.clear();
    auto list = std::make_unique<PlotStatementList>();
    list->setDefaultType(defaultStatementType(kind));
    if (const auto opener = openerTable().find(kind); opener != openerTable().end())
        list->openListWindow = opener->second;
    // At this point there is no view, so the list is joined to null; setView joins it again with
    // the new one.
    setStatementList(std::move(list));
    setView(makePlotView(kind));
}

void FunctionPlot::setView(std::unique_ptr<PlotView> view) {
    view_ = std::move(view);
    if (view_) view_->setHolder(this);
    joinListAndView();
}

void FunctionPlot::setStatementList(std::unique_ptr<PlotStatementList> list) {
    statements_ = std::move(list);
    joinListAndView();
}

void FunctionPlot::joinListAndView() {
    if (!statements_) return;
    // Also passes null on, so that the list does not keep a view that has been replaced or
    // removed. An opener already set on the list is left alone below.
    statements_->setPlot(view_.get());
    // A plot read from its definition lists its statements in the window of its kind, as a new one does.
    if (!view_ || statements_->openListWindow) return;
    if (const auto opener = openerTable().find(view_->kind()); opener != openerTable().end())
        statements_->openListWindow = opener->second;
}

void FunctionPlot::drawContents() {
    if (fullRedraw_ || !view_) return;
    view_->draw();
    // The statements of a plot that could not be read mean nothing on its placeholder.
    if (view_->kind() == PlotKind::Unsupported) return;
    if (statements_) statements_->drawAll();
    if (trace_) trace_->drawMarks();
    const PlotCanvas* canvas = view_->canvas();
    if (!canvas || !canvas->isPaper()) return;
    // The trace marks are not part of this second pass.
    const ErasingOff secondPass;
    view_->draw();
    if (statements_) statements_->drawAll();
}

void FunctionPlot::refresh() {
    if (!fullRedraw_) {
        if (statements_) statements_->drawChanged();
        return;
    }
    // Must be cleared first, because drawContents draws nothing while it is set.
    fullRedraw_ = false;
    if (view_) view_->invalidateCanvas();
}

TraceState& FunctionPlot::startTrace() {
    // Destroys the old trace before the new one is constructed. The plot owns the result, so the
    // reference ends with the next startTrace, setTrace, endTrace or createPlot.
    trace_.reset();
    trace_ = std::make_unique<TraceState>(traceDisplay_);
    return *trace_;
}

void FunctionPlot::requestFullRedraw() {
    // Only hides the mark and notes the request; the redraw waits for refresh.
    if (trace_) trace_->hideMark();
    fullRedraw_ = true;
}

} // namespace quillet
