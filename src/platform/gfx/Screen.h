#pragma once

#include "platform/gfx/Geometry.h"

/// What the desktop has to say about drawing in windows.
namespace quillet::gfx {

/// Units per inch everywhere outside the platform layer.
inline constexpr int kPointsPerInch = 72;

/// The tint of selected text: the desktop's selection colour, light enough for black text to be read on it.
[[nodiscard]] Color systemHighlightColor();

/// How long the caret stays on, and then off, in sixtieths of a second.
[[nodiscard]] int caretBlinkTicks();

} // namespace quillet::gfx
