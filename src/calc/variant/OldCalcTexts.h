#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"

/// Generation and calculation texts as older files have them.
namespace quillet {

/// A stored string or, without its marker, 8-bit text in the code of the former equation font.
MString decodeCalcText(ByteSpan bytes);

/// With the present names of the lower-case Greek letters: "~alpha_l" for "~alpha".
MString renameOldSymbols(MString markup);

} // namespace quillet
