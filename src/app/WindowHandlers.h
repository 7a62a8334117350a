#pragma once

namespace quillet {

/// Registers every handler that a window resource names.
void registerWindowHandlers();

} // namespace quillet
