#pragma once

#include "platform/gfx/Geometry.h"

#include <string>

namespace quillet {

/// A function plot as a resource keeps it.
struct PlotDefinition {
    std::string text; ///< The keyword text, ".Y_EQUAL" to ".END".
    gfx::Size size;   ///< In 1/96 inch.

    bool operator==(const PlotDefinition&) const = default;
};

} // namespace quillet
