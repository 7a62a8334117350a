#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/StyleInfo.h"

#include <functional>
#include <optional>

/// The character formatting of a range as a whole. No range means the selection; at a caret, the insertion style.
namespace quillet {

/// A record and the fields of it that hold for a whole range.
template <class Record, class Mask>
struct RtUniform {
    Record value; ///< of the first run
    Mask mask;
    RtOffset begin = 0; ///< of the first range, or the caret
};
using RtRangeStyle = RtUniform<RtStyleInfo, RtStyleMask>;
using RtRangeFont = RtUniform<RtFontInfo, RtFontMask>;

[[nodiscard]] RtRangeStyle rtGetStyleInfo(RtDocument& doc, std::optional<RtRange> range = {});
[[nodiscard]] RtRangeFont rtGetFontInfo(RtDocument& doc, std::optional<RtRange> range = {});

/// The fields in which the given record agrees with the text somewhere in the range.
[[nodiscard]] RtStyleMask rtCompareStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style);
[[nodiscard]] RtFontMask rtCompareFontInfo(RtDocument& doc, std::optional<RtRange> range, const RtFontInfo& font);

/// Applies the masked fields, except the font, to the range and to the sub-documents anchored in it.
void rtSetStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style, const RtStyleMask& mask,
                    RtDrawMode drawMode = RtDrawMode::None);

/// Like `rtSetStyleInfo`, but the font index counts too. With `trim`, a selected word's trailing blanks are left out.
void rtApplyStyleInfo(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style, const RtStyleMask& mask,
                      RtDrawMode drawMode = RtDrawMode::None, bool trim = true);

/// Gives the range the document's first font with the masked fields of `font`; names that are not masked are dropped.
void rtSetFontInfo(RtDocument& doc, std::optional<RtRange> range, const RtFontInfo& font, const RtFontMask& mask,
                   RtDrawMode drawMode = RtDrawMode::None);

/// Changes style and font in one step. Names that are not masked stay those of the document's first font.
void rtSetStyleAndFont(RtDocument& doc, std::optional<RtRange> range, const RtStyleInfo& style,
                       const RtStyleMask& styleMask, const RtFontInfo& font, const RtFontMask& fontMask,
                       RtDrawMode drawMode = RtDrawMode::None);

/// Keeps the `keep` bits of every style's flags in the range and adds the `add` bits.
void rtSetStyleFlags(RtDocument& doc, std::optional<RtRange> range, std::uint32_t keep, std::uint32_t add,
                     RtDrawMode drawMode = RtDrawMode::None);

/// The next stretch of runs, from the one that holds `offset`, whose styles pass the test.
[[nodiscard]] std::optional<RtRange> rtFindStyle(RtDocument& doc, RtOffset offset,
                                                 const std::function<bool(const RtStyleInfo&)>& matches);
/// The next stretch whose styles agree with `pattern` in the masked fields.
[[nodiscard]] std::optional<RtRange> rtFindStyle(RtDocument& doc, RtOffset offset, const RtStyleInfo& pattern,
                                                 const RtStyleMask& mask);

} // namespace quillet
