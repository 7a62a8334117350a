/*
 * Keeps a document's named styles, each a pair of sheet numbers, and the sheets' own `namedStyle`
 * numbers in step with them. To define one, records become sheets, then `rtBindNamedStyle` finds
 * or appends the name and links both sides. Callers count from 1 and the list from 0;
 * `namedStyleAt` converts. Removing an entry shifts the later ones, so records are renumbered with
 * it. Linked documents are matched by name, as their lists may number a style differently.
 */
#include "richtext/format/NamedStyles.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/Records.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/TextStyles.h"

#include <cstdlib>

namespace quillet {
namespace {

// Index 3 is entry 2; 0, a negative or a too high index gives null. The pointer goes into the
// list, so adding or removing entries ends its use.
RtNamedStyle* namedStyleAt(RtDocument& doc, std::int32_t index) {
    return index > 0 && doc.namedStyles.hasIndex(index - 1) ? &doc.namedStyles[index - 1] : nullptr;
}

// Cuts a name to the length that the list stores. Lookups apply the same cut, so an overlong name
// still finds the entry it made.
std::u16string_view storedName(std::u16string_view name) {
    return name.substr(0, kRtMaxNameLength);
}

void bindStyleSheet(RtDocument& doc, std::int32_t index, std::int32_t number) {
    std::int16_t& bound = doc.namedStyles[index - 1].styleSheet;
    // Binding the same number again must not release the sheet, since it stays in use. The old
    // number is read before the next line overwrites it.
    if (const auto old = rtFindStyleIndexByID(doc, bound); old && bound != number) rtAdjustStyleUse(doc, *old, -1);
    bound = static_cast<std::int16_t>(number);
    // The sheet points back to its name; `rtCopySheetToDocument` relies on this to find a sheet's
    // owner.
    if (RtStyleInfo* sheet = rtFindStyleByID(doc, number)) sheet->namedStyle = index;
}

void bindParSheet(RtDocument& doc, std::int32_t index, std::int32_t number) {
    std::int16_t& bound = doc.namedStyles[index - 1].parSheet;
    if (const RtParInfo* old = rtFindParSheet(doc, bound); old && bound != number)
        rtAdjustParUse(doc, static_cast<RtRecordIndex>(doc.paragraphs->indexOf(*old)), -1);
    bound = static_cast<std::int16_t>(number);
    if (RtParInfo* sheet = rtFindParSheet(doc, number)) sheet->namedStyle = index;
}

// With 2 removed, references 1, 2, 3 and 4 become 1, 0, 2 and 3. A reference of 0 stays 0, as
// removed indexes start at 1.
void renumberAfterRemoval(std::int32_t& reference, std::int32_t removed) {
    if (reference == removed)
        reference = 0;
    else if (reference > removed)
        --reference;
}

/// The index in `target` of the named style of the same name, defined there now if need be.
std::int32_t copyNamedStyle(RtDocument& source, RtDocument& target, std::int32_t index) {
    const RtNamedStyle named = source.namedStyles[index - 1];
    // A style of that name in the target wins as it stands, even if its sheets differ from the
    // source's.
    if (const std::int32_t known = rtFindNamedStyle(target, named.name)) return known;
    const RtNamedStyleParts parts = rtGetNamedStyleParts(source, index);
    // `parts` holds defaults for a missing half; passing null keeps those from becoming sheets in
    // the target.
    return rtDefineNamedStyle(target, named.name, named.styleSheet != 0 ? &parts.style : nullptr, &parts.font,
                              named.parSheet != 0 ? &parts.format : nullptr);
}

std::int32_t copyNamelessSheet(RtDocument& source, RtDocument& target, RtStyleInfo sheet) {
    // A font index means something only within its own document, so it is translated before sheets
    // are compared.
    sheet.fontIndex = rtCopyFontToDocument(source, target, sheet);
    const std::int32_t known = rtFindStyleSheet(target, sheet);
    return known != 0 ? known : rtNewStyleSheet(target, std::move(sheet));
}

std::int32_t copyNamelessSheet(RtDocument& target, RtParInfo sheet) {
    // The record is looked up with its sheet number, so the copy is tried under each: with a
    // highest of 3, as 3, 2 and 1. If none matches, the number ends at 0 and a new sheet is made.
    for (sheet.sheetNumber = rtCountParSheets(target).highest; sheet.sheetNumber > 0; --sheet.sheetNumber)
        if (rtFindFormatRecord(target, sheet)) return sheet.sheetNumber;
    return rtNewParSheet(target, sheet);
}

struct HtmlStyle {
    RtHtmlKind kind;
    std::u16string_view name;
    std::int32_t points;
    bool italic = false;
    bool monospaced = false;
    std::int32_t leftIndent = 0;
    std::int16_t level = 0;
};

// Results are filed by `kind`, so the order of the rows decides only the order of definition.
constexpr HtmlStyle kHtmlStyles[] = {
    {.kind = RtHtmlKind::Body, .name = u"HTML Body", .points = 10},
    {.kind = RtHtmlKind::Preformatted, .name = u"HTML Pre-tag", .points = 10, .monospaced = true},
    {.kind = RtHtmlKind::Teletype, .name = u"HTML Teletype", .points = 10, .monospaced = true},
    {.kind = RtHtmlKind::Code, .name = u"HTML Code", .points = 9, .monospaced = true},
    {.kind = RtHtmlKind::CodeDefinition, .name = u"HTML Code Def", .points = 9, .italic = true, .monospaced = true},
    {.kind = RtHtmlKind::Variable, .name = u"HTML Var", .points = 10, .italic = true},
    {.kind = RtHtmlKind::Blockquote, .name = u"HTML Blockquote", .points = 10, .leftIndent = 36},
    {.kind = RtHtmlKind::Address, .name = u"HTML Address", .points = 10, .italic = true},
    {.kind = RtHtmlKind::Cite, .name = u"HTML Cite", .points = 10, .italic = true},
    {.kind = RtHtmlKind::Heading1, .name = u"HTML Heading 1", .points = 24, .level = 1},
    {.kind = RtHtmlKind::Heading2, .name = u"HTML Heading 2", .points = 18, .level = 2},
    {.kind = RtHtmlKind::Heading3, .name = u"HTML Heading 3", .points = 14, .level = 3},
    {.kind = RtHtmlKind::Heading4, .name = u"HTML Heading 4", .points = 10, .level = 4},
    {.kind = RtHtmlKind::Heading5, .name = u"HTML Heading 5", .points = 9},
    {.kind = RtHtmlKind::Heading6, .name = u"HTML Heading 6", .points = 9},
};

/// The fonts of the HTML styles: the text's own, and the one of code and preformatted text.
struct HtmlFonts {
    RtFontInfo text;
    RtFontInfo monospaced{.name = u"Monaco"};
};

/// `format` is that of the text's selection, which defining styles leaves as it is.
std::int32_t defineHtmlStyle(RtDocument& doc, const HtmlStyle& html, const HtmlFonts& fonts, RtParInfo format) {
    RtStyleInfo style = doc.globals.defaultStyle;
    style.pointSize = toFixed(html.points);
    // Written in both cases, so that an italic default style does not leak into the upright ones.
    style.item(RtStyleItem::Italic) = html.italic ? kRtItemOn : 0;
    style.htmlKind = static_cast<std::int32_t>(html.kind);
    const RtFontInfo& font = html.monospaced ? fonts.monospaced : fonts.text;

    // The format comes from the selection, so its indents are replaced even where the table gives
    // 0. A level of 0, though, leaves the selection's level.
    format.leftIndent = html.leftIndent;
    format.firstIndent = 0;
    if (html.level != 0) format.level = html.level;
    return rtDefineNamedStyleEverywhere(doc, html.name, &style, &font, &format);
}

} // namespace

// A null record gives sheet number 0, which binding takes as no change: redefining a name with
// only a style leaves its paragraph sheet bound.
std::int32_t rtDefineNamedStyle(RtDocument& doc, std::u16string_view name, const RtStyleInfo* style,
                                const RtFontInfo* font, const RtParInfo* format) {
    const std::int32_t styleSheet = style ? rtNewStyleSheet(doc, *style, font) : 0;
    const std::int32_t parSheet = format ? rtNewParSheet(doc, *format) : 0;
    return rtBindNamedStyle(doc, name, styleSheet, parSheet);
}

std::int32_t rtDefineNamedStyleEverywhere(RtDocument& doc, std::u16string_view name, const RtStyleInfo* style,
                                          const RtFontInfo* font, const RtParInfo* format) {
    if (doc.linkedDocument) rtDefineNamedStyle(*doc.linkedDocument, name, style, font, format);
    return rtDefineNamedStyle(doc, name, style, font, format);
}

std::int32_t rtBindNamedStyle(RtDocument& doc, std::u16string_view name, std::int32_t styleSheet,
                              std::int32_t parSheet) {
    std::int32_t index = rtFindNamedStyle(doc, name);
    if (index == 0) {
        // New names go at the end, so existing indexes stay valid; the count after the push is the
        // new index.
        doc.namedStyles.push_back({std::u16string(storedName(name))});
        index = doc.namedStyles.count();
    }
    if (styleSheet != 0) bindStyleSheet(doc, index, styleSheet);
    if (parSheet != 0) bindParSheet(doc, index, parSheet);
    return index;
}

std::int32_t rtFindNamedStyle(RtDocument& doc, std::u16string_view name) {
    for (std::int32_t i = 0; i < doc.namedStyles.count(); ++i)
        if (doc.namedStyles[i].name == storedName(name)) return i + 1;
    return 0;
}

std::int32_t rtFindNamedStyle(RtDocument& doc) {
    const RtRangeStyle text = rtGetStyleInfo(doc);
    // The text decides only when the whole selection shares one nonzero style. Mixed or unnamed
    // text leaves it to the paragraphs, which must agree too.
    if (text.mask.has(RtStyleField::NamedStyle) && text.value.namedStyle != 0) return text.value.namedStyle;
    const RtRangeParInfo paragraphs = rtGetParInfo(doc);
    return paragraphs.mask.has(RtParField::NamedStyle) ? paragraphs.value.namedStyle : 0;
}

std::optional<RtNamedStyle> rtGetNamedStyle(RtDocument& doc, std::int32_t index) {
    const RtNamedStyle* named = namedStyleAt(doc, index);
    return named ? std::optional(*named) : std::nullopt;
}

std::int32_t rtCountNamedStyles(RtDocument& doc) {
    return doc.namedStyles.count();
}

RtNamedStyleParts rtGetNamedStyleParts(RtDocument& doc, std::int32_t index) {
    const RtNamedStyle* named = namedStyleAt(doc, index);
    // A named style without a text sheet gets the default font, an unknown index the document's
    // first font.
    RtNamedStyleParts parts{doc.globals.defaultStyle, named ? doc.globals.defaultFont : doc.fonts[0],
                            doc.globals.defaultParagraph};
    if (!named) return parts;
    if (const RtStyleInfo* sheet = rtFindStyleByID(doc, named->styleSheet)) {
        parts.style = *sheet;
        parts.font = rtGetFontRecord(doc, sheet->fontIndex);
    }
    if (const RtParInfo* sheet = rtFindParSheet(doc, named->parSheet)) parts.format = *sheet;
    return parts;
}

void rtApplyNamedStyle(RtDocument& doc, std::optional<RtRange> range, std::int32_t index, RtDrawMode drawMode) {
    const RtNamedStyle* named = namedStyleAt(doc, index);
    if (!named) return;
    // When a paragraph sheet follows, this call does not draw, so that drawing waits until both
    // changes are in place.
    rtApplyStyleSheet(doc, range, named->styleSheet, named->parSheet == 0 ? drawMode : RtDrawMode::None);
    rtApplyParSheet(doc, range, named->parSheet, drawMode);
}

void rtSetNamedStyleName(RtDocument& doc, std::int32_t index, std::u16string_view name) {
    if (RtNamedStyle* named = namedStyleAt(doc, index)) named->name = storedName(name);
}

void rtRemoveNamedStyle(RtDocument& doc, std::int32_t index) {
    if (!namedStyleAt(doc, index)) return;
    doc.namedStyles->removeAt(index - 1);
    if (doc.defaultNamedStyle >= index) --doc.defaultNamedStyle;
    // Both lists are walked in full, since a record that is no sheet may hold a named style's
    // number too.
    for (RtStyleInfo& style : doc.styles) renumberAfterRemoval(style.namedStyle, index);
    for (RtParInfo& format : doc.paragraphs) renumberAfterRemoval(format.namedStyle, index);
}

void rtRenameNamedStyle(RtDocument& doc, std::int32_t index, std::u16string_view name) {
    const RtNamedStyle* named = namedStyleAt(doc, index);
    if (!named) return;
    // The linked document goes first, because its style is found by the old name, which the last
    // line overwrites. If it has none, the lookup gives 0 and nothing is renamed there.
    if (RtDocument* linked = doc.linkedDocument.get())
        rtSetNamedStyleName(*linked, rtFindNamedStyle(*linked, named->name), name);
    rtSetNamedStyleName(doc, index, name);
}

void rtDeleteNamedStyle(RtDocument& doc, std::int32_t index) {
    // The copy keeps the name for the lookup in the linked document after the entry is gone.
    const std::optional<RtNamedStyle> named = rtGetNamedStyle(doc, index);
    if (!named) return;
    rtRemoveNamedStyle(doc, index);
    if (RtDocument* linked = doc.linkedDocument.get())
        rtRemoveNamedStyle(*linked, rtFindNamedStyle(*linked, named->name));
}

RtSheetBinding rtCopySheetToDocument(RtDocument& source, RtDocument& target, RtRunKind kind, std::int32_t number) {
    // Derived records carry the negative sheet number, so -5 asks for sheet 5. The sign is dropped
    // in 64 bits because the lowest 32-bit value has no positive counterpart.
    number = saturate32(std::abs(std::int64_t{number}));
    const RtStyleInfo* style = kind == RtRunKind::Style ? rtFindStyleByID(source, number) : nullptr;
    const RtParInfo* format = kind == RtRunKind::Paragraph ? rtFindParSheet(source, number) : nullptr;
    if (!style && !format) return {};

    const std::int32_t owner = style ? style->namedStyle : format->namedStyle;
    // Without a valid owner there is no name to match, so the sheet is matched by content.
    if (!namedStyleAt(source, owner))
        return {style ? copyNamelessSheet(source, target, *style) : copyNamelessSheet(target, *format), 0};

    const std::int32_t index = copyNamedStyle(source, target, owner);
    const RtNamedStyle& named = target.namedStyles[index - 1];
    return {kind == RtRunKind::Style ? named.styleSheet : named.parSheet, index};
}

RtHtmlStyles rtMakeHTMLStyles(RtDocument& doc, std::u16string_view fontName, RtHtmlStyles known) {
    std::optional<RtParInfo> format;
    std::optional<HtmlFonts> fonts;
    for (const HtmlStyle& html : kHtmlStyles) {
        // Refers into the result, so the entry is filled in place. Looking up the name before
        // defining lets a second call reuse what the first one made.
        std::int32_t& index = known[static_cast<std::size_t>(html.kind)];
        if (index == 0) index = rtFindNamedStyle(doc, html.name);
        if (index != 0) continue;
        // Done once, at the first missing style. The table rule makes a selected row read as a
        // plain paragraph, so no style takes over its columns.
        if (!format) {
            format = rtGetParInfo(doc, std::nullopt, RtTableRule::KeepColumns).value;
            fonts = HtmlFonts{.text = fontName.empty() ? doc.globals.defaultFont
                                                       : RtFontInfo{.name = std::u16string(fontName)}};
            // Each style adds a sheet to each list: room for all of them at once.
            doc.styles->reserve(doc.styles.size() + std::size(kHtmlStyles));
            doc.paragraphs->reserve(doc.paragraphs.size() + std::size(kHtmlStyles));
            doc.namedStyles->reserve(doc.namedStyles.size() + std::size(kHtmlStyles));
        }
        index = defineHtmlStyle(doc, html, *fonts, *format);
    }
    return known;
}

} // namespace quillet
