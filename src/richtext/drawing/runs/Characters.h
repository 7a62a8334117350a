#pragma once

#include "richtext/document/Types.h"
#include "richtext/layout/MeasuredText.h"

/// How wide the characters of plain text are, and of what kind.
namespace quillet {

/// The default `measureText` of a style. Control characters have no width, but for the optional hyphen, which has that
/// of the hyphen it may turn into.
void rtMeasureChars(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t justifyExtra,
                    std::span<RtPosition> positions, std::span<std::uint16_t> classes, RtMeasureMode mode);

/// The default `charInfo` of a style.
[[nodiscard]] std::uint32_t rtCharInfo(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text,
                                       RtOffset textBegin, std::int32_t index, std::uint32_t mask);

} // namespace quillet
