#pragma once

#include "richtext/drawing/DrawPosition.h"

/// Drawing the pieces of plain text, on the document's device, which is set up.
namespace quillet {

struct RtStyleWalker;
struct RtTab;

/// The default `draw` of a style: the text on its background, with its box and its lines.
void rtDrawTextProc(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t index,
                    std::int32_t count, RtDrawPosition& position, RtDrawMode drawMode);

/// The default `drawLeader` of a paragraph: the tab's leader and the style's lines, on the baseline at `gap.bottom`.
void rtDrawTabLeader(RtDocument& doc, RtStyleWalker& walker, const RtTab& tab, const RtRect& gap);

/// The default `pieceDrawn` hook: the paragraph's bullet and, when the document shows them, the marks of the
/// invisible characters among `text`, which is all of the piece.
void rtDrawInvisibles(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtDrawPosition& position,
                      RtDrawMode drawMode);

} // namespace quillet
