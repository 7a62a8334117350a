/*
 * Joins plots to the model and the markup reader through a renderer, a recomputer and an inline
 * builder. Each path first turns bytes or markup into a temporary FunctionPlot, then measures it,
 * draws it or writes it back as a definition. The renderer keeps no plot between calls, so each of
 * its calls reads the definition anew. Its drawing goes through drawPlot, which lends the plot's
 * view a canvas for the length of one call.
 */
#include "plot/PlotHooks.h"

#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/PlotVariables.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/PackedPicture.h"
#include "model/text/RichTextMarkupReader.h"
#include "platform/gfx/PictureRecorder.h"
#include "plot/FunctionPlot.h"
#include "plot/LegacyPlotCode.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/stream/DefinitionStream.h"

#include <optional>
#include <string>

namespace quillet {
namespace {

/// Plot resources keep a word before the definition.
constexpr std::size_t kResourceHeadSize = 4;
constexpr gfx::Size kPointsPerInch{72, 72};

// Data shorter than the head reads as an empty definition. The result of the read is dropped and
// callers use the plot at once, so even a failed read has to leave a placeholder in `plot`.
std::unique_ptr<FunctionPlot> plotOfResourceData(ByteSpan data) {
    std::unique_ptr<FunctionPlot> plot;
    readPlotDefinition(data.size() >= kResourceHeadSize ? data.subspan(kResourceHeadSize) : ByteSpan(), plot);
    return plot;
}

class ResourcePlots final : public PlotRenderer {
public:
    std::optional<Grid> readGrid(ByteSpan definition) override {
        const std::unique_ptr<FunctionPlot> plot = plotOfResourceData(definition);
        const PlotView* view = plot->getPlot();
        if (view->kind() == PlotKind::Unsupported) return std::nullopt;
        return Grid{view->getAxisPenSize().width, {view->getPixelsPerTickX(), view->getPixelsPerTickY()}};
    }

    gfx::Picture draw(ByteSpan definition, gfx::Size size, gfx::Size) override {
        if (size.width <= 0 || size.height <= 0) return {};
        const std::unique_ptr<FunctionPlot> plot = plotOfResourceData(definition);
        const gfx::Rect frame = gfx::Rect::at({}, size);
        gfx::PictureRecorder recorder(frame);
        drawPlot(*plot, recorder, frame);
        return recorder.takePicture();
    }

    bool drawOn(gfx::Port& port, const gfx::Rect& frame, ByteSpan definition) override {
        const std::unique_ptr<FunctionPlot> plot = plotOfResourceData(definition);
        drawPlot(*plot, port, frame);
        return true;
    }
};

int hexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return -1;
}

} // namespace

void registerPlotHooks() {
    // Static, because its address is handed over and has to stay valid after this function
    // returns.
    static ResourcePlots renderer;
    MFunctionPlotResource::setRenderer(&renderer);
    setPlotRecomputer(recomputePlot);
    setInlinePlotBuilder(insertInlinePlot);
}

std::unique_ptr<FunctionPlot> plotOf(const PlotDefinition& definition) {
    std::unique_ptr<FunctionPlot> plot;
    readPlotDefinition(definition.data, plot);
    return plot;
}

PlotDefinition storedPlot(FunctionPlot& plot) {
    const PlotView* view = plot.getPlot();
    const gfx::Size frame = view ? view->frame().size() : gfx::Size{};
    return {writePlotDefinition(plot), times96Over(frame, kPointsPerInch)};
}

void drawPlot(FunctionPlot& plot, gfx::Port& port, const gfx::Rect& frame) {
    PlotView* view = plot.getPlot();
    if (!view || frame.isEmpty()) return;
    const gfx::Rect designed = view->frame();
    // The test on the designed size keeps out a division by zero. A plot designed 200 wide and
    // drawn 300 wide gets a horizontal scale of 1.5; the height has its own factor, so the
    // proportions may change.
    if (designed.width() > 0 && designed.height() > 0 && designed.size() != frame.size())
        view->setScale(static_cast<double>(frame.width()) / designed.width(),
                       static_cast<double>(frame.height()) / designed.height());
    // The plot is laid out at the origin of its own frame, and the port moved to put it where it belongs.
    const gfx::SavedPortState saved(port);
    // With the origin at (0, 0) and a frame at (40, 30), the origin becomes (-40, -30), and the
    // plot's own (0, 0) falls on the frame's corner.
    port.setOrigin(port.origin() - frame.topLeft());
    PlotCanvas canvas(port);
    view->layout({}, frame.size());
    view->attachCanvas(&canvas);
    plot.drawContents();
    // The canvas dies with this call, so the view must not keep its address.
    view->attachCanvas(nullptr);
}

void recomputePlot(PlotDefinition& definition) {
    std::unique_ptr<FunctionPlot> plot = plotOf(definition);
    // Kept bytes mark the placeholder of an unreadable definition; returning here leaves
    // `definition.data` untouched.
    if (!plot->keptDefinition().empty()) return;
    plot->getPlot()->recomputeValues();
    // The answer of isComplete is dropped: the call is made for the work it does on the statement.
    if (PlotStatementList* list = plot->getStatementList())
        for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
            if (PlotStatement* statement = list->statementAt(slot)) statement->isComplete();
    definition.data = writePlotDefinition(*plot);
}

namespace {

/// The bytes of a stored definition written in hexadecimal between quotes; nothing for another code.
std::optional<Bytes> hexDefinitionOf(std::u16string_view construct) {
    // Two digits make a byte: j"0aff" has its quotes at 1 and 6, so four digits give 0x0A and
    // 0xFF. An odd count or another character answers nullopt, which sends the caller on to the
    // older plot code, while a pair of quotes with nothing between them gives an empty definition.
    const std::size_t open = construct.find(u'"');
    const std::size_t close = open == std::u16string_view::npos ? open : construct.find(u'"', open + 1);
    if (close == std::u16string_view::npos || (close - open - 1) % 2 != 0) return std::nullopt;
    Bytes bytes;
    for (std::size_t i = open + 1; i + 1 < close; i += 2) {
        const int high = hexDigit(construct[i]);
        const int low = hexDigit(construct[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

} // namespace

void insertInlinePlot(std::u16string_view construct, MFormattedText& text) {
    std::unique_ptr<FunctionPlot> plot;
    if (const std::optional<Bytes> bytes = hexDefinitionOf(construct)) {
        // A placeholder is not inserted either, even when the read itself succeeds.
        if (!readPlotDefinition(*bytes, plot) || !plot->keptDefinition().empty()) return;
    } else if (construct.find(u'"') != std::u16string_view::npos) {
        // The plot code of the older question bank, which is 8-bit text.
        std::string code;
        // Each unit becomes exactly one byte, so positions in the code stay the same; units from
        // 0x100 up turn into a question mark.
        for (const char16_t unit : construct) code += unit < 0x100 ? static_cast<char>(unit) : '?';
        plot = buildInlinePlot(code);
    } else {
        return;
    }
    (void)insertPlotReference(text, storedPlot(*plot), GraphicPlacement::Inline);
}

} // namespace quillet
