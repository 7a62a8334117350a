#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/FontInfo.h"

#include <span>
#include <string>
#include <vector>

/// What the engine decides about fonts. The product's symbol font ("Quillet Regular"), its text font (Palatino) and its
/// equation font ("DUDU") have rules of their own.
namespace quillet {

struct RtStyleInfo;

[[nodiscard]] bool rtIsSymbolFont(const RtFontInfo& font);
[[nodiscard]] bool rtIsPalatino(const RtFontInfo& font);

/// Whether a family of this name is installed or has a stand-in.
[[nodiscard]] bool rtFindSystemFont(std::u16string_view name);

enum class RtFontName { Name, Alternate, Fallback };
/// Whether that name of the font is a family that can be used. The equation font is never a substitute.
[[nodiscard]] bool rtFontAvailable(const RtFontInfo& font, RtFontName which);

/// Whether a character-set number fits in a byte.
[[nodiscard]] constexpr bool rtIsByteCharset(std::uint32_t value) {
    return (value & 0x0FFFFF00) == 0;
}
/// 2 or 3 for the two wide forms of a character-set word, else 1.
[[nodiscard]] constexpr int rtFormatClass(std::uint32_t word) {
    const std::uint32_t form = word & 0x0FFFFF00;
    return form == 0x100 ? 2 : form == 0x100000 ? 3 : 1;
}

/// The default `measure` of a style: the font's ascent, descent and leading, with room for shifts and decorations.
void rtDefaultStyleMetrics(RtDocument& doc, RtStyleInfo& style, const RtFontInfo& font);

/// Settles the insertion style. Text typed after symbols goes on in the font of the text before them.
void rtCheckInsertionFont(RtDocument& doc);

/// The font table of an RTF file.
struct RtRtfFontTable {
    std::string group;                 ///< From "{\fonttbl" to its closing brace.
    std::vector<std::int32_t> numbers; ///< The number by which text refers to each font.
};
/// Text in the symbol font refers to a Palatino entry. `familyWordOf` answers "froman", "fswiss" and so on.
[[nodiscard]] RtRtfFontTable rtWriteRtfFontTable(std::span<const RtFontInfo> fonts,
                                                 std::string_view (*familyWordOf)(const RtFontInfo&));

/// Whether HTML export names no face for the font: the symbol font and, unless `namePalatino`, Palatino.
[[nodiscard]] bool rtIsDefaultHtmlFont(std::span<const RtFontInfo> fonts, std::int32_t index, bool namePalatino);

} // namespace quillet
