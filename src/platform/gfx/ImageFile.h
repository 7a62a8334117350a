#pragma once

#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"

#include <functional>
#include <string>

namespace quillet::gfx {

/// A kind of image file that can be read. Built in are "KI" (our own: a tag and PNG data), "PNG", "JPG", "BMP",
/// "GIF" and "TIF".
struct ImageFormat {
    std::string code;
    std::function<bool(ByteSpan)> recognises;
    /// Throws `Failure` for damaged data.
    std::function<Image(ByteSpan)> read;
};

/// Adds a format after those already known, or replaces the one with the same code.
void registerImageFormat(ImageFormat format);

/// The code of the first format that recognises the data; empty when none does.
[[nodiscard]] std::string imageFormatOf(ByteSpan data);

/// Decodes a whole file, with its resolution when it states one. Throws `Failure` when the data is in no known
/// format, damaged, or larger than an `Image` may be.
[[nodiscard]] Image readImage(ByteSpan data);

enum class ImageEncoding { Kit, Png, Jpeg, Bmp, Tiff };
inline constexpr int kDefaultJpegQuality = 90;

/// The bytes of a file that holds the image; JPEG and BMP show it on white. Throws `Failure` for an empty image.
[[nodiscard]] Bytes writeImage(const Image& image, ImageEncoding encoding, int jpegQuality = kDefaultJpegQuality);

} // namespace quillet::gfx
