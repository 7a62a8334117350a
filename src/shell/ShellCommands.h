#pragma once

namespace quillet {

class VPanel;

/// Quit, and the Help menu.
void registerShellCommands();

/// Fills in the product's name and version, in a window that includes "ProductBanner".
void showProductIn(VPanel& panel);

} // namespace quillet
