/*
 * Shows the canvas size in two number fields and answers with what they hold when OK closes the
 * dialog.
 */
#include "plot/ui/PlotResizeDialog.h"

#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "widgets/DModalDialog.h"

namespace quillet {

std::optional<gfx::Size> askPlotSize(gfx::Size now) {
    DModalDialog dialog{"PlotResize"};
    kit::TextField& width = dialog.field("CSTEdWidth");
    kit::TextField& height = dialog.field("CSTEdHeight");
    width.setNumber(now.width);
    height.setNumber(now.height);
    // A field without a number counts as 0, which is below kSmallestPlotSide, so an emptied field
    // disables OK.
    const auto sideOf = [](const kit::TextField& field) { return field.number().value_or(0); };
    const auto check = [&] {
        dialog.button("CPButOK").setEnabled(sideOf(width) >= kSmallestPlotSide && sideOf(height) >= kSmallestPlotSide);
    };
    width.onChange(check);
    height.onChange(check);
    if (!dialog.run()) return std::nullopt;
    return gfx::Size{sideOf(width), sideOf(height)};
}

} // namespace quillet
