#pragma once

#include <span>
#include <string_view>

namespace quillet {

struct Symbol {
    std::u16string_view name; ///< Such as "~alpha_l" or "~Alpha".
    char16_t code;
};

/// Every symbol that markup, palettes and translators know by name. Some characters have two names.
[[nodiscard]] std::span<const Symbol> symbolTable();

/// Case matters. '?' for an unknown name, and 0 for an empty one.
[[nodiscard]] char16_t symbolCodeForName(std::u16string_view name);

} // namespace quillet
