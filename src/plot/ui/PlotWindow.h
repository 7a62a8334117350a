#pragma once

#include "embed/graphics/PlotDefinition.h"
#include "plot/views/PlotView.h"
#include "widgets/VWindow.h"

#include <memory>

namespace quillet {

class FunctionPlot;
class WidgetPlotCanvas;

namespace kit {
class Canvas;
struct Message;
} // namespace kit

/// The window in which one function plot is edited: its canvas, the toolbar with Done, the statement list and the
/// kind's axis, view and zoom dialogs, and the File and New menus. It runs modally; the plot is only borrowed.
///
/// Done keeps the edits, "Close Without Keeping Changes" drops them, and the close box asks. A new number line started
/// with Ctrl held is a thin strip. A right click on the
/// canvas resizes the plot; while a trace runs, the arrow keys and Tab move it.
class VPlotWindow final : public VWindow {
public:
    /// The commands of its toolbar and menus.
    enum Command : int {
        Print = 101,
        CloseWithoutKeeping = 102,
        NewCartesian = 111,
        NewPolar = 112,
        NewNumberLine = 113,
        Done = 201,
        Statements = 202,
        Axes = 203,
        View = 204,
        Zoom = 205,
    };
    /// What the window returns.
    enum Result : int { Dropped = 0, Kept = 1 };

    explicit VPlotWindow(FunctionPlot& plot);
    ~VPlotWindow() override;

    /// Runs it and answers whether the plot is to be kept.
    Result run();

    bool doCommand(kit::Id command) override;
    void updateMenus() override;

    /// The plot again after its view changed: the trace ends, and the canvas and title follow the new view.
    void bindPlot();

protected:
    bool confirmClose() override;
    void onRealized() override;
    void onClosed() override;

private:
    [[nodiscard]] kit::Canvas& canvas() const;
    void drawCanvas(gfx::Port& port);
    /// Grows or shrinks the window so that the canvas gets that size.
    void fitCanvasTo(gfx::Size size);
    /// At the top of its pane, in the middle across.
    void placeCanvas();
    /// False, changing nothing, when the plot already is of that kind.
    bool startAnotherKind(PlotKind kind);
    void detachPlot();
    void runResizeDialog();
    /// Moves the trace by an arrow key or Tab; false for any other key. Those keys move nothing else here.
    bool traceKey(const kit::Message& message);

    FunctionPlot& plot_;
    std::unique_ptr<WidgetPlotCanvas> canvas_;
    bool resizePressed_ = false;
    /// Lives as long as the window, for the work it leaves for later.
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

/// Opens the plot window on the plot; true when the user kept the edits.
bool runPlotWindow(FunctionPlot& plot);

/// Edits a stored plot in the plot window; true, with the definition rewritten, when the user kept the edits.
bool editStoredPlot(PlotDefinition& definition);

/// Makes the plot window the editor of plots in rich texts, graphics lists and the graphics library.
void registerPlotWindow();

} // namespace quillet
