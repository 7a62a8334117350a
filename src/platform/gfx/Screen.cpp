/*
 * Turns the desktop's palette and caret settings, read through Qt at each call, into the units
 * used for drawing.
 */
#include "platform/gfx/Screen.h"

#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <limits>

namespace quillet::gfx {

Color systemHighlightColor() {
    constexpr float kLeastLightness = 0.84F;
    // Hue and saturation stay as they are; only a lightness below the least one is raised.
    const QColor color = qt::ensureApplication().palette().color(QPalette::Active, QPalette::Highlight);
    return qt::fromQt(
        QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), std::max(color.lightnessF(), kLeastLightness)));
}

int caretBlinkTicks() {
    constexpr int kTicksPerSecond = 60;
    const int cycleMilliseconds = qt::ensureApplication().cursorFlashTime();
    if (cycleMilliseconds <= 0) return std::numeric_limits<int>::max(); // the user wants no blinking
    // A cycle is one on and one off phase: 1000 ms gives 500 * 60 / 1000 = 30 ticks. Very short
    // cycles would round to 0, hence the 1.
    return std::max(cycleMilliseconds / 2 * kTicksPerSecond / 1000, 1);
}

} // namespace quillet::gfx
