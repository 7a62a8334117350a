#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"

/// Comparing and merging format records field by field. Use counts and record flags are never looked at.
namespace quillet {

/// Copies the masked fields of `source`. True when that changed `target`.
bool rtCopyMasked(const RtStyleMask& mask, RtStyleInfo& target, const RtStyleInfo& source);
bool rtCopyMasked(const RtParMask& mask, RtParInfo& target, const RtParInfo& source);
bool rtCopyMasked(const RtFontMask& mask, RtFontInfo& target, const RtFontInfo& source);

/// Whether two records agree in every masked field.
[[nodiscard]] bool rtMaskedEqual(const RtStyleInfo& a, const RtStyleInfo& b, const RtStyleMask& mask);
/// Whether two paragraph formats agree in every field.
[[nodiscard]] bool rtSameFormat(const RtParInfo& a, const RtParInfo& b);

enum class RtMaskMode {
    Compare, ///< drop from the mask what differs
    Collect, ///< add to the mask what agrees
};

void rtBuildMask(const RtStyleInfo& a, const RtStyleInfo& b, RtStyleMask& mask, RtMaskMode mode);
void rtBuildMask(const RtParInfo& a, const RtParInfo& b, RtParMask& mask, RtMaskMode mode);
void rtBuildMask(const RtFontInfo& a, const RtFontInfo& b, RtFontMask& mask, RtMaskMode mode);

} // namespace quillet
