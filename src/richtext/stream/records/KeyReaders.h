#pragma once

#include "richtext/stream/KeyRecord.h"

namespace quillet {

/// Reads a record of one of the engine's own keys into the document, which stands in its root text.
void rtDefaultKeyReader(RtDocument& doc, RtReadRecord& record);

} // namespace quillet
