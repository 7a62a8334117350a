#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/ParInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// A character style as the program describes it.
struct RtStyleDescription {
    std::u16string fontName;
    std::int32_t pointSize = 0;
    std::int16_t relativeSize = 0; ///< In twelfths of the point size; 0 for all of it.
    std::uint32_t styleBits = 0;   ///< See `rtItemBit`.
    RtColor textColor = gfx::kBlack;
    RtColor backColor = gfx::kWhite;

    bool operator==(const RtStyleDescription&) const = default;
};

struct RtParDescription {
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = 0;
    std::int32_t firstIndent = 0;
    RtJustification justification = RtJustification::Left;
    std::vector<RtTab> tabs;
    std::int32_t spaceAfter = 0;
    std::int32_t spaceBefore = 0;
    std::int32_t leading = 0;
    std::uint16_t flags = 0; ///< `RtParFlag` bits.

    bool operator==(const RtParDescription&) const = default;
};

struct RtNamedStyleDescription {
    std::u16string name;
    RtStyleDescription style;
    RtParDescription paragraph;

    bool operator==(const RtNamedStyleDescription&) const = default;
};

/// A value of the selection's first character, and whether all of the selection has it.
template <class Value>
struct RtSelectionValue {
    Value value{};
    bool uniform = false;
};

struct RtStyleBits {
    std::uint32_t bits = 0;    ///< Of the selection's first character.
    std::uint32_t uniform = 0; ///< The bits that are the same all over the selection.
};

/// With `setStyleBits`: switch the items on, also where they are on already.
inline constexpr std::uint32_t kRtForceStyleBits = 0x80000000;

} // namespace quillet

/// The character formatting of the selection. Every setter prepares its own undo, except `setPointSize` and the two
/// that apply a sheet or a named style.
namespace quillet::rtmsg {

void setStyle(RtDocument& doc, const RtStyleDescription& style, bool draw = false);
void setFontName(RtDocument& doc, std::u16string_view name, bool draw = false);
[[nodiscard]] RtSelectionValue<std::u16string> fontName(RtDocument& doc);

/// Switches the items on, or off when the whole selection has them. 0 makes the text plain.
void setStyleBits(RtDocument& doc, std::uint32_t bits, bool draw = false);
[[nodiscard]] RtStyleBits styleBits(RtDocument& doc);

void setPointSize(RtDocument& doc, std::int32_t points, bool draw = false);
[[nodiscard]] std::int32_t pointSize(RtDocument& doc);
void setTextColor(RtDocument& doc, RtColor color, bool draw = false);
[[nodiscard]] RtColor textColor(RtDocument& doc);
void setBackColor(RtDocument& doc, RtColor color, bool draw = false);
[[nodiscard]] RtColor backColor(RtDocument& doc);
/// Negative raises the text, positive lowers it.
void setShift(RtDocument& doc, std::int32_t shift, bool draw = false);
[[nodiscard]] std::int32_t shift(RtDocument& doc);
/// These two values are 16.16.
void setCharExtra(RtDocument& doc, std::int32_t extra, bool draw = false);
[[nodiscard]] std::int32_t charExtra(RtDocument& doc);
void setSpacingValue(RtDocument& doc, std::int32_t value, bool draw = false);
[[nodiscard]] std::int32_t spacingValue(RtDocument& doc);

/// What a sheet has where its description says nothing.
enum class SheetBase { Blank, DefaultStyle };

/// The number of the style sheet that matches the description, made now if there is none.
std::int32_t defineStyleSheet(RtDocument& doc, const RtStyleDescription& style,
                              SheetBase base = SheetBase::DefaultStyle);
/// The text that is based on the sheet follows.
void changeStyleSheet(RtDocument& doc, std::int32_t number, const RtStyleDescription& style,
                      SheetBase base = SheetBase::DefaultStyle);

/// Answers the named style's number. The other operations on named styles are in `format/NamedStyles.h`.
std::int32_t addNamedStyle(RtDocument& doc, const RtNamedStyleDescription& style);
[[nodiscard]] std::optional<RtNamedStyleDescription> namedStyle(RtDocument& doc, std::int32_t number);

} // namespace quillet::rtmsg
