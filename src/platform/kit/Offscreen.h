#pragma once

#include <string>

namespace quillet::kit {

/// Sends all windows to an invisible screen of a desktop's size, for tests and pictures. Call it before anything
/// draws; it keeps a small file in `scratchFolder`.
void useOffscreenDisplay(const std::string& scratchFolder);

} // namespace quillet::kit
