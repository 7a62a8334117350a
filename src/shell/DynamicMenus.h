#pragma once

#include "platform/kit/Menu.h"

/// The submenus whose items are not known to the menu resource: fonts, sizes and the open windows.
namespace quillet {

class VAppWindow;

void fillFontMenus(kit::Menu& bar);
/// Enables and marks the fonts and sizes for the window's focused text, and lists the windows.
void updateDynamicMenus(kit::Menu& bar, VAppWindow& window);
/// False when `item` is none of theirs.
bool doDynamicMenuItem(kit::Id item, VAppWindow& window);

} // namespace quillet
