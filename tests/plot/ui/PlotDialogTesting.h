#pragma once

#include "plot/FunctionPlot.h"
#include "plot/PlotStatementList.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/ui/statements/StatementDialogs.h"
#include "support/WindowDriver.h"

#include <functional>

namespace quillet::test {

/// A canvas that counts the requests to show the plot again.
class CountingCanvas final : public PlotCanvas {
public:
    explicit CountingCanvas(gfx::Port& port) : PlotCanvas(port) {}
    void invalidate() override { ++redraws; }
    int redraws = 0;
};

/// Made in the plot's first empty slot as the list window makes it, while `script` works its dialog `resource`; null
/// when it was not kept.
inline PlotStatement* createStatement(FunctionPlot& plot, WindowDriver& ui, StatementType type, const char* resource,
                                      const std::function<void()>& script) {
    PlotStatementList& list = *plot.getStatementList();
    list.setDefaultType(type);
    list.setCurrentIndex(list.indexOf(nullptr));
    const int slot = list.currentIndex();
    ui.expectDialog(resource, script);
    return createStatementOfType(list) ? list.statementAt(slot) : nullptr;
}

} // namespace quillet::test
