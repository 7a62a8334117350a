/*
 * Lightens or darkens a colour channel by channel, holding each result at a distance from its
 * original.
 */
#include "richtext/drawing/Colors.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

/// Darker channels would not change when they are multiplied.
constexpr int kDarkest = 32;
constexpr int kLeastContrast = 24;

std::uint8_t rtKeepContrast(int before, int after) {
    // Steps towards the middle, so that no result leaves 0 to 255: 250 lightened to 255 becomes
    // 226.
    if (std::abs(after - before) < kLeastContrast)
        after = before > 128 ? before - kLeastContrast : before + kLeastContrast;
    return static_cast<std::uint8_t>(after);
}

} // namespace

std::uint32_t rtShadeColor(RtColor color, int percent) {
    // Black gets a lift of 32, so that 50 percent gives 32 * 150 / 100 = 48.
    const int lift = std::max(kDarkest - std::min({color.red, color.green, color.blue}), 0);
    const int factor = percent < 0 ? -percent : percent + 100;
    const auto shade = [&](int channel) {
        return rtKeepContrast(channel, std::min((channel + lift) * factor / 100, 255));
    };
    return rtPackColor({shade(color.red), shade(color.green), shade(color.blue)});
}

} // namespace quillet
