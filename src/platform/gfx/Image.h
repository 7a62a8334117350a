#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quillet::gfx {

/// 0xAARRGGBB, not premultiplied.
using Pixel = std::uint32_t;
inline constexpr Pixel kWhitePixel = 0xFFFFFFFF;
inline constexpr Pixel kBlackPixel = 0xFF000000;
inline constexpr Pixel kClearPixel = 0;

[[nodiscard]] constexpr Pixel makePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                        std::uint8_t alpha = 255) {
    return Pixel{alpha} << 24 | Pixel{red} << 16 | Pixel{green} << 8 | Pixel{blue};
}
[[nodiscard]] constexpr Pixel toPixel(Color color) {
    return kBlackPixel | color.rgb();
}
[[nodiscard]] constexpr Color toColor(Pixel pixel) {
    return Color::fromRgb(pixel);
}

/// Dots per inch; 0 when unknown.
struct Resolution {
    int horizontal = 0;
    int vertical = 0;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

/// One palette index per pixel, row after row.
struct IndexedImage {
    Size size;
    std::vector<Pixel> palette;
    std::vector<std::uint8_t> indexes;
};

/// A rectangle of pixels. Copies share them until one is changed.
class Image {
public:
    static constexpr std::int32_t kMaxSide = 32767;
    static constexpr std::int64_t kMaxPixels = 64 << 20;

    Image() = default;
    /// Fails with "out of memory" beyond the limits above; a size without area gives an empty image.
    explicit Image(Size size, Pixel fill = kWhitePixel);
    /// Indexes outside the palette show as black.
    [[nodiscard]] static Image fromIndexed(const IndexedImage& indexed);

    [[nodiscard]] bool isEmpty() const { return pixels_ == nullptr; }
    [[nodiscard]] std::int32_t width() const;
    [[nodiscard]] std::int32_t height() const;
    [[nodiscard]] Size size() const { return {width(), height()}; }
    [[nodiscard]] Rect bounds() const { return Rect::at({}, size()); }
    [[nodiscard]] Resolution resolution() const { return resolution_; }
    void setResolution(Resolution resolution) { resolution_ = resolution; }

    /// Outside the image, reading gives `kClearPixel` or an empty row, and writing does nothing.
    [[nodiscard]] Pixel pixel(std::int32_t x, std::int32_t y) const;
    void setPixel(std::int32_t x, std::int32_t y, Pixel value);
    [[nodiscard]] std::span<const Pixel> row(std::int32_t y) const;
    [[nodiscard]] std::span<Pixel> writableRow(std::int32_t y);

    [[nodiscard]] Image scaled(Size size) const;
    [[nodiscard]] Image cropped(const Rect& area) const;
    /// The image as it shows on an opaque background.
    [[nodiscard]] Image flattened(Pixel background = kWhitePixel) const;
    /// The image on white in at most 256 colours: exact when it has no more, and pure white always stays pure.
    [[nodiscard]] IndexedImage indexed() const;

    /// Compares sizes and pixels.
    friend bool operator==(const Image& a, const Image& b);

private:
    struct Pixels;
    friend struct ImageAccess;

    std::shared_ptr<Pixels> pixels_;
    Resolution resolution_;
};

} // namespace quillet::gfx
