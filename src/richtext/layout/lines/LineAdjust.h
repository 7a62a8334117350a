#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

struct RtParInfo;

/// Bits of a piece's `measure`, whose low 13 bits hold the width that full justification added.
namespace RtPieceMeasure {
inline constexpr std::uint16_t AmountMask = 0x1FFF;
inline constexpr std::uint16_t Object = 0x2000; ///< the piece is a sub-document
inline constexpr std::uint16_t Negative = 0x4000;
inline constexpr std::uint16_t TabIndex = 0x8000; ///< the low bits name the paragraph's tab that ends the piece
} // namespace RtPieceMeasure

[[nodiscard]] std::uint16_t rtEncodeExtra(std::int32_t amount);
[[nodiscard]] std::int32_t rtDecodeExtra(std::uint16_t measure);

/// The default line-adjust hook: adds the paragraph's vertical spacing to the pieces and to `lineRect` (unless the
/// state suppresses it), and aligns or spreads the pieces between the rectangle's edges, as the state's justification
/// says where it has one, else as the paragraph's does. `pieces` lie in
/// `state.block->lines`; a state that names only the block will do.
void rtAdjustLine(RtDocument& doc, RtLayoutState& state, std::span<RtLineRecord> pieces, RtRect& lineRect,
                  const RtParInfo& paragraph);

/// Scales the distances of a paragraph format by `numerator` / `denominator`.
void rtScaleParInfo(const RtDocument& doc, RtParInfo& paragraph, std::int16_t numerator, std::int16_t denominator);

} // namespace quillet
