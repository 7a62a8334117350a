#pragma once

#include "richtext/document/Types.h"
#include "richtext/stream/KeyTable.h"

namespace quillet {

struct RtReadState;

/// Makes a consistent document of whatever records were read into it: every index, offset and use count is brought
/// in line, the records are measured for this system, and 8-bit text is mapped. Answers false when text that the
/// blocks announced never came, and had to be left out.
bool rtFinishRead(RtDocument& doc, RtReadState& state, const RtKeyTable& keys);

} // namespace quillet
