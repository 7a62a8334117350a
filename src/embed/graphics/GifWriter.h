#pragma once

#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"

#include <string>

namespace quillet {

/// A GIF89a file of one image. The palette, of at most 256 colours, is filled up to a power of two with black; its last
/// pure white entry is transparent. Throws `Failure` for an image that the format cannot hold.
[[nodiscard]] Bytes encodeGif(const gfx::IndexedImage& image);

enum class GifResult { Written = 0, CannotCreate = 1, WriteFailed = 2, OutOfMemory = 3 };

/// A file that is already there stays as it is unless the answer is `Written`.
[[nodiscard]] GifResult writeGifFile(const std::string& path, const gfx::IndexedImage& image);

} // namespace quillet
