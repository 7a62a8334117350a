#pragma once

#include "platform/kit/Message.h"

namespace quillet {

/// Sent to an outline after a row, which is then selected, was opened or closed by the user or by `toggleRow`.
/// The argument is the row. The resource's "onExpand" and "onContract" handlers run on them.
inline constexpr kit::Notice<int> kRowExpanded{21016};
inline constexpr kit::Notice<int> kRowContracted{21017};

} // namespace quillet
