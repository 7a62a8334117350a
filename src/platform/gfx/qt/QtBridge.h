#pragma once

#include "platform/gfx/Geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

class QPainter;

namespace quillet::gfx {
class Font;
class Image;
class ImagePort;
} // namespace quillet::gfx

/// Where our drawing types meet Qt's. For the platform layer only.
namespace quillet::gfx::qt {

/// These keep the numbers as they are: no points become pixels.
[[nodiscard]] QRect toQt(const Rect& rect);
[[nodiscard]] Rect fromQt(const QRect& rect);

[[nodiscard]] QColor toQt(Color color);
[[nodiscard]] Color fromQt(const QColor& color);

[[nodiscard]] QString toQt(std::u16string_view text);

[[nodiscard]] QImage toQt(const Image& image);
[[nodiscard]] Image fromQt(const QImage& image);

/// The installed family that stands for the font, for Qt's own controls.
[[nodiscard]] QFont toQt(const Font& font);

/// Shows a window's port in a paint event: its pixels go one to one onto the device's, from the painter's (0, 0) on.
void present(QPainter& painter, const ImagePort& port);

} // namespace quillet::gfx::qt
