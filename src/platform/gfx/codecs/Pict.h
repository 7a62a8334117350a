#pragma once

#include "platform/gfx/Picture.h"
#include "platform/os/Bytes.h"

/// PICT, the picture format of older documents: a frame and a list of drawing operations, big-endian.
namespace quillet::gfx {

[[nodiscard]] ByteSpan withoutPictFileHeader(ByteSpan bytes);

/// Empty when the bytes are too few to hold one.
[[nodiscard]] Rect pictFrame(ByteSpan pict);

/// Records the operations of a version 1 or 2 picture, in the coordinates that they use. Operations that draw nothing
/// are skipped. Throws `Failure` for a damaged picture and for one that would take too much memory.
[[nodiscard]] Picture playPict(ByteSpan pict);

/// A version 2 picture of `size` points that holds one opaque image.
[[nodiscard]] Bytes writePict(const Image& image, Size size);

} // namespace quillet::gfx
