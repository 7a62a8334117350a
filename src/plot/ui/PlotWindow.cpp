/*
 * Shows a plot in a modal window, turns commands, keys and the right mouse button into calls on
 * it, and answers whether the result is to be kept. bindPlot lends the plot's view this window's
 * canvas and trace captions, and detachPlot takes them back; a change of kind detaches the old
 * view before the new one is made and bound. The view is asked of the plot at each use, because
 * such a change replaces it. The functions at the end open the window for a plot or a stored
 * definition and register the dialogs it uses.
 */
#include "plot/ui/PlotWindow.h"

#include "embed/ui/PlotEditing.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Panel.h"
#include "platform/kit/Window.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/ui/AxisDialogs.h"
#include "plot/ui/LabelDialog.h"
#include "plot/ui/PlotResizeDialog.h"
#include "plot/ui/PlotZoom.h"
#include "plot/ui/ViewDialogs.h"
#include "plot/ui/statements/StatementListWindow.h"
#include "plot/views/OneAxisPlotView.h"

#include <algorithm>
#include <utility>

namespace quillet {

/// The plot's canvas over the window's: a request to show the plot again repaints the widget.
class WidgetPlotCanvas final : public PlotCanvas {
public:
    // Draws through the widget's own port and keeps a reference to it, so the widget must outlive
    // this object.
    explicit WidgetPlotCanvas(kit::Canvas& widget) : PlotCanvas(widget.port()), widget_(widget) {}
    void invalidate() override { widget_.invalidate(); }

private:
    kit::Canvas& widget_;
};

namespace {

constexpr const char* kCanvasName = "PlotCanvas";
constexpr const char* kPaneName = "PlotPane";
/// The height of a number line started with Ctrl held.
constexpr int kThinNumberLineHeight = 28;
constexpr const char* kTraceCaptionName = "PlotTraceCaption";
constexpr const char* kTraceCoordinatesName = "PlotTraceCoordinates";

// Null for an unsupported kind, in which case bindPlot leaves the title as it is.
const char16_t* titleOf(PlotKind kind) {
    switch (kind) {
    case PlotKind::Cartesian: return u"Cartesian";
    case PlotKind::Polar: return u"Polar";
    case PlotKind::NumberLine: return u"Number Line";
    case PlotKind::Unsupported: break;
    }
    return nullptr;
}

// Null for a missing view as well as for one of another class, so callers need one test only.
OneAxisPlotView* actionsOf(PlotView* view) {
    return dynamic_cast<OneAxisPlotView*>(view);
}

} // namespace

VPlotWindow::VPlotWindow(FunctionPlot& plot) : VWindow("PlotWindow"), plot_(plot) {
    canvas_ = std::make_unique<WidgetPlotCanvas>(canvas());
    get<kit::Panel>(kPaneName).after(kit::Msg::Layout, [this](kit::Message&) { placeCanvas(); });
    canvas().onDraw([this](gfx::Port& port, const gfx::Rect&) { drawCanvas(port); });
    // The right button resizes the plot, once it is let go, so that the dialog gets the mouse to itself.
    canvas().before(kit::Msg::MouseDown, [this](kit::Message& message) {
        resizePressed_ = message.secondary;
        if (!resizePressed_) message.passOn();
    });
    canvas().before(kit::Msg::MouseUp, [this](kit::Message& message) {
        // The flag is cleared before the dialog opens, so one press opens it once; a release
        // without a right press before it is passed on.
        if (!std::exchange(resizePressed_, false)) return message.passOn();
        runResizeDialog();
    });
    // Tab belongs to the trace here, not to the focus chain.
    canvas().setTakesText(true);
    canvas().before(kit::Msg::KeyDown, [this](kit::Message& message) {
        if (!traceKey(message)) message.passOn();
    });
}

VPlotWindow::~VPlotWindow() {
    // Runs before the members are destroyed, so the view does not keep a pointer to canvas_ after
    // it is gone.
    detachPlot();
}

kit::Canvas& VPlotWindow::canvas() const {
    return get<kit::Canvas>(kCanvasName);
}

VPlotWindow::Result VPlotWindow::run() {
    bindPlot();
    const int result = runModal();
    close();
    // Whatever ends the modal run, only Kept counts as keeping.
    return result == Kept ? Kept : Dropped;
}

void VPlotWindow::onRealized() {
    // Once the arrangement has placed the canvas, the window's edges are known; by then it may be gone.
    kit::post([this, open = std::weak_ptr<bool>(open_)] {
        // `this` may be used only after this test, since the window may have gone before the
        // posted call runs.
        if (open.expired()) return;
        if (const PlotView* view = plot_.getPlot()) fitCanvasTo(view->frame().size());
    });
}

void VPlotWindow::onClosed() {
    detachPlot();
}

void VPlotWindow::bindPlot() {
    // A trace is created with the display that the plot has at that moment, so an old one is ended
    // before the display changes.
    plot_.endTrace();
    plot_.setTraceDisplay({.caption = [this](const MString& text) { label(kTraceCaptionName).setText(text); },
                           .coordinates = [this](const MString& text) { label(kTraceCoordinatesName).setText(text); }});
    PlotView* view = plot_.getPlot();
    if (!view) return;
    view->attachCanvas(canvas_.get());
    if (const char16_t* title = titleOf(view->kind())) setTitle(title);
    // Only invalidated: a pending full redraw would blank the canvas until the next change.
    canvas().invalidate();
    updateMenus();
}

void VPlotWindow::detachPlot() {
    plot_.endTrace();
    // The display functions capture this window, while the plot can live longer; they are removed
    // so that it cannot call into a closed window.
    plot_.setTraceDisplay({});
    // Only this window's own canvas is taken away, so a second call, or a view attached elsewhere,
    // is left alone.
    if (PlotView* view = plot_.getPlot(); view && view->canvas() == canvas_.get()) view->attachCanvas(nullptr);
}

void VPlotWindow::drawCanvas(gfx::Port& port) {
    PlotView* view = plot_.getPlot();
    if (!view) return;
    const gfx::Rect bounds = canvas().rect();
    // The view is laid out to the widget's present size before each drawing, with its origin at
    // zero.
    view->layout({}, bounds.size());
    if (TraceState* trace = plot_.trace()) trace->hideMark();
    port.fill(gfx::Rect::at({}, bounds.size()).inset(-1, -1), gfx::kWhite);
    plot_.drawContents();
}

// The window grows or shrinks by the difference between the wanted size and the pane. With a pane
// of 400 by 300 in a window of 420 by 380, a plot of 500 by 200 makes the window 520 by 280. An
// empty or negative size changes nothing.
void VPlotWindow::fitCanvasTo(gfx::Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    kit::Panel& pane = get<kit::Panel>(kPaneName);
    const gfx::Size room = pane.size();
    const gfx::Size outer = window().size();
    // The size is set before the window is resized, because placeCanvas, which the pane's layout
    // also calls, keeps whatever size the canvas has and only moves it.
    canvas().setRect(gfx::Rect::at({}, size));
    // The toolbar may keep the window wider than the plot: the canvas then stands in the middle.
    window().resize({outer.width + size.width - room.width, outer.height + size.height - room.height});
    placeCanvas();
    canvas().invalidate();
}

void VPlotWindow::placeCanvas() {
    const gfx::Size room = get<kit::Panel>(kPaneName).size();
    const gfx::Size size = canvas().size();
    // A canvas 300 wide in a pane of 500 starts at 100; one wider than the pane starts at 0
    // instead of a negative place. It stands at the top in either case.
    canvas().setRect(gfx::Rect::at({std::max(0, (room.width - size.width) / 2), 0}, size));
}

void VPlotWindow::runResizeDialog() {
    const gfx::Size now = canvas().rect().size();
    if (const std::optional<gfx::Size> size = askPlotSize(now)) {
        fitCanvasTo(*size);
        // Lays the view out at once, without waiting for the next drawing to do it.
        if (PlotView* view = plot_.getPlot()) view->layout({}, canvas().rect().size());
    }
}

// Answers whether the key is used up; other keys go on to the canvas.
bool VPlotWindow::traceKey(const kit::Message& message) {
    const kit::Key key = message.key;
    if (key != kit::Key::Up && key != kit::Key::Down && key != kit::Key::Left && key != kit::Key::Right &&
        key != kit::Key::Tab)
        return false;
    TraceState* trace = plot_.trace();
    PlotStatementList* list = plot_.getStatementList();
    // Without a trace the arrows and Tab are still used up, so Tab does not move the focus.
    if (!trace || !list) return true;
    const bool large = message.modifiers.shift;
    switch (key) {
    case kit::Key::Up:
    case kit::Key::Down: {
        const int next = list->currentIndex() + (key == kit::Key::Up ? -1 : 1);
        // Up on the first statement gives -1 and stays at 0; Down on the last slot stays there as
        // well, so the choice does not wrap round.
        list->setCurrentIndex(std::clamp(next, 0, PlotStatementList::kSlotCount - 1));
        trace->setStatement(list->statementAt(list->currentIndex()));
        break;
    }
    case kit::Key::Left: large ? trace->jumpLeft() : trace->stepLeft(); break;
    case kit::Key::Right: large ? trace->jumpRight() : trace->stepRight(); break;
    // Only Tab can get here, since the test at the top lets no other key through.
    default: trace->nextPart(); break;
    }
    return true;
}

bool VPlotWindow::startAnotherKind(PlotKind kind) {
    // The same kind again keeps the plot with its contents, and false tells the caller that
    // nothing was started.
    if (const PlotView* view = plot_.getPlot(); view && view->kind() == kind) return false;
    // Must come before createPlot: afterwards getPlot no longer gives the old view, and its canvas
    // could not be taken back.
    detachPlot();
    plot_.createPlot(kind);
    bindPlot();
    // A new plot comes at its own size: a number line is much lower than a graph.
    if (const PlotView* view = plot_.getPlot()) fitCanvasTo(view->frame().size());
    return true;
}

bool VPlotWindow::doCommand(kit::Id command) {
    // Fetched before the switch and meant for the three dialog commands only; after a change of
    // kind it would point at the old view.
    OneAxisPlotView* actions = actionsOf(plot_.getPlot());
    switch (command.as<Command>()) {
    case Print: kit::printWidget(canvas(), u"Graph"); return true;
    case CloseWithoutKeeping: endModal(Dropped); return true;
    case NewCartesian: startAnotherKind(PlotKind::Cartesian); return true;
    case NewPolar: startAnotherKind(PlotKind::Polar); return true;
    case NewNumberLine:
        // With Ctrl held, the new number line is as thin as one can be.
        if (startAnotherKind(PlotKind::NumberLine) && kit::currentModifiers().command)
            fitCanvasTo({canvas().rect().width(), kThinNumberLineHeight});
        return true;
    case Done: endModal(Kept); return true;
    case Statements:
        if (PlotStatementList* list = plot_.getStatementList(); list && list->openListWindow) {
            list->openListWindow(*list);
            // The list window gives no answer about changes here, so the canvas is repainted each
            // time.
            canvas().invalidate();
        }
        return true;
    // Each dialog has the plot redrawn when, and only when, it changed something.
    case Axes:
        if (actions) (void)actions->runAxisDialog();
        return true;
    case View:
        if (actions) (void)actions->runViewDialog();
        return true;
    case Zoom:
        if (actions) (void)actions->runZoomDialog();
        return true;
    }
    return false;
}

void VPlotWindow::updateMenus() {
    // The same test as in doCommand, so the three items are enabled just when their commands can
    // do something.
    const bool hasActions = actionsOf(plot_.getPlot()) != nullptr;
    enableMenuItem(Axes, hasActions);
    enableMenuItem(View, hasActions);
    enableMenuItem(Zoom, hasActions);
}

bool VPlotWindow::confirmClose() {
    // Outside the modal run there is no result left to choose, so nothing is asked.
    if (!window().isRunningModal()) return true;
    if (kit::askYesNo(u"Did you want to save any changes before closing?")) {
        endModal(Kept);
        // Yes ends the modal run, after which run closes the window itself, so this closing is
        // refused. With No the closing goes ahead and the changes are dropped.
        return false;
    }
    return true;
}

bool runPlotWindow(FunctionPlot& plot) {
    VPlotWindow window{plot};
    return window.run() == VPlotWindow::Kept;
}

// The window works on a plot made from the definition, and the definition is assigned only when
// the result is kept.
bool editStoredPlot(PlotDefinition& definition) {
    const std::unique_ptr<FunctionPlot> plot = plotOf(definition);
    if (!runPlotWindow(*plot)) return false;
    definition = storedPlot(*plot);
    return true;
}

// Cartesian and polar plots share one view dialog, and all three kinds share the zoom dialog; only
// the axis dialog differs for each.
void registerPlotWindow() {
    setPlotDialogs(PlotKind::Cartesian,
                   {.axis = runAxisSettingsDialog, .view = runViewDialog2D, .zoom = runZoomDialog});
    setPlotDialogs(PlotKind::Polar, {.axis = runPolarAxisDialog, .view = runViewDialog2D, .zoom = runZoomDialog});
    setPlotDialogs(PlotKind::NumberLine,
                   {.axis = runNumberLineAxisDialog, .view = runNumberLineViewDialog, .zoom = runZoomDialog});
    // The display is taken when the trace starts, so the captions go to the window that bindPlot
    // has connected by then.
    setTraceStarter([](FunctionPlot& plot) { return std::make_unique<TraceState>(plot.traceDisplay()); });
    registerLabelDialog();
    setPlotEditor(editStoredPlot);
}

} // namespace quillet
