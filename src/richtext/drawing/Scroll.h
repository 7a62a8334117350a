#pragma once

#include "richtext/document/Types.h"

namespace quillet {

/// Positive amounts move the content right and down.
void rtScrollBy(RtDocument& doc, std::int32_t dh, std::int32_t dv, RtDrawMode drawMode);

} // namespace quillet
