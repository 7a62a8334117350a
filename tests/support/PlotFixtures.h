#pragma once

#include "platform/gfx/Image.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotStatementList.h"

#include <memory>
#include <string_view>

namespace quillet::test {

/// A plot definition laid down by hand, as an older version of the program wrote it: little-endian, with texts in
/// either stored form.
class DefinitionBytes {
public:
    DefinitionBytes& u32(std::uint32_t value);
    DefinitionBytes& i16(std::int32_t value);
    DefinitionBytes& u8(std::uint8_t value);
    DefinitionBytes& f32(float value);
    /// The UTF-16 form behind its marker.
    DefinitionBytes& text(std::u16string_view text);
    /// The 8-bit form, zero-terminated.
    DefinitionBytes& oldText(std::string_view bytes);
    /// Status and single.
    DefinitionBytes& value(std::int16_t status, float number = 0);
    /// An axis record of that version: 20 pixels a tick, unit 1, pen 1 × 1.
    DefinitionBytes& axis(std::uint32_t version, std::u16string_view label);
    /// The view records of a cartesian plot of that version, centred on the origin, 225 × 225.
    DefinitionBytes& cartesianView(std::uint32_t version);
    /// The common statement record: shown, colour, dash, pattern.
    DefinitionBytes& common(std::int16_t colour = 1, std::int16_t dash = 0, std::int16_t pattern = 1);

    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

/// Puts `statement` shown into the plot's list, and answers it for the values to be set.
template <class Statement>
Statement& addShown(FunctionPlot& plot, std::unique_ptr<Statement> statement) {
    Statement& added = *statement;
    added.shown = true;
    (void)plot.getStatementList()->addStatement(std::move(statement));
    return added;
}

/// A cartesian plot with one statement of every type it can hold (15, with a compound of two inequalities), all
/// complete; and a number line with every number-line type.
[[nodiscard]] std::unique_ptr<FunctionPlot> cartesianPlotOfEveryType();
[[nodiscard]] std::unique_ptr<FunctionPlot> numberLineOfEveryType();

/// The plot drawn into a white image of its frame's size.
[[nodiscard]] gfx::Image drawnPlot(FunctionPlot& plot);

} // namespace quillet::test
