#pragma once

#include <cstdint>
#include <string>

namespace quillet {

/// A name for a text-style sheet and a paragraph sheet that are applied together. Named styles count from 1.
struct RtNamedStyle {
    std::u16string name;         ///< at most `kRtMaxNameLength` units
    std::int16_t styleSheet = 0; ///< 0 for none
    std::int16_t parSheet = 0;   ///< 0 for none

    bool operator==(const RtNamedStyle&) const = default;
};

} // namespace quillet
