#pragma once

#include "calc/expression/TextCursor.h"
#include "calc/expression/ValueFormat.h"
#include "util/MString.h"

#include <functional>
#include <optional>

/// Fractions and roots that are simplified once their numbers are known.
namespace quillet {

enum class FractionMode : char16_t { Reduced = u'R', Mixed = u'M', Unreduced = u'U' };

/// What stands between the opening of a computed fraction and its numerator: a letter, options and `\o`.
struct FractionMarker {
    FractionMode mode = FractionMode::Reduced;
    std::u16string_view options;
};

/// With the cursor behind the opening. It moves only when the construct is a computed one.
std::optional<FractionMarker> takeFractionMarker(TextCursor& text);
bool takeRootMarker(TextCursor& text);

/// A simplified number, whose sign the caller may still have to join with a sign in front of it.
struct ComputedValue {
    bool negative = false;
    MString magnitude; ///< Markup.
};

/// Reads one operand; nothing when there is no number at the cursor.
using OperandReader = std::function<std::optional<Number>(TextCursor&)>;

/// With the cursor behind the marker; they leave it behind the construct. Unless every part is one number they
/// answer nothing, and the cursor stays.
std::optional<ComputedValue> readComputedFraction(TextCursor& text, const FractionMarker& marker,
                                                  const NumberSeparators& separators, const OperandReader& read);
std::optional<ComputedValue> readComputedRoot(TextCursor& text, const CalcFormat& format, const OperandReader& read);

} // namespace quillet
