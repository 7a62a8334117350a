// Any bytes as a PICT and as an image file: a picture that can be drawn, or a `Failure`.

#include "platform/gfx/Picture.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/ImagePort.h"
#include "platform/os/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    const ByteSpan bytes{data, size};
    gfx::ImagePort port{{48, 48}, 1.5};
    port.drawPicture(gfx::Picture::fromPict(bytes), port.bounds());
    try {
        port.drawImage(gfx::readImage(bytes), port.bounds());
    } catch (const Failure&) {
    }
    return 0;
}
