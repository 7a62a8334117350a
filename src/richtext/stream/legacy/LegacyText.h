#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"

#include <string_view>
#include <vector>

/// Text that old streams and imported files hold as 8-bit characters in the character sets of their fonts.
namespace quillet {

struct RtFontInfo;
struct RtTextBlock;

/// The default `toUnicode` of a style: marked bytes are UTF-16, and any other byte becomes the unit of its value.
void rtBytesToUnicode(ByteSpan bytes, RtText& units, const RtFontInfo& font);

/// The default `fromUnicode` of a style: the low byte of each unit.
void rtUnicodeToBytes(std::u16string_view units, RtBytes& bytes, const RtFontInfo& font);

/// The character that a widened byte stands for in `font`; 0 when it stands for none.
[[nodiscard]] char16_t rtLegacyCharacter(char16_t unit, const RtFontInfo& font);

/// Gives every widened byte of a block of the current text its character. One without a character becomes "_", and
/// its offset is added to `unmapped`.
void rtConvertLegacyText(RtDocument& doc, RtTextBlock& block, std::vector<RtOffset>* unmapped = nullptr);

/// Gives a font read from a stream of that version the name that it has now.
void rtMapOldFontName(RtFontInfo& font, std::int32_t version);

} // namespace quillet
