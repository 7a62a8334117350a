#pragma once

#include "richtext/control/EmbedRecord.h"

/// The answers to the engine's `MeasureSubref`, `DrawSubref` and `DrawHotSpot` notifications. They need no window.
namespace quillet {

class MFormattedText;

/// Sizes a template, graphic or plot. `owner` may be null; its file holds the resources. False when the record names
/// no object. The notification itself is to be answered with 0.
bool measureEmbed(RtEmbedRecord& record, MFormattedText* owner);

/// Draws a graphic or plot, in the line or placed over the text; a crossed box for one that is missing.
void drawResourceEmbed(const RtEmbedRecord& record, MFormattedText* owner);

} // namespace quillet
