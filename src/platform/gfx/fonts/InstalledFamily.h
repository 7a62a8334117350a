#pragma once

#include "platform/gfx/Font.h"

#include <QString>

namespace quillet::gfx {

/// The installed family whose glyphs show `family`; an unknown number stands for the default family.
[[nodiscard]] QString installedFamilyOf(FontFamily family);

[[nodiscard]] bool isInstalled(const QString& installedFamily);

} // namespace quillet::gfx
