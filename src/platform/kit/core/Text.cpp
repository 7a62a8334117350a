/*
 * Converts text between UTF-16 units and UTF-8 through the platform layer's converters.
 */
#include "platform/kit/Text.h"

#include "platform/os/Unicode.h"

namespace quillet::kit {

std::string Text::utf8() const {
    return toUtf8(units_);
}

std::u16string Text::widen(std::string_view utf8) {
    return fromUtf8(utf8);
}

} // namespace quillet::kit
