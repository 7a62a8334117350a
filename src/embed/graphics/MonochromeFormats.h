#pragma once

#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"

#include <cstdint>
#include <span>

/// The black-and-white picture files of older question banks: monochrome PCX, and "OO" bitmaps coded in bands six
/// pixels high. Both read into a white image with black ink, its width a multiple of 8 and its height of 6.
namespace quillet {

/// Adds "PCX" and "OO" to the picture formats the program reads. Once at start-up; again changes nothing.
void registerPictureFormats();

/// A monochrome, run-length coded PCX of version 5 or later, at most 2048 pixels wide. A wider one is refused with
/// an alert. Leaves nothing changed.
[[nodiscard]] bool recognisesPcx(ByteSpan data);
/// The image carries the file's resolution, 96 dots per inch for a field that is 0. Throws `Failure` for a header
/// that is not monochrome PCX or gives no area.
[[nodiscard]] gfx::Image readPcx(ByteSpan data);

/// A width of at most 79 units of 8 pixels, at most 99 bands, and bands that end exactly with the file.
[[nodiscard]] bool recognisesBandedBitmap(ByteSpan data);
/// Throws `Failure` for data that `recognisesBandedBitmap` refuses.
[[nodiscard]] gfx::Image readBandedBitmap(ByteSpan data);

/// Inks, for each column from `x` on, the pixels of the six rows from `y` whose bit is set in its column byte: bit 0
/// is the top row. Columns outside the image are left alone.
void writePictureBand(std::span<const std::uint8_t> columns, std::int32_t x, std::int32_t y, gfx::Image& image);

} // namespace quillet
