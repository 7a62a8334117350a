#pragma once

#include "util/MString.h"

#include <compare>
#include <cstdint>

namespace quillet {

/// An extended real number. `value` is 0 unless it is finite.
struct PlotValue {
    enum class Status : std::int32_t { MinusInfinity, Finite, PlusInfinity, Undefined };

    Status status = Status::Undefined;
    double value = 0;

    static constexpr PlotValue finite(double number) { return {Status::Finite, number}; }
    constexpr bool isFinite() const { return status == Status::Finite; }

    /// No comparison with an undefined value holds.
    friend constexpr std::partial_ordering operator<=>(const PlotValue& a, const PlotValue& b) {
        if (a.status == Status::Undefined || b.status == Status::Undefined) return std::partial_ordering::unordered;
        if (a.status != b.status) return a.status <=> b.status;
        return a.value <=> b.value;
    }
    friend constexpr bool operator==(const PlotValue& a, const PlotValue& b) { return (a <=> b) == 0; }
};

/// The value of a typed expression without variables or, with `convert` off, of a postfix text. Whatever cannot be
/// evaluated is undefined.
PlotValue evaluatePlotValue(const MString& text, bool convert = true);

/// Reads a plain number or an infinity.
PlotValue parsePlotValue(const MString& text);

/// With five significant digits.
MString formatPlotValue(const PlotValue& value);

} // namespace quillet
