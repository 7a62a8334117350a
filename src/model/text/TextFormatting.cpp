/*
 * Translates fonts, styles, colours, paragraph formats and tabs between the program's types and
 * the engine's, and applies them to the current selection of a text. Setters mostly run inside
 * `editText` and getters inside `askText`, with the small converters at the top doing the
 * translation in both directions. Tables are the special case throughout: a row keeps its columns
 * in the same entries that hold tab stops elsewhere, so alignment and tab methods first ask where
 * the caret is. The methods that restyle a whole text select all of it through `AllSelected` and
 * then call the same setters.
 */
#include "embed/EmbedTree.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextDocuments.h"
#include "platform/os/Fixed.h"
#include "richtext/control/messages/Display.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Paragraphs.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/document/Document.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/lines/Tabs.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/Tables.h"

#include <bit>

namespace quillet {
namespace {

// The low byte of a tab word is the kind; the bits above it are cell bits, which have to survive a
// change of kind.
constexpr std::uint32_t kTabKindBits = 0xFF;

/// The program and the engine mean each other's bit by strikeout and double underline. Works in both directions.
std::uint32_t exchangeStyleBits(std::uint32_t bits) {
    constexpr std::uint32_t kBoth = TextStyle::Strikeout | TextStyle::DoubleUnderline;
    bits &= ~kRtForceStyleBits;
    // With exactly one of the two bits set, the XOR clears it and sets the other. With both or
    // neither set there is nothing to exchange. The force bits are dropped above, so a caller that
    // wants them must add them afterwards, as `setTextStyle` does.
    return std::has_single_bit(bits & kBoth) ? bits ^ kBoth : bits;
}

// A code without a colour of its own takes the fallback: black for letters, white for backgrounds.
RtColor engineColor(ColorCode code, RtColor forTransparent) {
    return colorCodeToKitColor(code).value_or(forTransparent);
}

ColorCode namedColor(RtColor color) {
    const ColorCode code = kitColorToColorCode(color);
    // The code is converted back and compared, so a colour that is merely close to a named one is
    // reported as `Rgb` instead of being silently changed to its neighbour.
    return code > ColorCode::White && code <= ColorCode::LightGray && colorCodeToKitColor(code) == color
               ? code
               : ColorCode::Rgb;
}

// Inverse of `tabStopsOf`: the kind goes into the low byte and the cell bits go around it, so a
// stop read from the engine can be written back unchanged.
RtTab engineTab(const TabStop& tab) {
    return {(tab.cellBits & ~kTabKindBits) | static_cast<std::uint32_t>(tab.kind), tab.position, tab.leader, tab.fill};
}

std::vector<TabStop> tabStopsOf(std::span<const RtTab> tabs) {
    std::vector<TabStop> stops;
    for (const RtTab& tab : tabs) {
        stops.push_back({static_cast<TabKind>(tab.kind()), tab.tabPosition, tab.tabKind & ~kTabKindBits, tab.tabWord3,
                         tab.tabWord4});
    }
    return stops;
}

/// The lengths that both records have, in points.
struct LengthField {
    // Member pointers let one table serve both `engineFormat` and `getParagraphFormat`, so a
    // further length added to the table is handled in both directions.
    std::optional<std::int32_t> ParagraphFormat::*own;
    std::int32_t RtParInfo::*engine;
    RtParField field;
};
constexpr LengthField kLengthFields[] = {
    {&ParagraphFormat::leftIndent, &RtParInfo::leftIndent, RtParField::LeftIndent},
    {&ParagraphFormat::rightIndent, &RtParInfo::rightIndent, RtParField::RightIndent},
    {&ParagraphFormat::firstIndent, &RtParInfo::firstIndent, RtParField::FirstIndent},
    {&ParagraphFormat::spaceBefore, &RtParInfo::spaceBefore, RtParField::SpaceBefore},
    {&ParagraphFormat::spaceAfter, &RtParInfo::spaceAfter, RtParField::SpaceAfter},
    {&ParagraphFormat::leading, &RtParInfo::leading, RtParField::Leading},
};

// Builds the values together with a mask of the fields that `format` really sets. An absent field
// is stored as zero with its mask bit off, which tells the engine to leave that field alone,
// whereas a field explicitly set to zero has its bit on.
RtRangeParInfo engineFormat(const ParagraphFormat& format) {
    RtRangeParInfo result;
    auto& [value, mask, begin] = result;
    for (const LengthField& length : kLengthFields) {
        value.*length.engine = (format.*length.own).value_or(0);
        mask.set(length.field, (format.*length.own).has_value());
    }
    // Percent becomes a fixed-point factor: 150 gives one and a half times `kFixedOne`. The
    // product is formed in 64 bits before dividing, so it neither overflows nor loses the fraction
    // early, and the result is then clamped to 32 bits.
    value.lineSpacing = saturate32(std::int64_t{format.lineSpacing.value_or(0)} * kFixedOne / 100);
    mask.set(RtParField::LineSpacing, format.lineSpacing.has_value());
    value.justification = static_cast<RtJustification>(format.justification.value_or(Justification::Left));
    mask.set(RtParField::Justification, format.justification.has_value());
    if (format.tabs) {
        for (const TabStop& tab : *format.tabs) {
            // A stop at position zero ends the list, and stops beyond `kRtMaxTabs` are dropped. An
            // empty list still sets the mask below, which means removing all tabs, unlike a list
            // that is absent.
            if (tab.position == 0 || value.tabCount == kRtMaxTabs) break;
            value.tab(value.tabCount++) = engineTab(tab);
        }
        mask.setTabs();
    }
    return result;
}

/// The column of the table in which the caret stands; nothing outside tables and for a selected range.
std::optional<int> columnAtCaret(RtDocument& doc) {
    const std::int32_t column = doc.selectCount == 0 ? rtGetTableColumn(doc, kRtSelection) : -1;
    // The upper bound matters because callers use the result directly as an index into the row's
    // tab entries.
    return column >= 0 && column < kRtMaxTabs ? std::optional{column} : std::nullopt;
}

/// Selects all of a text while it lives. Afterwards the caret is at the start, and a text that was unloaded is so
/// again.
class AllSelected {
public:
    // `wasUnloaded_` is declared before `doc_` and so is read before the document is opened; in
    // the other order the text would always appear loaded. An empty text is opened but gets no
    // selection.
    explicit AllSelected(MFormattedText& text) : text_(text), wasUnloaded_(text.isUnloaded()), doc_(&text) {
        if (doc_ && text.getTextLength() > 0) rtSelectAll(*doc_);
    }
    ~AllSelected() {
        if (doc_ && doc_->selectCount > 0) rtSetSelection(*doc_, 0, 0);
        // The access is given up before the document is closed, since a member would otherwise be
        // destroyed only after this body has run.
        doc_ = {};
        if (wasUnloaded_) text_.closeDocument();
    }
    AllSelected(const AllSelected&) = delete;
    AllSelected& operator=(const AllSelected&) = delete;

