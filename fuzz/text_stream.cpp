#include "platform/os/Failure.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/stream/Stream.h"
#include "support/RtFixture.h"

#include <cstdlib>

using namespace quillet;

/// Whatever the bytes, the document that is left can be laid out, and saved as a stream that reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::RtEngine engine;
    rtRegisterEmbedReaders();

    RtBytes input(data, data + size);
    RtMemoryMedium inputMedium{input};
    const RtDocumentPtr doc = engine.makeDocument({}, 300);
    try {
        rtReadDocument(*doc, inputMedium);
    } catch (const Failure&) {
        // Refusing is right; what was read until then must be as sound as a whole document.
    }
    (void)rtGetDocHeight(*doc);

    RtBytes saved;
    RtMemoryMedium savedMedium{saved};
    rtWriteEmbeds(*doc, savedMedium, rtSaveDocument(*doc, savedMedium));
    const RtDocumentPtr again = engine.makeDocument({}, 300);
    rtReadDocument(*again, savedMedium);
    if (rtGetText(*again) != rtGetText(*doc)) std::abort();
    return 0;
}
