#pragma once

#include "richtext/document/Types.h"

#include <optional>
#include <string>
#include <string_view>

/// What the names in a web page stand for.
namespace quillet {

[[nodiscard]] std::u16string htmlLowerCase(std::u16string_view text);

/// The character of what stands between "&" and ";": a name, or "#" and a decimal number or "x" and a hexadecimal
/// one. 0 when there is none.
[[nodiscard]] char32_t htmlEntity(std::u16string_view name);

/// The value that the declarations of a "style" attribute give the property, in lower case and without blanks around
/// it or "!important"; empty when they give none. A later declaration wins, as in a browser.
[[nodiscard]] std::u16string cssProperty(std::u16string_view declarations, std::u16string_view property);

/// A colour keyword, or hexadecimal digits with or without "#".
[[nodiscard]] std::optional<RtColor> htmlColour(std::u16string_view value);
/// The same, or "rgb(" and three numbers from 0 to 255, as a style's value in lower case writes it.
[[nodiscard]] std::optional<RtColor> cssColour(std::u16string_view value);

} // namespace quillet
