/*
 * Declares the PNG and JPEG codecs, with the failure and the resolution conversions that picture
 * code shares.
 */
#pragma once

#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"
#include "platform/os/Failure.h"

namespace quillet::gfx {

[[noreturn]] inline void failDamagedPicture() {
    throw Failure{os::BadParameter, "The picture is damaged."};
}

[[nodiscard]] Image readPng(ByteSpan data);
[[nodiscard]] Bytes writePng(const Image& image);

[[nodiscard]] Image readJpeg(ByteSpan data);
/// The image must be opaque.
[[nodiscard]] Bytes writeJpeg(const Image& image, int quality);

// An inch is 0.0254 m. Both conversions round to the nearest, so 72 per inch becomes 2835 per
// metre and comes back as 72.
[[nodiscard]] constexpr int dotsPerInch(std::int64_t perMetre) {
    return static_cast<int>((perMetre * 254 + 5000) / 10000);
}

[[nodiscard]] constexpr int dotsPerMetre(std::int64_t perInch) {
    return static_cast<int>((perInch * 10000 + 127) / 254);
}

} // namespace quillet::gfx
