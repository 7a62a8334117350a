#pragma once

#include "plot/FunctionPlot.h"

namespace quillet {

class VWindow;

/// While it lives, a toolbar dialog of the plot window stands where it was last closed; when it goes, the plot
/// remembers where the dialog is. A view without a plot remembers nothing.
class PlotDialogPlace {
public:
    PlotDialogPlace(VWindow& dialog, const PlotView& view, FunctionPlot::DialogPosition which);
    PlotDialogPlace(const PlotDialogPlace&) = delete;
    PlotDialogPlace& operator=(const PlotDialogPlace&) = delete;
    ~PlotDialogPlace();

private:
    VWindow& dialog_;
    FunctionPlot* plot_;
    FunctionPlot::DialogPosition which_;
};

} // namespace quillet
