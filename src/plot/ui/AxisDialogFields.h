#pragma once

#include "plot/ui/FieldCheckList.h"

#include <string>
#include <vector>

namespace quillet {

class DModalDialog;
class OneAxisPlotView;
class PlotAxis;

namespace kit {
class TextField;
} // namespace kit

/// What the axis dialogs of the three plot kinds share: the tick spacing, label spacing and unit of an axis (fields
/// "HPixPerTick", "HLblSpc", "HUnit", and the same with "V"), the pen, ticks, labels, invisible flag and label size,
/// and the checks behind Apply and OK. Those two buttons are enabled only while every check passes at once: spacing
/// and sizes are numbers (expressions such as 2*5 too), a tick at least 2 points apart, labels on at least every
/// tick, a label size from 10 to 24, a unit a finite number.
class AxisDialogFields {
public:
    static constexpr int kLeastTickSpacing = 2;
    static constexpr int kSmallestLabelSize = 10;
    static constexpr int kLargestLabelSize = 24;

    /// Makes the unit fields formula fields and draws the pen samples.
    explicit AxisDialogFields(DModalDialog& dialog);

    /// `prefix` is "H" or "V".
    void showAxis(const std::string& prefix, const PlotAxis& axis);
    static void readAxis(const DModalDialog& dialog, const std::string& prefix, PlotAxis& axis);
    void checkAxis(const std::string& prefix);

    /// Ticks, labels and pen from the horizontal axis; label size and invisible flag from the view.
    void showLook(const OneAxisPlotView& view);
    /// Into the horizontal axis and the view.
    static void readLook(const DModalDialog& dialog, OneAxisPlotView& view);

    /// Sets Apply and OK now and after every change of a checked field.
    void watch();

private:
    [[nodiscard]] kit::TextField& field(const std::string& name) const;
    void updateButtons() const;

    DModalDialog& dialog_;
    FieldCheckList checks_;
    std::vector<std::string> checked_;
};

} // namespace quillet
