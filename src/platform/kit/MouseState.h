#pragma once

namespace quillet::kit {

/// Whether a mouse button is held down in one of the program's windows: a click is under way.
[[nodiscard]] bool isMouseButtonDown();

} // namespace quillet::kit