    explicit operator bool() const { return static_cast<bool>(doc_); }

private:
    MFormattedText& text_;
    bool wasUnloaded_;
    FormattedTextAccess doc_;
};

// Passes on only what the font specifies: size zero, the default colour code and `Unchanged` each
// leave the text's own value in place. The name is set in every case.
void applyFont(MFormattedText& text, const MFont& font) {
    text.setFontName(font.getFontName());
    if (font.getSize() != 0) text.setFontSize(font.getSize());
    if (font.getColor() != ColorCode{}) text.setTextColor(font.getColor());
    if (font.getStyle() == TextStyle::Unchanged) return;
    text.setTextStyle(font.getStyle(), false, true);
    // A style word with its top bit set names the items to be switched off.
    if (font.getStyle() & kRtForceStyleBits) text.setTextStyle(font.getStyle());
}

} // namespace

void MFormattedText::setFontName(const MString& name, bool redraw) {
    editText(*this, [&](RtDocument& doc) { rtmsg::setFontName(doc, name, redraw); });
}

MString MFormattedText::getFontName() {
    return askText(*this, [](RtDocument& doc) { return MString{rtmsg::fontName(doc).value}; });
}

bool MFormattedText::hasUniformFont() {
    return askText(*this, [](RtDocument& doc) { return rtmsg::fontName(doc).uniform; });
}

void MFormattedText::setFontSize(int points, bool redraw) {
    prepareUndo(RtUndoVerb::Format);
    editText(*this, [&](RtDocument& doc) { rtmsg::setPointSize(doc, points, redraw); });
}

int MFormattedText::getFontSize() {
    return askText(*this, rtmsg::pointSize);
}

void MFormattedText::setTextStyle(std::uint32_t bits, bool redraw, bool force) {
    bits = exchangeStyleBits(bits);
    // The force bits are added only to a style that names something; plain stays zero, which is
    // how `resetTextStyle` clears the styles.
    if (force && bits != 0) bits |= kRtForceStyleBits;
    editText(*this, [&](RtDocument& doc) { rtmsg::setStyleBits(doc, bits, redraw); });
}

std::uint32_t MFormattedText::getTextStyle(bool onlyUniform) {
    const RtStyleBits style = askText(*this, rtmsg::styleBits);
    // With `onlyUniform`, a bit counts only if the whole selection agrees on it. The exchange
    // comes last because both masks are in the engine's meaning.
    return exchangeStyleBits(onlyUniform ? style.bits & style.uniform : style.bits);
}

void MFormattedText::resetTextStyle() {
    if (isLoaded()) setTextStyle(TextStyle::Plain);
}

void MFormattedText::setTextColor(ColorCode color, bool redraw) {
    editText(*this, [&](RtDocument& doc) { rtmsg::setTextColor(doc, engineColor(color, gfx::kBlack), redraw); });
}

ColorCode MFormattedText::getTextColor() {
    return namedColor(askText(*this, rtmsg::textColor));
}

void MFormattedText::setTextBackColor(ColorCode color, bool redraw) {
    editText(*this, [&](RtDocument& doc) { rtmsg::setBackColor(doc, engineColor(color, gfx::kWhite), redraw); });
}

// With `markAsChanged` false the colour is only for display and the text does not become dirty.
void MFormattedText::setDocumentBackColor(ColorCode color, bool redraw, bool markAsChanged) {
    const FormattedTextAccess doc{this};
    if (!doc) return;
    rtmsg::setDocumentColor(*doc, engineColor(color, gfx::kWhite), redraw);
    if (markAsChanged) markDirty();
}

ColorCode MFormattedText::getDocumentBackColor() {
    return namedColor(askText(*this, [](RtDocument& doc) { return doc.backColor; }));
}

ParagraphFormat MFormattedText::getParagraphFormat() {
    const RtParInfo info = askText(*this, [](RtDocument& doc) { return rtGetParInfo(doc).value; });
    ParagraphFormat format;
    for (const LengthField& length : kLengthFields) format.*length.own = info.*length.engine;
    // Rounded, or 120 percent would come back as 119.
    format.lineSpacing = saturate32((std::int64_t{info.lineSpacing} * 100 + kFixedOne / 2) / kFixedOne);
    format.justification = static_cast<Justification>(info.justification);
    format.tabs = tabStopsOf(info.usedTabs());
    return format;
}

// Only the fields present in `format` change. With the caret in a table cell the rule lets the
// format replace the row's columns; for a selection, or outside tables, columns are kept, so tab
// stops meant for ordinary paragraphs cannot destroy a table's layout.
void MFormattedText::setParagraphFormat(const ParagraphFormat& format, bool redraw) {
    prepareUndo(RtUndoVerb::Format);
    editText(*this, [&](RtDocument& doc) {
        const RtRangeParInfo change = engineFormat(format);
        // A row's tab entries are its columns, which only a format for that one table may replace.
        const RtTableRule rule = columnAtCaret(doc) ? RtTableRule::None : RtTableRule::KeepColumns;
        rtSetTableParInfo(doc, std::nullopt, change.value, change.mask, rule, rtAttachControl(doc).drawMode(redraw));
        rtmsg::textChanged(doc, redraw);
    });
}

void MFormattedText::setJustification(Justification justification) {
    const FormattedTextAccess doc{this};
    if (!doc) return;
    // `getJustification` lets an object's own alignment win over the paragraph's, so it is set
    // back to left first; otherwise an old centred setting would hide the new one.
    setEmbedJustification(*doc, EmbedJustification::Left);

    if (const auto column = columnAtCaret(*doc)) {
        // A cell has no full justification, so the fourth entry falls back to left. The modulo
        // keeps the index within the four entries.
        constexpr TabKind kKinds[] = {TabKind::Left, TabKind::Center, TabKind::Right, TabKind::Left};
        const TabKind kind = kKinds[static_cast<std::size_t>(justification) % std::size(kKinds)];
        prepareUndo(RtUndoVerb::Format);
        rtApplyParInfo(*doc, std::nullopt, [&](RtParInfo& row) {
            std::uint32_t& word = row.tab(*column).tabKind;
            // Only the kind byte of this one column is replaced, so its cell bits and the other
            // columns of the row stay as they are.
            word = (word & ~kTabKindBits) | static_cast<std::uint32_t>(kind);
        });
        rtmsg::textChanged(*doc);
    } else {
        setParagraphFormat({.justification = justification});
    }
    relayoutCurrentLevel(*doc);
    markDirty();
}

Justification MFormattedText::getJustification() {
    return askText(*this, [](RtDocument& doc) {
        // An object without an alignment counts as left, and left means that the paragraph or the
        // table column decides.
        const EmbedJustification ofObject = getEmbedJustification(doc).value_or(EmbedJustification::Left);
        if (ofObject != EmbedJustification::Left) return static_cast<Justification>(ofObject);

        const RtParInfo info = rtGetParInfo(doc).value;
        const auto column = columnAtCaret(doc);
        if (!column) return static_cast<Justification>(info.justification);
        const RtTabKind kind = info.tab(*column).kind();
        if (kind == RtTabKind::Right) return Justification::Right;
        return kind == RtTabKind::Center ? Justification::Center : Justification::Left;
    });
}

void MFormattedText::setTabStop(const TabStop& tab) {
    if (tab.position == 0) return;
    editText(*this, [&](RtDocument& doc) {
        // Inside a table the stop is not set, because a new tab entry would be taken for a column.
        if (!rtIsInTable(doc, rtGetSelection(doc).begin)) rtmsg::setTab(doc, engineTab(tab));
        relayoutCurrentLevel(doc);
    });
}

std::vector<TabStop> MFormattedText::getTabStops() {
    return askText(*this, [](RtDocument& doc) {
        if (!rtIsInTable(doc, rtGetSelection(doc).begin)) return tabStopsOf(rtGetTabs(doc, std::nullopt).tabs);
        RtParInfo row = rtGetParInfo(doc).value;
        std::int32_t edge = 0;
        // Columns are stored as widths but reported as right edges, so the widths are summed: 100,
        // 50 and 80 become 100, 150 and 230. `row` is a local copy, so the document is not
        // touched.
        for (RtTab& column : row.usedTabs()) column.tabPosition = edge += column.cellWidth();
        return tabStopsOf(row.usedTabs());
    });
}

void MFormattedText::applyTextStyle(const MFont& font) {
    if (const AllSelected all{*this}) applyFont(*this, font);
}

void MFormattedText::applyTextAndParagraphStyle(const MFont& font, const ParagraphFormat& format) {
    if (const AllSelected all{*this}) {
        applyFont(*this, font);
        setParagraphFormat(format);
    }
}

// Treats each bit of `faces` by itself: those also in `on` are switched on, the others off, and
// bits outside `faces` are left alone. With `faces` 5 and `on` 1, bit 1 is set, bit 2 is skipped
// and bit 4 is cleared.
void MFormattedText::applyFaces(std::uint32_t faces, std::uint32_t on) {
    const AllSelected all{*this};
    if (!all) return;
    // Shifting out of the top bit gives zero, and the test for it ends the loop when `faces` uses
    // the highest bit.
    for (std::uint32_t face = 1; face != 0 && face <= faces; face <<= 1) {
        if ((faces & face) == 0) continue;
        setTextStyle(face, false, true);
        // The whole text has it now, which is when the same bit switches it off.
        if ((on & face) == 0) setTextStyle(face);
    }
}

// A style with a colour, a size or any paragraph setting counts as different without a look at the
// text. Only font name and faces are really compared, so true means that applying the style may
// change something.
bool MFormattedText::differsFromStyle(const MFont& font, const ParagraphFormat& format) {
    const AllSelected all{*this};
    if (!all) return false;
    if (font.getColor() != ColorCode{} || font.getSize() != 0 || format != ParagraphFormat{}) return true;
    if (!hasUniformFont() || getFontName() != font.getFontName()) return true;
    if (font.getStyle() == TextStyle::Unchanged) return false;
    constexpr std::uint32_t kFaceBits = 0xFF;
    // Uniformity is checked first, because in a mixed selection the reported bits do not describe
    // every character.
    return (askText(*this, rtmsg::styleBits).uniform & kFaceBits) != kFaceBits || getTextStyle() != font.getStyle();
}

} // namespace quillet
