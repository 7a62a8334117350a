#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/NamedStyle.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/Runs.h"
#include "richtext/format/StyleInfo.h"

#include <array>
#include <optional>
#include <string_view>

/// The named styles of a document, numbered from 1. An index that names none is ignored, and 0 answers "none".
namespace quillet {

/// Makes sheets of the records that are given and binds them to the name.
std::int32_t rtDefineNamedStyle(RtDocument& doc, std::u16string_view name, const RtStyleInfo* style,
                                const RtFontInfo* font, const RtParInfo* format);
/// Does so in the linked document too.
std::int32_t rtDefineNamedStyleEverywhere(RtDocument& doc, std::u16string_view name, const RtStyleInfo* style,
                                          const RtFontInfo* font, const RtParInfo* format);

/// Binds sheets to a new or existing name. A sheet that is replaced gives up the use it kept for itself.
std::int32_t rtBindNamedStyle(RtDocument& doc, std::u16string_view name, std::int32_t styleSheet,
                              std::int32_t parSheet);

[[nodiscard]] std::int32_t rtFindNamedStyle(RtDocument& doc, std::u16string_view name);
/// The named style that the whole selection has, by its text or else by its paragraphs.
[[nodiscard]] std::int32_t rtFindNamedStyle(RtDocument& doc);

[[nodiscard]] std::optional<RtNamedStyle> rtGetNamedStyle(RtDocument& doc, std::int32_t index);
[[nodiscard]] std::int32_t rtCountNamedStyles(RtDocument& doc);

struct RtNamedStyleParts {
    RtStyleInfo style;
    RtFontInfo font;
    RtParInfo format;
};
/// Copies of a named style's sheets, with the engine's defaults for what it lacks.
[[nodiscard]] RtNamedStyleParts rtGetNamedStyleParts(RtDocument& doc, std::int32_t index);

void rtApplyNamedStyle(RtDocument& doc, std::optional<RtRange> range, std::int32_t index,
                       RtDrawMode drawMode = RtDrawMode::None);

void rtSetNamedStyleName(RtDocument& doc, std::int32_t index, std::u16string_view name);
/// Removes the name and renumbers the later ones; the sheets stay.
void rtRemoveNamedStyle(RtDocument& doc, std::int32_t index);
/// These two do the same, also to the style of that name in the linked document.
void rtRenameNamedStyle(RtDocument& doc, std::int32_t index, std::u16string_view name);
void rtDeleteNamedStyle(RtDocument& doc, std::int32_t index);

struct RtSheetBinding {
    std::int32_t number = 0;
    std::int32_t namedStyle = 0;
};
/// The sheet of `target` that stands for sheet `number` (or -`number`) of `source`: that of the named style of the same
/// name, or else an equal one. It is made if need be. All zero when `source` has no such sheet.
RtSheetBinding rtCopySheetToDocument(RtDocument& source, RtDocument& target, RtRunKind kind, std::int32_t number);

/// The styles that imported HTML is given; stored in a style's `htmlKind`.
enum class RtHtmlKind : std::uint8_t {
    Body,
    Preformatted,
    Teletype,
    Blockquote,
    Address,
    Cite,
    Code,
    CodeDefinition,
    Variable,
    Heading1,
    Heading2,
    Heading3,
    Heading4,
    Heading5,
    Heading6,
};
/// The named style of each `RtHtmlKind`.
using RtHtmlStyles = std::array<std::int32_t, 15>;

/// Fills the entries of `known` that are 0, defining the styles that the document lacks. An empty `fontName` stands
/// for the engine's default font.
RtHtmlStyles rtMakeHTMLStyles(RtDocument& doc, std::u16string_view fontName, RtHtmlStyles known = {});

} // namespace quillet
