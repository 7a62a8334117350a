#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Picture.h"
#include "platform/os/Bytes.h"

/// Pictures that arrive as enhanced metafiles: graphic resources, metafile objects in rich text.
namespace quillet {

namespace gfx {
class Port;
}

/// Draws the records after the header onto `port`, where `destination` (at 0, 0) is the picture's area. False when
/// the header is refused; a record that cannot be played, such as a bitmap that cannot be decoded, is left out and
/// the rest is drawn. The port's state is as before afterwards.
bool rtPlayMetafile(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination);

/// The metafile as a picture with that frame, holding only what the metafile draws; empty when it is refused. An
/// older 16-bit metafile is drawn too.
[[nodiscard]] gfx::Picture rtMetafileToPicture(ByteSpan metafile, const gfx::Rect& frame);

} // namespace quillet
