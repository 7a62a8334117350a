#pragma once

#include "richtext/document/Types.h"

#include <cstdint>

namespace quillet {

/// Borders, fills and embedded objects keep their colours packed as 0x00BBGGRR.
[[nodiscard]] constexpr RtColor rtUnpackColor(std::uint32_t packed) {
    return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16)};
}

[[nodiscard]] constexpr std::uint32_t rtPackColor(RtColor color) {
    return std::uint32_t{color.blue} << 16 | std::uint32_t{color.green} << 8 | color.red;
}

} // namespace quillet
