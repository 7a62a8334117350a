#pragma once

#include <memory>

namespace quillet {

class CartesianPlot;
class DModalDialog;
class PlotView;

/// The axis dialogs of the plot window's toolbar, one for every plot kind. Each shows what the view holds, keeps Apply
/// and OK enabled only while all its fields pass their checks together, copies into the view only what differs, and has
/// the plot redrawn only then. Apply leaves it open; a change applied stays when the dialog is cancelled afterwards.
/// Each stands where it was last closed.
///
/// Each answers whether OK closed it.
bool runAxisSettingsDialog(PlotView& view);
bool runPolarAxisDialog(PlotView& view);
bool runNumberLineAxisDialog(PlotView& view);

/// A default cartesian plot with every setting that the cartesian axis dialog shows taken from it.
[[nodiscard]] std::unique_ptr<CartesianPlot> buildCartesianPlotFromDialog(const DModalDialog& dialog);

} // namespace quillet
