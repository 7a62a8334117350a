#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "util/MString.h"

/// What pictures and variables in foreign text become. Each goes in at the selection of `doc`. Graphics belong to the
/// file of `MFormattedText::getCurrentClipboardText`; without one, and for data that is no picture, the answer is false
/// and nothing has changed.
namespace quillet {

/// Makes a new graphic in the category "Miscellaneous" of an image file or of PICT bytes. An image keeps the
/// size in points at which it was `shown`, where that is known.
bool importPastedPicture(RtDocument& doc, ByteSpan picture, gfx::Size shown = {});

/// Refers to the graphic of that category which has the file name of `address`, if there is one.
bool importPastedImageReference(RtDocument& doc, const MString& address);

void importPastedVariable(RtDocument& doc, const MString& name);

} // namespace quillet
