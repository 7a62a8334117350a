#pragma once

#include "util/MString.h"

#include <initializer_list>
#include <string_view>
#include <vector>

/// Filling templates. What has been filled in is never searched again, so text that looks like a placeholder is safe.
namespace quillet {

struct Filling {
    std::u16string_view placeholder;
    MString text;
};

/// Replaces every occurrence of each placeholder. One that ends in a digit is not found inside a longer number.
[[nodiscard]] MString fillTemplate(const MString& pattern, std::initializer_list<Filling> fillings);

/// Text and the numbered placeholder after it; 0 for none.
struct TemplatePiece {
    MString text;
    int placeholder = 0;
};
using TemplatePieces = std::vector<TemplatePiece>;

/// Cuts a template at its "~%1", "~%2" and so on.
[[nodiscard]] TemplatePieces splitTemplate(const MString& pattern);

} // namespace quillet
