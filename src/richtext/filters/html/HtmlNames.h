#pragma once

#include "richtext/document/Types.h"

#include <optional>
#include <string>
#include <string_view>

/// What the names in a web page stand for.
namespace quillet {

[[nodiscard]] std::u16string htmlLowerCase(std::u16string_view text);

/// The character of what stands between "&" and ";": a name, or "#" and a decimal number. 0 when there is none.
[[nodiscard]] char32_t htmlEntity(std::u16string_view name);

/// A colour keyword, or hexadecimal digits with or without "#".
[[nodiscard]] std::optional<RtColor> htmlColour(std::u16string_view value);

} // namespace quillet
