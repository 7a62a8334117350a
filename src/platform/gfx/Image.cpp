/*
 * Keeps images as shared blocks of 32-bit ARGB pixels and reduces them to palettes of at most 256
 * colours. `newPixels` enforces the size limits, and `ImageAccess::make` brings any pixel format
 * to ARGB32, leaving an empty image without a block. Reading goes through `row`; changes go
 * through `writableRow`, which first parts the block from other copies. For a palette, the image
 * is flattened on white, its colours are counted and split into boxes, and each pixel is looked up
 * in the resulting table.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/qt/ImageAccess.h"
#include "platform/gfx/qt/QtBridge.h"
#include "platform/os/Failure.h"

#include <algorithm>
#include <unordered_map>

namespace quillet::gfx {
namespace {

constexpr std::size_t kPaletteSize = 256;

// Adding 127 rounds to the nearest value: 1 at alpha 128 over 255 is 32513 / 255, just above
// 127.5, and 32640 / 255 gives 128. The result is opaque, and the background's own alpha is
// ignored.
Pixel blended(Pixel pixel, Pixel background) {
    const int alpha = qAlpha(pixel);
    const auto mix = [&](int over, int under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(pixel), qRed(background)), mix(qGreen(pixel), qGreen(background)),
                mix(qBlue(pixel), qBlue(background)));
}

using Histogram = std::vector<std::pair<Pixel, std::int64_t>>;

/// The colours in use with their counts, in ascending order.
Histogram histogramOf(const Image& image) {
    std::unordered_map<Pixel, std::int64_t> counts;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (const Pixel pixel : image.row(y)) ++counts[pixel];
    }
    Histogram histogram{counts.begin(), counts.end()};
    // The map has no order of its own. `indexed` relies on this one to find white at the end, as
    // it is the greatest opaque pixel.
    std::ranges::sort(histogram);
    return histogram;
}

/// Colours that share one palette entry.
struct ColorBox {
    std::span<Histogram::value_type> colors;
    int shift = 0;  ///< of the channel in which they differ most
    int spread = 0; ///< by how much

    // Needs at least one member, since the extremes are dereferenced. The channels are tried as
    // blue, green, red, and an equal spread keeps the earlier one.
    explicit ColorBox(std::span<Histogram::value_type> members) : colors(members) {
        for (const int candidate : {0, 8, 16}) {
            const auto channel = [&](const auto& entry) { return static_cast<int>(entry.first >> candidate & 0xFF); };
            const auto [low, high] = std::ranges::minmax_element(colors, {}, channel);
            if (channel(*high) - channel(*low) > spread) {
                spread = channel(*high) - channel(*low);
                shift = candidate;
            }
        }
    }

    // Weighted by how often each colour occurs, and rounded down: 10 three times and 20 once give
    // 50 / 4 = 12. A box of one colour gives exactly that colour.
    [[nodiscard]] Pixel mean() const {
        std::int64_t red = 0, green = 0, blue = 0, total = 0;
        for (const auto& [pixel, count] : colors) {
            red += qRed(pixel) * count;
            green += qGreen(pixel) * count;
            blue += qBlue(pixel) * count;
            total += count;
        }
        return qRgb(static_cast<int>(red / total), static_cast<int>(green / total), static_cast<int>(blue / total));
    }
};

/// Halves the widest box until there are `count` of them or each holds one colour.
std::vector<ColorBox> medianCut(Histogram& histogram, std::size_t count) {
    std::vector<ColorBox> boxes;
    if (!histogram.empty()) boxes.emplace_back(histogram);
    while (!boxes.empty() && boxes.size() < count) {
        ColorBox& widest = *std::ranges::max_element(boxes, {}, &ColorBox::spread);
        // A positive spread means at least two colours, so neither half below can be empty: three
        // colours split into one and two.
        if (widest.spread == 0) break;
        const auto colors = widest.colors;
        const std::size_t half = colors.size() / 2;
        // Only the division into lower and upper half matters, so a full sort is not needed. The
        // halves are equal in distinct colours, not in pixels.
        std::ranges::nth_element(colors, colors.begin() + static_cast<std::ptrdiff_t>(half), {},
                                 [shift = widest.shift](const auto& entry) { return entry.first >> shift & 0xFF; });
        // Must come before `emplace_back`, which may move the boxes and leave `widest` dangling.
        widest = ColorBox{colors.first(half)};
        boxes.emplace_back(colors.subspan(half));
    }
    return boxes;
}

} // namespace

void checkImageSize(std::int64_t width, std::int64_t height) {
    // Only upper limits are tested. 8192 by 8192 is exactly `kMaxPixels` and passes; one more row
    // fails.
    if (width > Image::kMaxSide || height > Image::kMaxSide || width * height > Image::kMaxPixels) {
        throw Failure{os::OutOfMemory, "The picture is too large."};
    }
}

QImage newPixels(Size size, QImage::Format format) {
    if (size.width <= 0 || size.height <= 0) return {};
    checkImageSize(size.width, size.height);
    QImage pixels{size.width, size.height, format};
    // Qt reports a failed allocation as a null image, not as an exception.
    if (pixels.isNull()) throw Failure{os::OutOfMemory};
    return pixels;
}

Image ImageAccess::make(const QImage& pixels, Resolution resolution) {
    Image image;
    if (!pixels.isNull()) {
        image.pixels_ = std::make_shared<Image::Pixels>(pixels.convertToFormat(QImage::Format_ARGB32));
        image.pixels_->image.setDevicePixelRatio(1);
    }
    image.resolution_ = resolution;
    return image;
}

Image::Image(Size size, Pixel fill) {
    QImage pixels = newPixels(size, QImage::Format_ARGB32);
    pixels.fill(fill);
    *this = ImageAccess::make(pixels);
}

Image Image::fromIndexed(const IndexedImage& indexed) {
    Image image{indexed.size, kBlackPixel};
    // The pixels start out black, so an index outside the palette just leaves its pixel alone. Too
    // few indexes leave the rest black, and surplus ones are ignored.
    auto index = indexed.indexes.begin();
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (Pixel& pixel : image.writableRow(y)) {
            if (index == indexed.indexes.end()) return image;
            if (*index < indexed.palette.size()) pixel = indexed.palette[*index];
            ++index;
        }
    }
    return image;
}

std::int32_t Image::width() const {
    return pixels_ ? pixels_->image.width() : 0;
}

std::int32_t Image::height() const {
    return pixels_ ? pixels_->image.height() : 0;
}

Pixel Image::pixel(std::int32_t x, std::int32_t y) const {
    return bounds().contains(Point{x, y}) ? row(y)[static_cast<std::size_t>(x)] : kClearPixel;
}

void Image::setPixel(std::int32_t x, std::int32_t y, Pixel value) {
    if (bounds().contains(Point{x, y})) writableRow(y)[static_cast<std::size_t>(x)] = value;
}

std::span<const Pixel> Image::row(std::int32_t y) const {
    if (y < 0 || y >= height()) return {};
    return {reinterpret_cast<const Pixel*>(pixels_->image.constScanLine(y)), static_cast<std::size_t>(width())};
}

std::span<Pixel> Image::writableRow(std::int32_t y) {
    if (y < 0 || y >= height()) return {};
    // Parts this image from its copies before the write. A span taken earlier may still point into
    // the old block, so rows should be fetched anew after an image has been copied.
    if (pixels_.use_count() > 1) pixels_ = std::make_shared<Pixels>(*pixels_);
    return {reinterpret_cast<Pixel*>(pixels_->image.scanLine(y)), static_cast<std::size_t>(width())};
}

Image Image::scaled(Size newSize) const {
    // The same size shares the pixels and keeps the resolution; a real change of size does not
    // pass the resolution on.
    if (newSize == size()) return *this;
    if (isEmpty() || newSize.width <= 0 || newSize.height <= 0) return {};
    checkImageSize(newSize.width, newSize.height);
    return ImageAccess::make(
        pixels_->image.scaled(newSize.width, newSize.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Image Image::cropped(const Rect& area) const {
    // Parts of `area` outside the image are cut off, not padded. An empty image equals its own
    // bounds here and returns before `pixels_` is used.
    const Rect kept = area.intersected(bounds());
    if (kept == bounds()) return *this;
    return kept.isEmpty() ? Image{} : ImageAccess::make(pixels_->image.copy(qt::toQt(kept)), resolution_);
}

Image Image::flattened(Pixel background) const {
    // Shares the pixels until the first row that is not fully opaque, so an opaque image is never
    // copied.
    Image flat = *this;
    for (std::int32_t y = 0; y < height(); ++y) {
        if (std::ranges::all_of(row(y), [](Pixel pixel) { return qAlpha(pixel) == 255; })) continue;
        for (Pixel& pixel : flat.writableRow(y)) pixel = blended(pixel, background);
    }
    return flat;
}

IndexedImage Image::indexed() const {
    const Image flat = flattened();
    Histogram histogram = histogramOf(flat);
    // White is set apart so that no box can average it with its neighbours. It takes the last
    // entry: at most 255 boxes and white make 256, and the highest index, 255, still fits a byte.
    const bool hasWhite = !histogram.empty() && histogram.back().first == kWhitePixel;
    if (hasWhite) histogram.pop_back();

    IndexedImage result{size()};
    std::unordered_map<Pixel, std::uint8_t> indexOf;
    for (const ColorBox& box : medianCut(histogram, kPaletteSize - (hasWhite ? 1 : 0))) {
        // The palette's size before the push is the index that this box is about to get.
        for (const auto& entry : box.colors) indexOf[entry.first] = static_cast<std::uint8_t>(result.palette.size());
        result.palette.push_back(box.mean());
    }
    if (hasWhite) {
        indexOf[kWhitePixel] = static_cast<std::uint8_t>(result.palette.size());
        result.palette.push_back(kWhitePixel);
    }
    for (std::int32_t y = 0; y < height(); ++y) {
        for (const Pixel pixel : flat.row(y)) result.indexes.push_back(indexOf[pixel]);
    }
    return result;
}

bool operator==(const Image& a, const Image& b) {
    return ImageAccess::pixelsOf(a) == ImageAccess::pixelsOf(b);
}

} // namespace quillet::gfx
