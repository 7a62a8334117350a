#pragma once

namespace quillet {

class PlotView;

/// The view dialogs of the plot window's toolbar: where a plot is centred, or where its lower ends lie (the lower
/// left corner of a cartesian or polar plot, the left end of a number line). The fields of the mode not chosen are
/// disabled and go unchecked; Apply and OK are enabled only while the others all hold finite numbers. The plot is
/// redrawn when the mode changed or a value of the chosen mode did. Each stands where it was last closed, and
/// answers whether OK closed it.
bool runViewDialog2D(PlotView& view);
bool runNumberLineViewDialog(PlotView& view);

} // namespace quillet
