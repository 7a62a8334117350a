#pragma once

#include "richtext/layout/LayoutState.h"

namespace quillet {

struct RtFontInfo;
struct RtStyleInfo;

/// The default line-break hook: where the line that starts at `lineStart` may end, when the text up to `overflow`
/// is too wide (both are block offsets). A word that fills the whole line is cut, except `beforeExclusion`, where
/// the answer is then `lineStart`.
[[nodiscard]] RtLineBreak rtFindLineBreak(RtDocument& doc, RtLayoutState& state, RtOffset lineStart, RtOffset overflow,
                                          bool beforeExclusion);

/// The default line-break class hook: `classes` with NotAtLineStart or NotAtLineEnd added for the punctuation of
/// the font's East Asian script.
[[nodiscard]] std::uint32_t rtAsianBreakClass(RtDocument& doc, std::u16string_view character, const RtStyleInfo& style,
                                              const RtFontInfo& font, std::uint32_t classes);

} // namespace quillet
