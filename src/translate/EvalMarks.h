#pragma once

#include "util/MString.h"

namespace quillet {

/// The control characters of evaluation text.
namespace EvalMark {
/// Each of these three begins a stretch of its class.
inline constexpr char16_t Literal = 12;
inline constexpr char16_t Numeric = 14;
inline constexpr char16_t Expression = 5;
/// In a template: stands for the class mark that comes next.
inline constexpr char16_t NextClass = 6;
/// The answer's settings follow. No pass goes beyond it.
inline constexpr char16_t Settings = 15;

inline constexpr char16_t Raised = 24;
inline constexpr char16_t Baseline = 25;
inline constexpr char16_t Lowered = 26;
} // namespace EvalMark

/// Keeps a class mark only where the class changes.
[[nodiscard]] MString removeRepeatedClassMarkers(const MString& text);

/// Does that, and makes raised text "^(...)\u00C8" and lowered text "\u00C8(...)^". Stored answers rely on two
/// oddities: a text cannot begin raised or lowered, and a `Lowered` that is the second unit stays as it is.
[[nodiscard]] MString rewriteScriptMarkers(const MString& text);

/// A whole number and then a fraction of whole numbers reads as a mixed number, not as a product: "2((1)/(3))" becomes
/// "2 (1)/(3)".
[[nodiscard]] MString joinMixedNumbers(const MString& text);

} // namespace quillet
