#pragma once

#include "util/MString.h"

#include <optional>
#include <string_view>

namespace quillet {

/// The free variables of an expression are numbered from here, above those of any question.
inline constexpr int kFirstFreeVariable = 51;

/// In linear text, "log" is followed by this mark, its base and a '^'.
inline constexpr char16_t kLogBaseMark = u'\u00C8';

/// Turns mathematics as people type it, with equation markup, into postfix text: "2x" with the variable letters "x"
/// gives "(2e" U+0016 "51*)". Nothing when the text is no valid expression.
///
/// Stored questions rely on three oddities: '^' groups from the left, sin(x)^2 is sin(x^2), and "p" is pi while "e"
/// is no constant.
std::optional<MString> expressionToEquation(const MString& text, std::u16string_view variables = {});

/// The first name in the text that is neither a function nor made of the variable letters, as it was typed; empty
/// when every name is known. "exp(x)" with the variable "x" gives "exp", and "e^x" gives "e", for the number is ℯ.
[[nodiscard]] MString unknownNameIn(const MString& text, std::u16string_view variables = {});

/// The same for a text whose markup was already made linear. "2 3/4" and "2 (3)/(4)" are mixed numbers.
std::optional<MString> compileLinearExpression(MString text, std::u16string_view variables = {});

} // namespace quillet
