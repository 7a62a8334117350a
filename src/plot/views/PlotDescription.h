#pragma once

#include "util/MString.h"

#include <cstdint>

/// What the markup export learns of a plot's axes and ranges, by property code, and the texts of its tick labels.
namespace quillet {

class OneAxisPlotView;
class PlotView;
class TwoAxisPlotView;

/// Property codes are this plus a number; the numbers are those of `PlotProperty`.
inline constexpr std::uint32_t kPlotPropertyBase = 0x45000000;

enum class PlotProperty : std::uint32_t {
    HorizontalAxisShown = 0,
    VerticalAxisShown = 1,
    HorizontalUnit = 2,
    VerticalUnit = 3,
    HorizontalLowArrow = 4,
    VerticalLowArrow = 5,
    HorizontalHighArrow = 6,
    VerticalHighArrow = 7,
    HorizontalLabel = 8,
    VerticalLabel = 9,
    HorizontalLabelSpacing = 10,
    VerticalLabelSpacing = 11,
    Background = 12,
    HorizontalUnitIsWhole = 13,
    VerticalUnitIsWhole = 14,
    XTitle = 15,
    YTitle = 16,
    XTitleAngle = 17,
    YTitleAngle = 18,
    SmallestX = 19,
    SmallestY = 20,
    LargestX = 21,
    LargestY = 22,
};

[[nodiscard]] constexpr std::uint32_t plotPropertyCode(PlotProperty property) {
    return kPlotPropertyBase + static_cast<std::uint32_t>(property);
}

/// The answers of the one-axis and two-axis views; a two-axis view passes what it does not answer on.
[[nodiscard]] MString describeOneAxisView(const OneAxisPlotView& view, std::uint32_t property);
[[nodiscard]] MString describeTwoAxisView(const TwoAxisPlotView& view, std::uint32_t property);

/// Whether label number `n` of the horizontal (vertical) axis is in view, with its texts.
bool hasHorizontalTickLabel(const PlotView& view, int n, MString& numerator, MString& denominator);
bool hasVerticalTickLabel(const PlotView& view, int n, MString& numerator, MString& denominator);
/// The value of horizontal label `n` as a number text; empty when it is out of view or cannot be evaluated.
[[nodiscard]] MString horizontalTickValueText(const PlotView& view, int n);
/// The value of vertical label `n` the same way.
[[nodiscard]] MString verticalTickValueText(const PlotView& view, int n);
/// Vertical label `n` as equation code; empty when it is out of view or no equation.
[[nodiscard]] MString verticalTickEquation(const PlotView& view, int n);

} // namespace quillet
