#pragma once

#include "render/devices/TextSinks.h"

namespace quillet {

/// Collects plain text as it is, and rich text as an HTML image element whose JPEG file, as large as the area, goes to
/// the export's images folder.
class ImageTagSink final : public PlainTextSink {
public:
    using PlainTextSink::PlainTextSink;

    std::unique_ptr<OutputDevice> clone() const override;
    void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                         TextKind kind = kNoTextKind) override;
    void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                           EmbedDisplayMode mode = kNormalDisplay) override;
};

} // namespace quillet
