/*
 * Converts a link's text to and from the bytes in which `content` keeps it.
 */
#include "richtext/selection/Link.h"

#include "richtext/stream/TextBytes.h"

namespace quillet {

std::u16string RtLink::text() const {
    return rtUpToTerminator(rtUnitsOf(content));
}

void RtLink::setText(std::u16string_view text) {
    content = rtUnitBytes(text);
}

} // namespace quillet
