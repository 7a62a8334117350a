// Takes the input as a stored function plot: it is read, drawn into a small image and written again, without reading
// beyond the input; a plot that cannot be read is written back as it was.

#include "platform/gfx/ImagePort.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "plot/stream/DefinitionStream.h"

#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan input{data, size};
    std::unique_ptr<FunctionPlot> plot;
    readPlotDefinition(input, plot);
    gfx::ImagePort port({120, 90});
    drawPlot(*plot, port, port.bounds());
    const Bytes written = writePlotDefinition(*plot);
    if (written.size() != plotDefinitionSize(*plot)) std::abort();
    if (!plot->keptDefinition().empty() && !std::equal(written.begin(), written.end(), input.begin(), input.end()))
        std::abort();
    return 0;
}
