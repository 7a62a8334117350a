/*
 * Converts geometry, colours, text, images and fonts between this layer's types and Qt's; the
 * functions keep no state.
 */
#include "platform/gfx/qt/QtBridge.h"

#include "platform/gfx/fonts/InstalledFamily.h"
#include "platform/gfx/qt/ImageAccess.h"

#include <algorithm>

namespace quillet::gfx::qt {

QRect toQt(const Rect& rect) {
    return {rect.left, rect.top, rect.width(), rect.height()};
}

Rect fromQt(const QRect& rect) {
    // Built from the size, because `QRect::right()` is one less than left plus width.
    return Rect::at({rect.x(), rect.y()}, {rect.width(), rect.height()});
}

QColor toQt(Color color) {
    return {color.red, color.green, color.blue};
}

Color fromQt(const QColor& color) {
    // `rgb()` drops the alpha, so a translucent colour comes back opaque.
    return Color::fromRgb(color.rgb());
}

QString toQt(std::u16string_view text) {
    // `toString` copies the characters, so the view may end before the string.
    return QStringView{text.data(), static_cast<qsizetype>(text.size())}.toString();
}

QImage toQt(const Image& image) {
    return ImageAccess::pixelsOf(image);
}

Image fromQt(const QImage& image) {
    return ImageAccess::make(image);
}

QFont toQt(const Font& font) {
    QFont converted{installedFamilyOf(font.family())};
    // Qt refuses point sizes of zero or less, hence the floor of one point.
    converted.setPointSizeF(std::max(font.size(), 1.0));
    converted.setBold((font.face() & kBold) != 0);
    converted.setItalic((font.face() & kItalic) != 0);
    converted.setUnderline((font.face() & kUnderline) != 0);
    return converted;
}

} // namespace quillet::gfx::qt
