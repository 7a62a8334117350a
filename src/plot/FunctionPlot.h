#pragma once

#include "platform/os/Bytes.h"
#include "plot/PlotStatementList.h"
#include "plot/trace/TraceState.h"
#include "plot/views/OneAxisPlotView.h"

#include <array>
#include <memory>

namespace quillet {

/// The toolbar dialogs of each plot kind and the window that lists its statements; the plot window installs them.
void setPlotDialogs(PlotKind kind, PlotDialogs dialogs);
void setStatementListOpener(PlotKind kind, std::function<void(PlotStatementList&)> open);
[[nodiscard]] PlotDialogs plotDialogs(PlotKind kind);

/// One function plot for one use: its view of one kind (cartesian, polar, number line, or the placeholder of a plot
/// that cannot be read) and its statements. It is made from a stored definition when a plot is measured, drawn or
/// edited, and destroyed afterwards; edits reach the stored plot only when the caller writes it back.
class FunctionPlot {
public:
    /// The toolbar dialogs whose positions the plot remembers.
    enum DialogPosition { ZoomDialog, ViewDialog, AxisDialog };
    static constexpr gfx::Point kNoPosition{0xFFFF, 0xFFFF};

    /// No view and no list until `createPlot` or a definition gives it one.
    FunctionPlot();
    FunctionPlot(const FunctionPlot&) = delete;
    FunctionPlot& operator=(const FunctionPlot&) = delete;
    ~FunctionPlot();

    /// Discards the trace, the view and the statements, and starts an empty plot of the kind; another kind leaves the
    /// plot without a view. A plot that could not be read gives up its stored bytes.
    void createPlot(PlotKind kind);

    [[nodiscard]] PlotView* getPlot() const { return view_.get(); }
    void setView(std::unique_ptr<PlotView> view);
    [[nodiscard]] PlotStatementList* getStatementList() const { return statements_.get(); }
    void setStatementList(std::unique_ptr<PlotStatementList> list);

    /// The view, then every statement, then the trace marks; on paper all again without shading, so that lines
    /// show over it. Nothing while a full redraw is pending.
    void drawContents();
    /// After a change: the changed statements only, or, when a full redraw is pending, the whole canvas again.
    void refresh();
    void requestFullRedraw();
    [[nodiscard]] bool isFullRedrawPending() const { return fullRedraw_; }

    [[nodiscard]] TraceState* trace() const { return trace_.get(); }
    void setTrace(std::unique_ptr<TraceState> trace) { trace_ = std::move(trace); }
    void endTrace() { trace_.reset(); }
    /// Where a trace shows itself while the plot is open in its window; an empty display while it is not.
    void setTraceDisplay(TraceState::Display display) { traceDisplay_ = std::move(display); }
    [[nodiscard]] const TraceState::Display& traceDisplay() const { return traceDisplay_; }
    /// Ends any trace and starts one, on no statement yet, that shows in the window's display.
    TraceState& startTrace();

    [[nodiscard]] gfx::Point dialogPosition(DialogPosition which) const {
        return dialogPositions_[static_cast<std::size_t>(which)];
    }
    void setDialogPosition(DialogPosition which, gfx::Point at) {
        dialogPositions_[static_cast<std::size_t>(which)] = at;
    }

    /// The bytes of a definition that could not be read, which are written back unchanged.
    [[nodiscard]] const Bytes& keptDefinition() const { return keptDefinition_; }
    void keepDefinition(Bytes bytes) { keptDefinition_ = std::move(bytes); }

private:
    void joinListAndView();

    std::unique_ptr<PlotView> view_;
    std::unique_ptr<PlotStatementList> statements_;
    std::unique_ptr<TraceState> trace_;
    TraceState::Display traceDisplay_;
    bool fullRedraw_ = false;
    std::array<gfx::Point, 3> dialogPositions_{kNoPosition, kNoPosition, kNoPosition};
    Bytes keptDefinition_;
};

/// A new view of the kind with its dialogs; null for a kind without one.
[[nodiscard]] std::unique_ptr<PlotView> makePlotView(PlotKind kind);
/// What a new statement of a plot of that kind is.
[[nodiscard]] StatementType defaultStatementType(PlotKind kind);

} // namespace quillet
