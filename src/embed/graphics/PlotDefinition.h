#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/os/Bytes.h"

namespace quillet {

/// A function plot as a resource keeps it.
struct PlotDefinition {
    Bytes data;     ///< The stored definition, from its version word to ".END", as the plot code reads and writes it.
    gfx::Size size; ///< In 1/96 inch.

    bool operator==(const PlotDefinition&) const = default;
};

} // namespace quillet
