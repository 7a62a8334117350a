#pragma once

#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"

#include <functional>

namespace quillet {

/// Draws the object into `box` on the document's port: background, content by type, border.
void rtDrawEmbedByType(RtDocument& doc, RtEmbed& embed, const RtRect& box);

void rtDrawEmbedBorder(RtDocument& doc, const RtEmbed& embed, const RtRect& box);

/// Turns a metafile object into a picture. Until the program installs one, metafiles show as a placeholder.
using RtMetafileConverter = std::function<gfx::Picture(const RtEmbed&)>;
void rtSetMetafileConverter(RtMetafileConverter converter);

} // namespace quillet
