#pragma once

#include "richtext/document/Types.h"

#include <cstdint>

/// Borders and fills store a colour packed into one word, as 0x00BBGGRR.
namespace quillet {

/// Added to the packed colour of a line, it asks for a dotted one.
inline constexpr std::uint32_t kRtDottedLine = 0x01000000;

[[nodiscard]] constexpr RtColor rtUnpackColor(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16)};
}

[[nodiscard]] constexpr std::uint32_t rtPackColor(RtColor color) {
    return std::uint32_t{color.blue} << 16 | std::uint32_t{color.green} << 8 | color.red;
}

/// The mean of the three channels.
[[nodiscard]] constexpr int rtColorGray(std::uint32_t packed) {
    const RtColor color = rtUnpackColor(packed);
    return (color.red + color.green + color.blue) / 3;
}

/// The colour lightened by `percent`, or for a negative number darkened to that percentage, and packed. The result
/// can always be told from the colour itself.
[[nodiscard]] std::uint32_t rtShadeColor(RtColor color, int percent);

} // namespace quillet
