// Takes the input as a metafile of either kind and draws it into a small picture: it may draw nothing, but it ends
// without reading beyond the input.

#include "platform/gfx/Picture.h"
#include "richtext/metafile/MetafilePlayer.h"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const gfx::Picture picture = rtMetafileToPicture({data, size}, gfx::Rect::at({}, {64, 48}));
    if (!picture.isEmpty()) static_cast<void>(picture.toImage());
    return 0;
}
