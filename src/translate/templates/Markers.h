#pragma once

#include "embed/TemplateCode.h"
#include "util/MString.h"

#include <span>
#include <string_view>

/// The names under which template files know the embedded objects.
namespace quillet {

struct EmbedMarker {
    TemplateCode type;
    std::u16string_view name;
};
[[nodiscard]] std::span<const EmbedMarker> embedMarkers();

/// Empty for a type that has none.
[[nodiscard]] MString embedMarkerName(TemplateCode type);

enum class FenceSide { Left, Right };
[[nodiscard]] MString fenceMarkerName(DelimiterCode delimiters, FenceSide side);

/// Whether the object's template numbers its parts. In the template of any other, "~%1" is the object's own text.
[[nodiscard]] bool isLayoutTemplate(TemplateCode type);

/// A variable, date, page number or chapter number: text that the program computes.
[[nodiscard]] bool isFieldEmbed(TemplateCode type);

} // namespace quillet
