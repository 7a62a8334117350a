#pragma once

#include "platform/kit/Window.h"

#include <string>
#include <vector>

namespace quillet::test {

/// The window's menu titles and button labels whose Alt letter an earlier one of them has taken already. Empty when
/// each letter leads to one place.
std::vector<std::string> sharedWindowMnemonics(const kit::Window& window);

/// The same among the items of each of the window's menus.
std::vector<std::string> sharedMenuMnemonics(const kit::Window& window);

} // namespace quillet::test
