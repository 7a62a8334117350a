#pragma once

#include "platform/gfx/Image.h"

#include <QImage>

namespace quillet::gfx {

/// Always in `QImage::Format_ARGB32`.
struct Image::Pixels {
    QImage image;
};

struct ImageAccess {
    static QImage pixelsOf(const Image& image) { return image.pixels_ ? image.pixels_->image : QImage{}; }
    static Image make(const QImage& pixels, Resolution resolution = {});
};

/// Fails with "out of memory" beyond the limits of `Image`.
void checkImageSize(std::int64_t width, std::int64_t height);

/// Pixels that are not yet filled in, within those limits; null for a size without area.
[[nodiscard]] QImage newPixels(Size size, QImage::Format format);

} // namespace quillet::gfx
