#pragma once

#include "richtext/format/FieldSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet {

/// The longest name of a font or a named style, in UTF-16 units.
inline constexpr std::size_t kRtMaxNameLength = 63;

namespace RtFontFlag {
inline constexpr std::uint16_t NameTerminated = 0x0001; ///< in a stream the name is zero-terminated, not counted
inline constexpr std::uint16_t FamilyResolved = 0x0002;
inline constexpr std::uint16_t DrawByName = 0x0004;        ///< `familyNumber` is the family used for drawing
inline constexpr std::uint16_t ReportAltName = 0x0020;     ///< `rtGetFontInfo` answers the alternate name
inline constexpr std::uint16_t AltNameTerminated = 0x0040; ///< as `NameTerminated`, for the alternate name
inline constexpr std::uint16_t NotSaved = 0x0080;
inline constexpr std::uint16_t ForeignPlatform = 0x0100; ///< `foreignCharset` and `platform` are what gets saved
inline constexpr std::uint16_t DrawByFamily = 0x0200;    ///< like `DrawByName`
} // namespace RtFontFlag

/// One font of a document. Fonts are told apart by their two names alone and are never freed.
/// The tags in brackets say where a field stands in the stream's font record.
struct RtFontInfo {
    std::u16string name;    ///< at most `kRtMaxNameLength` units
    std::u16string altName; ///< the name the font had before it was mapped to another
    std::uint16_t fontFlags = 0;
    std::int16_t familyNumber = 0;             ///< [short 2] the family that gives the metrics
    std::int16_t drawFamily = 0;               ///< [short 3]
    std::int16_t language = 0;                 ///< [short 4]
    std::int16_t scriptCode = 0;               ///< [short 5] low 12 bits; negative for right-to-left
    std::int16_t fontType = 0;                 ///< [short 6]
    std::int32_t charset = 0;                  ///< [value A] Windows character-set number
    std::int32_t foreignCharset = 0;           ///< [alternate value A]
    std::int32_t userValue = 0;                ///< [value B]
    std::array<std::int32_t, 8> matchValues{}; ///< [array] filled by importers
    std::int32_t platform = 0;                 ///< [value C] the kind of system that made the record

    /// A record without names stands for no font.
    [[nodiscard]] bool isNameless() const { return name.empty() && altName.empty(); }
    [[nodiscard]] bool isSameFont(const RtFontInfo& other) const {
        return name == other.name && altName == other.altName;
    }
    bool operator==(const RtFontInfo&) const = default;
};

enum class RtFontField : std::uint8_t {
    Name,
    AltName,
    Flags,
    FamilyNumber,
    DrawFamily,
    Language,
    ScriptCode,
    FontType,
    Charset,
    ForeignCharset,
    UserValue,
    MatchValues,
    Platform,
};

/// The fields of a font that are uniform over a range (when reading) or are to be applied (when setting).
using RtFontMask = RtFieldSet<RtFontField>;

} // namespace quillet
