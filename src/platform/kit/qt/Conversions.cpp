/*
 * Converts sizes, positions, text, colours and modifier keys between the kit's types and Qt's.
 * Lengths are rounded to the nearest unit, whereas a single pixel is mapped to the point that
 * contains it.
 */
#include "platform/kit/qt/Native.h"

#include <cmath>

namespace quillet::kit {

int toPixels(int points) {
    // Qt limits widget sizes to QWIDGETSIZE_MAX, so very large lengths are cut to that.
    return static_cast<int>(std::clamp<long>(std::lround(points * kPixelsPerPoint), -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

QPoint toPixels(gfx::Point point) {
    return {toPixels(point.x), toPixels(point.y)};
}

QSize toPixels(gfx::Size size) {
    return {toPixels(size.width), toPixels(size.height)};
}

QRect toPixels(const gfx::Rect& rect) {
    return {toPixels(rect.topLeft()), toPixels(rect.size())};
}

int toPoints(int pixels) {
    return static_cast<int>(std::lround(pixels / kPixelsPerPoint));
}

gfx::Point toPoints(QPoint pixel) {
    // Measures from the pixel's middle and rounds down. At 2 pixels per point, pixel 1 lies in
    // point 0, where rounding would give 1, and pixel -1 lies in point -1.
    const auto holding = [](int at) { return static_cast<int>(std::floor((at + 0.5) / kPixelsPerPoint)); };
    return {holding(pixel.x()), holding(pixel.y())};
}

gfx::Size toPoints(QSize size) {
    return {toPoints(size.width()), toPoints(size.height())};
}

gfx::Rect toPoints(const QRect& rect) {
    return gfx::Rect::at({toPoints(rect.x()), toPoints(rect.y())}, toPoints(rect.size()));
}

QString toQt(const Text& text) {
    const std::u16string& units = text.units();
    return QString{reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size())};
}

QString toQtLines(const Text& text) {
    // Pairs go first; otherwise "\r\n" would become two line breaks.
    return toQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QColor toQt(gfx::Color color) {
    return {color.red, color.green, color.blue};
}

Modifiers fromQt(Qt::KeyboardModifiers modifiers) {
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // hence the crossed names.
    return {.shift = modifiers.testFlag(Qt::ShiftModifier),
            .control = modifiers.testFlag(Qt::MetaModifier),
            .option = modifiers.testFlag(Qt::AltModifier),
            .command = modifiers.testFlag(Qt::ControlModifier)};
}

} // namespace quillet::kit
