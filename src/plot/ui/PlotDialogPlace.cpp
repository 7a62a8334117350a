#include "plot/ui/PlotDialogPlace.h"

#include "platform/kit/Window.h"
#include "widgets/VWindow.h"

#include <utility>

namespace quillet {

PlotDialogPlace::PlotDialogPlace(VWindow& dialog, const PlotView& view, FunctionPlot::DialogPosition which)
    : dialog_(dialog), plot_(view.holder()), which_(which) {
    if (!plot_) return;
    const gfx::Point at = plot_->dialogPosition(which_);
    if (at.x >= FunctionPlot::kNoPosition.x) return;
    kit::Window& window = dialog_.window();
    window.moveTo(at);
    // Only a window on the screen knows its frame; it is put in place once more when it is first shown.
    window.after(kit::Msg::Activated, [&window, at, again = true](kit::Message&) mutable {
        if (std::exchange(again, false)) window.moveTo(at);
    });
}

PlotDialogPlace::~PlotDialogPlace() {
    if (plot_) plot_->setDialogPosition(which_, dialog_.window().rect().topLeft());
}

} // namespace quillet
