/*
 * Reads and sets the character formatting of the selection, and turns the program's style
 * descriptions into style sheets and named styles and back. A setter fills a style and a mask of
 * what counts in it; most then go through one helper that prepares undo, applies the style and
 * reports the change. Underlining needs translation both ways: the program sees three bits, the
 * document holds one item with a value. Switching style bits reads the current ones first, to
 * decide what goes on and what goes off.
 */
#include "richtext/control/messages/Styles.h"

#include "platform/os/Fixed.h"
#include "richtext/control/Control.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/format/Records.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/TextStyles.h"

#include <algorithm>
#include <array>

namespace quillet::rtmsg {
namespace {

using Item = RtStyleItem;
using Items = RtFieldSet<RtStyleItem>;

// These two are amounts, stored in their items in place of the plain on value.
constexpr std::int16_t kSmallCapsPercent = 75;
constexpr std::int16_t kScriptShift = 3;

/// Three bits of the style word stand for the values of one item.
struct UnderlineKind {
    Item bit;
    std::int16_t value;
};
constexpr std::array<UnderlineKind, 3> kUnderlineKinds = {
    {{Item::UnderlineKind, 1}, {Item::AskDoubleUnderline, 2}, {Item::AskThirdUnderline, 4}}};
// Used to take the three bits out of a style word, since they must not be treated as items of
// their own.
constexpr std::uint32_t kUnderlineBits =
    rtItemBit(Item::UnderlineKind) | rtItemBit(Item::AskDoubleUnderline) | rtItemBit(Item::AskThirdUnderline);

// Bit i decides item i, and a clear bit writes 0, so nothing that `style` held in its items
// survives: bits 0b101 leave just items 0 and 2 on.
void setItems(RtStyleInfo& style, std::uint32_t bits) {
    for (std::size_t i = 0; i < kRtStyleItemCount; ++i) style.styleItems[i] = bits >> i & 1 ? kRtItemOn : 0;
}

// Longer names are cut to `kRtMaxNameLength`, so two that differ only after that point become the
// same font name.
RtFontInfo fontNamed(std::u16string_view name) {
    return {.name = std::u16string(name.substr(0, kRtMaxNameLength))};
}

RtStyleInfo describedStyle(const RtStyleDescription& description, RtStyleInfo style = {}) {
    setItems(style, description.styleBits);
    // Must follow `setItems`, which overwrites this item too.
    style.item(Item::RelativeSize) = description.relativeSize;
    style.pointSize = toFixed(description.pointSize);
    style.textColor = description.textColor;
    style.backColor = description.backColor;
    return style;
}

// A blank base brings along nothing but the style procedures. What the description doesn't cover,
// such as `charExtra`, comes from the base.
RtStyleInfo describedSheet(RtDocument& doc, const RtStyleDescription& description, SheetBase base) {
    const RtGlobals& globals = doc.globals;
    RtStyleInfo style = describedStyle(description, base == SheetBase::Blank ? RtStyleInfo{.procs = globals.styleProcs}
                                                                             : globals.defaultStyle);
    // A negative index from `rtAddFont` becomes font 0.
    style.fontIndex = std::max<std::int16_t>(rtAddFont(doc, fontNamed(description.fontName)), 0);
    return style;
}

// Fields that the description lacks keep the values of the `format` passed in.
RtParInfo describedParagraph(const RtParDescription& description, RtParInfo format) {
    format.leftIndent = description.leftIndent;
    format.rightIndent = description.rightIndent;
    format.firstIndent = description.firstIndent;
    format.justification = description.justification;
    // Set before `usedTabs` is asked for the space to copy into. Tabs beyond `kRtMaxTabs` are
    // dropped.
    format.tabCount = std::min<std::int32_t>(std::ssize(description.tabs), kRtMaxTabs);
    std::copy_n(description.tabs.begin(), format.tabCount, format.usedTabs().begin());
    format.spaceAfter = description.spaceAfter;
    format.spaceBefore = description.spaceBefore;
    format.leading = description.leading;
    format.flags = description.flags;
    return format;
}

void apply(RtDocument& doc, const RtStyleInfo& style, const RtStyleMask& mask, bool draw) {
    RtControl& control = rtAttachControl(doc);
    // Undo is prepared while the text still has its old style.
    rtPushControlUndo(control);
    rtSetStyleInfo(doc, std::nullopt, style, mask, control.drawMode(draw));
    textChanged(doc, draw);
}

// Swaps the underline bits for the one that stands for the item's value: 2 gives
// `AskDoubleUnderline` alone. A value outside the table, such as 0, leaves the bits as they were
// converted.
std::uint32_t withUnderlineKind(const RtStyleInfo& style) {
    std::uint32_t bits = rtStyleItemsToBits(style);
    for (const auto [bit, value] : kUnderlineKinds) {
        if (style.item(Item::UnderlineKind) == value) return (bits & ~kUnderlineBits) | rtItemBit(bit);
    }
    return bits;
}

void makePlain(RtDocument& doc, bool draw) {
    // The empty style supplies zeros for the items in the mask. No style field is in it, so size
    // and colours stay.
    apply(doc, {}, {.items = Items::fromBits(~(kUnderlineBits | rtItemBit(Item::Mark)))}, draw);
}

} // namespace

void setStyle(RtDocument& doc, const RtStyleDescription& style, bool draw) {
    RtControl& control = rtAttachControl(doc);
    // All items are in the mask, so those that the description leaves out are switched off. The
    // font travels beside the style and has its own mask.
    const RtStyleMask mask{{RtStyleField::PointSize, RtStyleField::TextColor, RtStyleField::BackColor}, Items::all()};
    rtPushControlUndo(control);
    rtSetStyleAndFont(doc, std::nullopt, describedStyle(style), mask, fontNamed(style.fontName), RtFontMask::all(),
                      control.drawMode(draw));
    textChanged(doc, draw);
}

void setFontName(RtDocument& doc, std::u16string_view name, bool draw) {
    RtControl& control = rtAttachControl(doc);
    rtPushControlUndo(control);
    rtSetFontInfo(doc, std::nullopt, fontNamed(name), RtFontMask::all(), control.drawMode(draw));
    textChanged(doc, draw);
}

RtSelectionValue<std::u16string> fontName(RtDocument& doc) {
    const RtRangeFont font = rtGetFontInfo(doc);
    return {font.value.name, font.mask.has(RtFontField::Name)};
}

// Decides item by item. If two items are asked for and the whole selection has just the first, the
// first goes off and the second on. With `kRtForceStyleBits` both go on.
void setStyleBits(RtDocument& doc, std::uint32_t bits, bool draw) {
    if (bits == 0) return makePlain(doc, draw);
    // The force bit is no item, and `RelativeSize` and `Mark` are not changed from here. If
    // nothing else was asked for, the mask ends up empty.
    const std::uint32_t named = bits & ~(kRtForceStyleBits | rtItemBit(Item::RelativeSize) | rtItemBit(Item::Mark));
    const RtStyleBits current = styleBits(doc);
    // An item counts as present only if the first character has it and the selection agrees on it;
    // in a mixed selection it goes on everywhere.
    const std::uint32_t on = bits & kRtForceStyleBits ? named : named & ~(current.bits & current.uniform);

    RtStyleInfo style;
    setItems(style, on & ~kUnderlineBits);
    if (style.has(Item::SmallCaps)) style.item(Item::SmallCaps) = kSmallCapsPercent;
    if (style.has(Item::Superscript)) style.item(Item::Superscript) = kScriptShift;
    if (style.has(Item::Subscript)) style.item(Item::Subscript) = kScriptShift;
    // When several underline bits are on, the last in the table wins: `UnderlineKind` with
    // `AskDoubleUnderline` gives 2.
    for (const auto [bit, value] : kUnderlineKinds) {
        if (on & rtItemBit(bit)) style.item(Item::UnderlineKind) = value;
    }
    // Built from `named`, not `on`: an item that is in the mask but 0 in the style is how it gets
    // switched off.
    RtStyleMask mask{.items = Items::fromBits(named & ~kUnderlineBits)};
    // Any of the three bits brings in the one real item. Asking for double over text that is all
    // single changes it to double; asking again writes 0 and removes the underline.
    mask.set(Item::UnderlineKind, (named & kUnderlineBits) != 0);
    apply(doc, style, mask, draw);
}

RtStyleBits styleBits(RtDocument& doc) {
    const RtRangeStyle style = rtGetStyleInfo(doc);
    RtStyleBits result{withUnderlineKind(style.value), style.mask.itemBits()};
    // The three bits share one item, so they are uniform together or not at all.
    rtSetFlag(result.uniform, kUnderlineBits, style.mask.has(Item::UnderlineKind));
    return result;
}

void setPointSize(RtDocument& doc, std::int32_t points, bool draw) {
    // Bypasses `apply`, which would prepare an undo that this setter leaves to its caller.
    rtSetStyleInfo(doc, std::nullopt, {.pointSize = toFixed(points)}, RtStyleMask::of(RtStyleField::PointSize),
                   rtAttachControl(doc).drawMode(draw));
    textChanged(doc, draw);
}

std::int32_t pointSize(RtDocument& doc) {
    // Rounds to whole points, so a size of 11.75 reads as 12.
    return fixedRound(rtGetStyleInfo(doc).value.pointSize);
}

void setTextColor(RtDocument& doc, RtColor color, bool draw) {
    apply(doc, {.textColor = color}, RtStyleMask::of(RtStyleField::TextColor), draw);
}

RtColor textColor(RtDocument& doc) {
    return rtGetStyleInfo(doc).value.textColor;
}

void setBackColor(RtDocument& doc, RtColor color, bool draw) {
    apply(doc, {.backColor = color}, RtStyleMask::of(RtStyleField::BackColor), draw);
}

RtColor backColor(RtDocument& doc) {
    return rtGetStyleInfo(doc).value.backColor;
}

void setShift(RtDocument& doc, std::int32_t shift, bool draw) {
    RtStyleInfo style;
    style.item(shift < 0 ? Item::Superscript : Item::Subscript) = static_cast<std::int16_t>(std::abs(shift));
    // Both items are in the mask, so the direction not chosen is cleared: -3 writes `Superscript`
    // 3 and `Subscript` 0, and a shift of 0 clears both.
    apply(doc, style, {.items = {Item::Superscript, Item::Subscript}}, draw);
}

std::int32_t shift(RtDocument& doc) {
    const RtStyleInfo style = rtGetStyleInfo(doc).value;
    // Undoes the sign split of `setShift`: `Superscript` 3 reads as -3, and text with neither item
    // reads as 0.
    return style.has(Item::Superscript) ? -style.item(Item::Superscript) : style.item(Item::Subscript);
}

void setCharExtra(RtDocument& doc, std::int32_t extra, bool draw) {
    apply(doc, {.charExtra = extra}, RtStyleMask::of(RtStyleField::CharExtra), draw);
}

std::int32_t charExtra(RtDocument& doc) {
    return rtGetStyleInfo(doc).value.charExtra;
}

void setSpacingValue(RtDocument& doc, std::int32_t value, bool draw) {
    apply(doc, {.spacingValue = value}, RtStyleMask::of(RtStyleField::SpacingValue), draw);
}

std::int32_t spacingValue(RtDocument& doc) {
    return rtGetStyleInfo(doc).value.spacingValue;
}

// The search compares only what a description can state. A sheet that differs elsewhere still
// matches and is reused, so `base` matters only when a new sheet is made.
std::int32_t defineStyleSheet(RtDocument& doc, const RtStyleDescription& style, SheetBase base) {
    const RtStyleMask described{
        {RtStyleField::FontIndex, RtStyleField::PointSize, RtStyleField::TextColor, RtStyleField::BackColor},
        Items::all()};
    // Building the sheet adds the font to the document, also when an existing sheet is then found,
    // because the comparison needs a font index.
    const RtStyleInfo sheet = describedSheet(doc, style, base);
    const std::int32_t found = rtFindStyleSheet(doc, sheet, described);
    // 0 stands for no match.
    return found != 0 ? found : rtNewStyleSheet(doc, sheet);
}

void changeStyleSheet(RtDocument& doc, std::int32_t number, const RtStyleDescription& style, SheetBase base) {
    rtChangeStyleSheet(doc, number, describedSheet(doc, style, base));
}

// Starts from the document's default style and paragraph for what the description can't express.
// The font is passed by name, so the style's `fontIndex` is not set here.
std::int32_t addNamedStyle(RtDocument& doc, const RtNamedStyleDescription& named) {
    const RtStyleInfo style = describedStyle(named.style, doc.globals.defaultStyle);
    const RtFontInfo font = fontNamed(named.style.fontName);
    const RtParInfo format = describedParagraph(named.paragraph, doc.globals.defaultParagraph);
    return rtDefineNamedStyleEverywhere(doc, named.name, &style, &font, &format);
}

std::optional<RtNamedStyleDescription> namedStyle(RtDocument& doc, std::int32_t number) {
    const std::optional<RtNamedStyle> entry = rtGetNamedStyle(doc, number);
    // Tested before the parts are asked for, so an unknown number gives no description.
    if (!entry) return std::nullopt;
    const auto [style, font, format] = rtGetNamedStyleParts(doc, number);
    const std::span<const RtTab> tabs = format.usedTabs();
    // The point size is rounded to whole points, so a fraction is lost here. The tabs are copied
    // into a vector because `tabs` only views the local `format`.
    return RtNamedStyleDescription{entry->name,
                                   {font.name, fixedRound(style.pointSize), style.item(Item::RelativeSize),
                                    rtStyleItemsToBits(style), style.textColor, style.backColor},
                                   {format.leftIndent, format.rightIndent, format.firstIndent, format.justification,
                                    std::vector(tabs.begin(), tabs.end()), format.spaceAfter, format.spaceBefore,
                                    format.leading, format.flags}};
}

} // namespace quillet::rtmsg
