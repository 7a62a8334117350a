#include "richtext/metafile/MetafilePlayer.h"

#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/Port.h"
#include "richtext/metafile/MetaPlayer.h"
#include "richtext/metafile/MetaStream.h"
#include "richtext/metafile/WindowsMetafile.h"

#include <optional>

namespace quillet {
namespace {

/// How a playback ended.
enum class Playback { Refused, Blank, Drawn };

Playback playRecords(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination) {
    RtMetaHeader header;
    auto cursor = RtMetaCursor::open(metafile, &header);
    if (!cursor) return Playback::Refused;

    const gfx::SavedPortState saved{port};
    port.setForeColor(gfx::kBlack);
    port.setBackColor(gfx::kWhite);
    port.setPenSize(1, 1);
    RtMetaPlayer player{port, destination, header};
    while (const auto record = cursor->next()) {
        if (record->kind() == EmrType::Eof) break;
        player.play(*record);
    }
    player.finish();
    return player.drewAnything() ? Playback::Drawn : Playback::Blank;
}

} // namespace

bool rtPlayMetafile(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination) {
    return playRecords(metafile, port, destination) != Playback::Refused;
}

gfx::Picture rtMetafileToPicture(ByteSpan metafile, const gfx::Rect& frame) {
    if (frame.isEmpty()) return {};
    // An older metafile is played as the enhanced one that draws the same.
    if (!RtMetaCursor::open(metafile))
        if (const std::optional<Bytes> enhanced = rtEnhancedFromWindowsMetafile(metafile))
            return rtMetafileToPicture(*enhanced, frame);
    if (metafile.size() < RtMetaHeader::kMinSize) return {};
    gfx::PictureRecorder recorder{frame};
    recorder.setOrigin({0, 0});
    switch (playRecords(metafile, recorder, gfx::Rect::at({}, frame.size()))) {
    case Playback::Refused: return {};
    // A white frame would look like a drawing; nothing in it was one that could be read.
    case Playback::Blank: return gfx::Picture::placeholder(frame);
    case Playback::Drawn: break;
    }
    return recorder.takePicture();
}

} // namespace quillet
