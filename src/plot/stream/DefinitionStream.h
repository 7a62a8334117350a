#pragma once

#include "platform/os/Bytes.h"

#include <cstdint>
#include <memory>

/// A function plot as stored: the version word, the kind keyword, the view record, one keyword and record per
/// statement in slot order, and ".END". Little-endian, always written at the current version.
namespace quillet {

class FunctionPlot;

/// Compacts the plot's statements first, so that compound statements store the slots they are read back into. A plot
/// that could not be read is written as the bytes it was read from.
[[nodiscard]] Bytes writePlotDefinition(FunctionPlot& plot);

/// Exactly the number of bytes that `writePlotDefinition` writes.
[[nodiscard]] std::uint32_t plotDefinitionSize(const FunctionPlot& plot);

/// Always hands out a plot. False, with the placeholder view and the bytes kept for writing back, when the definition
/// is of a newer version, of an unknown kind, holds an unknown keyword, ends before ".END", holds more than fits or a
/// compound inequality that contains itself; the statements read before the fault stay.
bool readPlotDefinition(ByteSpan definition, std::unique_ptr<FunctionPlot>& plot);

} // namespace quillet
