/*
 * Writes a document as RTF. The header puts out its tables first, since text refers to fonts,
 * colours and named styles by number; then `writeText` notes which formats of a run are due, and
 * `prepareContent` writes them just before the next character. `writtenStyle_` holds what a reader
 * has in effect, so that `writeStyle` can write differences, and it must be forgotten where a
 * group or a named style changes that. `delimiterPending_` defers the space after a control word
 * until text needs it. With `outerStyle_` set, the output is a fragment inside another export,
 * without header or paragraph formats.
 */
#include "richtext/filters/RtfExportFilter.h"

#include "platform/os/Unicode.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/drawing/Colors.h"
#include "richtext/editing/Batch.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr std::size_t kLineLength = 128;
constexpr std::int32_t kTwipsPerPoint = 20;
// The line height that goes with a `lineSpacing` of 1.0.
constexpr std::int32_t kSingleLine = 14;
constexpr std::int32_t kUnsizedColumn = 72;
constexpr std::int32_t kLeastCellInset = 2;
constexpr std::int32_t kAnisotropicMapping = 8;
constexpr std::int32_t kPaddingInTwips = 3;

constexpr std::u16string_view kFontFamilies[] = {
    u"Avant Garde[fswiss]", u"Bookman[froman]",        u"Chicago[fswiss]",      u"Courier[fmodern]",
    u"Geneva[fswiss]",      u"Helvetica[fswiss]",      u"Monaco[fmodern]",      u"N Helvetic*[fswiss]",
    u"New York[froman]",    u"Old Eng*[fdecorative]",  u"Palatino[froman]",     u"Symbol[ftech]",
    u"Times[froman]",       u"Zapf Chancery[fscript]", u"Zapf Dingbats[ftech]",
};

struct ItemWord {
    RtStyleItem item;
    std::string_view word;
};
// Each word turns its item on, and off again with the number 0.
constexpr ItemWord kSwitches[] = {
    {RtStyleItem::Bold, "b"},       {RtStyleItem::AllCaps, "caps"},    {RtStyleItem::Italic, "i"},
    {RtStyleItem::Outline, "outl"}, {RtStyleItem::SmallCaps, "scaps"}, {RtStyleItem::Strikeout, "strike"},
    {RtStyleItem::Shadow, "shad"},  {RtStyleItem::Hidden, "v"},
};
constexpr ItemWord kUnderlines[] = {
    {RtStyleItem::Underline, "ul"},
    {RtStyleItem::WordUnderline, "ulw"},
    {RtStyleItem::DoubleUnderline, "uldb"},
    {RtStyleItem::DottedUnderline, "uld"},
};

/// In the order of `RtTableInfo::borderColors`.
struct SideWords {
    RtBorderSide side;
    std::string_view ofParagraph;
    std::string_view ofCell;
};
constexpr std::array kSides = {
    SideWords{RtBorderSide::Left, "brdrl", "clbrdrl"},
    SideWords{RtBorderSide::Top, "brdrt", "clbrdrt"},
    SideWords{RtBorderSide::Right, "brdrr", "clbrdrr"},
    SideWords{RtBorderSide::Bottom, "brdrb", "clbrdrb"},
};

std::string fontFamilyFor(const RtFontInfo& font) {
    for (const std::u16string_view pattern : kFontFamilies)
        if (const auto family = rtMatchFontPattern(font.name, pattern)) return toUtf8(*family);
    return "fnil";
}

std::string_view alignmentWord(RtJustification justification) {
    switch (justification) {
    case RtJustification::Center: return "qc";
    case RtJustification::Right:
    case RtJustification::ForceRight: return "qr";
    case RtJustification::Full: return "qj";
    default: return "ql";
    }
}

std::string_view verticalAlignmentWord(RtCellAlignment alignment) {
    switch (alignment) {
    case RtCellAlignment::Center: return "clvertalc";
    // RTF has no word for a baseline in a cell, so the bottom stands in.
    case RtCellAlignment::Baseline:
    case RtCellAlignment::Bottom: return "clvertalb";
    default: return "clvertalt";
    }
}

/// How far the text is raised; negative when it is lowered.
std::int32_t shiftOf(const RtStyleInfo& style) {
    // In device units. With a superscript of 33 in percent, ascent 12 and descent 3, the shift is
    // 33 * 15 / 100 = 4.
    const std::int32_t shift = style.item(RtStyleItem::Superscript) - style.item(RtStyleItem::Subscript);
    return style.shiftInPercent != 0 ? shift * (style.ascent + style.descent) / 100 : shift;
}

} // namespace

// The header

void RtfExportFilter::beginExport() {
    if (outerStyle_) return;
    if (document().version < kOldestVersion) rtFailure(kDocumentTooOld);
    writeHeader();
}

// To be called before the export starts. The colours are taken over because their numbers refer to
// the table that the outer export wrote, and its raise is kept so that shifts add to it.
void RtfExportFilter::makeFragmentOf(const RtfExportFilter& outer) {
    platform = outer.platform;
    colours_ = outer.colours_;
    // The outer export may not have written a style yet; then its run tells it.
    outerStyle_ = outer.writtenStyle_.value_or(outer.run().style);
    baselineRaise_ = outer.baselineRaise_;
}

void RtfExportFilter::writeHeader() {
    openGroup();
    writeControlWord("rtf", 1);
    writeControlWord(platform == RtPlatform::Macintosh ? "mac" : "ansi");
    writeControlWord("deff", std::max<std::int32_t>(run().style.fontIndex, 0));
    writeDelimiter();
    writeControlWord("uc", 1);
    writeDelimiter();
    writeFontTable();
    // Before the style sheet, whose entries look up their colour numbers.
    writeColourTable();
    writeStyleSheet();
    const RtRect& margins = document().format.pageMargins;
    writeLength("margl", margins.left);
    writeLength("margr", margins.right);
    writeLength("margt", margins.top);
    writeLength("margb", margins.bottom);
}

void RtfExportFilter::writeFontTable() {
    constexpr std::int32_t kMacCharset = 77;
    openGroup();
    writeControlWord("fonttbl");
    // The number is the position in `fonts`, which a style names by `fontIndex`, so no entry may
    // be left out.
    for (std::int32_t number = 0; const RtFontInfo& font : *document().fonts) {
        openGroup();
        writeControlWord("f", number++);
        writeControlWord(fontFamilyFor(font));
        writeControlWord("fcharset", platform == RtPlatform::Macintosh ? kMacCharset : 0);
        writeName(font.name);
        closeGroup();
    }
    closeGroup();
}

void RtfExportFilter::writeColourTable() {
    const auto addColour = [this](RtColor colour) {
        // The position in `colours_` is the colour's number in the file, so adding and writing go
        // together and a duplicate does neither.
        if (std::ranges::find(colours_, colour) != colours_.end()) return;
        colours_.push_back(colour);
        writeControlWord("red", colour.red);
        writeControlWord("green", colour.green);
        writeControlWord("blue", colour.blue);
        writeChar(u';');
    };
    openGroup();
    writeControlWord("colortbl");
    // Word processors read colour 0 as "automatic", which suits black alone.
    addColour(gfx::kBlack);
    for (const RtStyleInfo& style : *document().styles)
        if (!style.isFree()) addColour(style.textColor);
    for (const RtParInfo& paragraph : *document().paragraphs) {
        if (paragraph.isFree() || (!paragraph.isTable() && paragraph.table.tableBorder == 0)) continue;
        addColour(rtUnpackColor(paragraph.table.defaultFill));
        for (const std::uint32_t border : paragraph.table.borderColors) addColour(rtUnpackColor(border));
        if (paragraph.isTable())
            for (const RtTab& cell : paragraph.usedTabs()) addColour(rtUnpackColor(cell.cellFill()));
    }
    closeGroup();
}

// A colour that the table lacks falls back to 0, the automatic one.
std::int32_t RtfExportFilter::colourNumber(RtColor colour) const {
    const auto found = std::ranges::find(colours_, colour);
    return found == colours_.end() ? 0 : static_cast<std::int32_t>(found - colours_.begin());
}

void RtfExportFilter::writeStyleSheet() {
    RtDocument& doc = document();
    const auto writeEntry = [this](std::int32_t number, const RtStyleInfo& style, const RtParInfo& paragraph,
                                   std::u16string_view name) {
        openGroup();
        writeControlWord("s", number);
        writeStyle(style, nullptr);
        writeParagraph(paragraph);
        writeName(name);
        closeGroup();
    };
    const auto writeNamed = [&](std::int32_t index, std::int32_t number) {
        const RtNamedStyleParts parts = rtGetNamedStyleParts(doc, index);
        writeEntry(number, parts.style, parts.format, rtGetNamedStyle(doc, index)->name);
    };
    openGroup();
    writeControlWord("stylesheet");
    // The default style takes number 0, and `prepareContent` maps it in the same way; the loop
    // below then leaves it out.
    if (rtGetNamedStyle(doc, doc.defaultNamedStyle))
        writeNamed(doc.defaultNamedStyle, 0);
    else
        writeEntry(0, doc.globals.defaultStyle, {}, u"Normal Text");
    for (std::int32_t index = 1; index <= rtCountNamedStyles(doc); ++index)
        if (index != doc.defaultNamedStyle) writeNamed(index, index);
    closeGroup();
}

void RtfExportFilter::writeName(std::u16string_view name) {
    const CodePage page = platform == RtPlatform::Macintosh ? CodePage::MacRoman : CodePage::Windows1252;
    writeDelimiter();
    for (const char16_t unit : name) {
        // A semicolon ends the entry, so "A;B" goes out as "A_B;".
        if (unit < u' ' || unit == u';')
            writeEncoded(u'_', 0);
        else if (encodeUnit(page, unit))
            writeEncoded(unit, 0);
        else
            RtfExportFilter::writeUnicodeChar(unit, 0); // a name is never a picture, whatever a writer makes of text
    }
    writeChar(u';');
}

// Text

bool RtfExportFilter::writeText() {
    // Added to what is due already, since a run without characters writes nothing and its change
    // must reach the next one.
    styleIsDue_ = styleIsDue_ || run().styleChanged;
    paragraphIsDue_ = paragraphIsDue_ || run().paragraphChanged;
    if (run().isEmbed()) {
        prepareContent();
        writeObject(*run().style.embedRef);
        return true;
    }
    RtOffset offset = run().range.begin;
    for (const char16_t unit : run().text) {
        // Repeated for each character, because a row may end inside the run, and the next
        // character must then begin a new row and write its style again.
        prepareContent();
        writeCharacter(unit, offset++);
    }
    return true;
}

void RtfExportFilter::prepareContent() {
    if (!outerStyle_ && !inRow_) {
        if (std::exchange(paragraphIsDue_, false)) {
            writeControlWord("pard");
            if (!run().paragraph.isTable()) writeParagraph(run().paragraph);
        }
        // Outside the test above: the second row of a table needs its definition even when the
        // paragraph format has not changed.
        if (run().paragraph.isTable()) beginRow();
    }
    if (!std::exchange(styleIsDue_, false) && writtenStyle_) return;

    RtStyleInfo style = run().style;
    // Text of a fragment without a shift of its own takes that of the outer style. It is stored as
    // a device distance, so the percent setting goes; an outer shift of -3 gives superscript -3,
    // which `shiftOf` reads as lowered.
    if (outerStyle_ && shiftOf(style) == 0) {
        style.shiftInPercent = 0;
        style.item(RtStyleItem::Superscript) = static_cast<std::int16_t>(shiftOf(*outerStyle_));
        style.item(RtStyleItem::Subscript) = 0;
    }
    // Without a written style, number 0 is taken to be in force. After a change the style is
    // written in full, whatever the named style already sets.
    if (!outerStyle_ && style.namedStyle != (writtenStyle_ ? writtenStyle_->namedStyle : 0)) {
        writeControlWord("s", style.namedStyle == document().defaultNamedStyle ? 0 : style.namedStyle);
        forgetStyle();
    }
    writeStyle(style, writtenStyle_ ? &*writtenStyle_ : nullptr);
    writtenStyle_ = std::move(style);
}

void RtfExportFilter::writeCharacter(char16_t unit, RtOffset offset) {
    if (unit < u' ') return writeControlCharacter(unit, offset);
    // Otherwise a letter or digit would be read as part of the control word before it.
    writeDelimiter();
    writeEncoded(unit, offset);
}

void RtfExportFilter::writeEncoded(char16_t unit, RtOffset offset) {
    if (unit == u'\\' || unit == u'{' || unit == u'}') writeChar(u'\\');
    if (unit < 0x80) return writeChar(unit);
    // In Windows-1252 "é" has the code E9 and goes out as that byte in hex; MacRoman has 8E for
    // it.
    const auto code = encodeUnit(platform == RtPlatform::Macintosh ? CodePage::MacRoman : CodePage::Windows1252, unit);
    if (!code) return writeUnicodeChar(unit, offset);
    writeString(u"\\'");
    writeHexByte(*code);
}

void RtfExportFilter::writeUnicodeChar(char16_t unit, RtOffset) {
    writeControlWord("u", static_cast<std::int16_t>(unit)); // a signed 16-bit number, as readers expect
    writeDelimiter();
    writeChar(u'_');
}

void RtfExportFilter::writeControlCharacter(char16_t unit, RtOffset offset) {
    const RtGlobals& globals = document().globals;
    if (unit == kRtSubrefChar) {
        writeDelimiter();
        writeSpecialChar(offset);
    } else if (unit == globals.tabChar) {
        writeControlWord(inRow_ ? "cell" : "tab");
        writeDelimiter();
        if (inRow_) beginCell();
    } else if (unit == globals.paragraphEndChar && inRow_) {
        endRow();
    } else if (unit == globals.paragraphEndChar || unit == globals.lineBreakChar) {
        // A line break inside a cell becomes "\par", since a paragraph end there has already been
        // taken as the end of the row.
        const bool endsParagraph = inRow_ || unit == globals.paragraphEndChar;
        writeControlWord(endsParagraph ? "par" : "line");
        writeDelimiter();
        checkLineLength(endsParagraph);
    } else if (unit == globals.pageBreakChar) {
        writeControlWord("page");
    }
}

void RtfExportFilter::endExport() {
    if (outerStyle_) {
        // Text of the outer export may follow, and must not run into the last control word.
        writeDelimiter();
    } else {
        // No run asked for formats, so the empty paragraph gets them here.
        if (exportRange().empty()) prepareContent();
        // A range may stop in the middle of a row, which must still close its cell and its group.
        if (inRow_) endRow();
        writeControlWord("par");
        closeGroup();
    }
    RtExportFilter::endExport();
}

// Formats

/// Without a `previous` style, nothing is taken for granted.
void RtfExportFilter::writeStyle(const RtStyleInfo& style, const RtStyleInfo* previous) {
    const auto isPlain = [](const RtStyleInfo& candidate) { return candidate.styleItems == RtStyleInfo{}.styleItems; };
    // When the new style has the default items but the last one had others, "\plain" resets them
    // in one word; font, size and colour then have to be written again.
    const bool afresh = !previous || (isPlain(style) && !isPlain(*previous));
    if (afresh) writeControlWord("plain");
    const RtStyleInfo plain;
    const RtStyleInfo& before = afresh ? plain : *previous;

    writeStyleItems(style, before);
    if (baselineRaise_ != 0) writeShift(style, afresh ? nullptr : &before);
    if (afresh || style.fontIndex != before.fontIndex)
        writeControlWord("f", std::max<std::int32_t>(style.fontIndex, 0));
    // "\fs" counts half points and `pointSize` is 16.16 fixed: 9 points give 18. A size of 0 goes
    // out as 24, which is 12 points.
    if (afresh || style.pointSize != before.pointSize)
        writeControlWord("fs", style.pointSize == 0 ? 24 : 2 * (style.pointSize >> 16));
    if (afresh || style.textColor != before.textColor) writeControlWord("cf", colourNumber(style.textColor));
    // In quarter points: an extra of 1.0 is 65536 >> 14 = 4.
    if (style.charExtra != before.charExtra) writeControlWord("expnd", style.charExtra >> 14);
}

void RtfExportFilter::writeStyleItems(const RtStyleInfo& style, const RtStyleInfo& previous) {
    const auto differs = [&](const ItemWord& entry) { return style.has(entry.item) != previous.has(entry.item); };
    for (const ItemWord& entry : kSwitches)
        if (differs(entry)) writeControlWord(entry.word, style.has(entry.item) ? std::nullopt : std::optional(0));

    if (const std::int32_t shift = shiftOf(style); baselineRaise_ == 0 && shift != shiftOf(previous)) {
        const bool lowered = shift < 0 || (shift == 0 && shiftOf(previous) < 0);
        writeControlWord(lowered ? "dn" : "up", 2 * rtDeviceToPoints(document(), std::abs(shift)));
    }

    if (std::ranges::none_of(kUnderlines, differs)) return;
    if (std::ranges::any_of(kUnderlines, [&](const ItemWord& entry) { return previous.has(entry.item); }))
        writeControlWord("ul", 0);
    for (const ItemWord& entry : kUnderlines)
        if (style.has(entry.item)) writeControlWord(entry.word);
}

/// The raise of the baseline added to the style's own; after "\plain", without a `previous` style.
void RtfExportFilter::writeShift(const RtStyleInfo& style, const RtStyleInfo* previous) {
    const auto halfPoints = [&](const RtStyleInfo& of) {
        const std::int32_t shift = shiftOf(of);
        return baselineRaise_ + (shift < 0 ? -2 : 2) * rtDeviceToPoints(document(), std::abs(shift));
    };
    const std::int32_t raise = halfPoints(style);
    if (previous ? raise == halfPoints(*previous) : raise == 0) return;
    writeControlWord(raise < 0 ? "dn" : "up", std::abs(raise));
}

/// Writes what differs from the defaults that "\pard" restores.
void RtfExportFilter::writeParagraph(const RtParInfo& paragraph) {
    if ((paragraph.flags & RtParFlag::KeepTogether) != 0) writeControlWord("keep");
    if ((paragraph.flags & RtParFlag::BreakBefore) != 0) writeControlWord("pagebb");
    writeParagraphBorders(paragraph.table);
    if (paragraph.justification != RtJustification::Left) writeControlWord(alignmentWord(paragraph.justification));
    writeLength("li", paragraph.leftIndent);
    writeLength("ri", paragraph.rightIndent);
    writeLength("fi", paragraph.firstIndent);
    writeLength("sb", paragraph.spaceBefore);
    writeLength("sa", paragraph.spaceAfter);
    // Widened to 64 bits, as the product may not fit in 32. A spacing of 1.5 is 98304 * 14 >> 16 =
    // 21, and it wins over `leading`.
    const auto spaced = static_cast<std::int32_t>(std::int64_t{paragraph.lineSpacing} * kSingleLine >> 16);
    writeLength("sl", paragraph.lineSpacing != 0 ? spaced : paragraph.leading);

    std::vector<RtTab> tabs(paragraph.usedTabs().begin(), paragraph.usedTabs().end());
    // Put out from left to right, whatever order the paragraph keeps.
    std::ranges::sort(tabs, {}, &RtTab::tabPosition);
    for (const RtTab& tab : tabs) {
        if (tab.tabPosition == 0) continue;
        if (tab.kind() == RtTabKind::Center) writeControlWord("tqc");
        if (tab.kind() == RtTabKind::Right) writeControlWord("tqr");
        if (tab.kind() == RtTabKind::Decimal) writeControlWord("tqdec");
        if (tab.tabWord3 != 0) writeControlWord(tab.tabWord3 == u'.' ? "tldot" : "tlhyph");
        writeLength("tx", tab.tabPosition);
    }
}

void RtfExportFilter::writeParagraphBorders(const RtTableInfo& frame) {
    if (frame.tableBorder == 0) return;
    const auto sideOf = [&](const SideWords& words) { return rtBorderSideByte(frame.tableBorder, words.side); };
    // "\box" takes one style for the four sides, that of the left one; it is used when no side is
    // missing, even if they differ.
    if (std::ranges::all_of(kSides, sideOf)) {
        writeControlWord("box");
        writeBorderStyle(sideOf(kSides.front()));
    } else {
        for (const SideWords& words : kSides) {
            if (sideOf(words) == 0) continue;
            writeControlWord(words.ofParagraph);
            writeBorderStyle(sideOf(words));
        }
    }
    writeLength("brsp", frame.borderGap);
}

void RtfExportFilter::writeBorderStyle(std::uint8_t side) {
    const auto has = [side](std::uint8_t bits) { return (side & bits) != 0; };
    writeControlWord(has(RtBorderStyle::Double) ? "brdrdb" : has(RtBorderStyle::Shadowed) ? "brdrsh" : "brdrs");
    if (has(RtBorderStyle::Dotted)) writeControlWord("brdrdot");
    const int width = side & RtBorderStyle::WidthMask;
    if (width >= 2) writeControlWord("brdrth");
    // Width 1 is half a point, 10 twips; width 2 is 40 twips.
    writeControlWord("brdrw", width == 1 ? kTwipsPerPoint / 2 : width * kTwipsPerPoint);
}

// Tables

void RtfExportFilter::beginRow() {
    const RtParInfo& row = run().paragraph;
    writeControlWord("trowd");
    writeDelimiter();
    writeLength("trrh", row.table.rowHeight);
    // "\cellx" takes a right edge rather than a width, so the widths are added up: 100 and 80 give
    // 100 and 180.
    std::int32_t rightEdge = 0;
    for (int column = 0; column < std::min(row.table.columnCount, kRtMaxTabs); ++column) {
        // The first positive width counts. The last one is a positive constant, so the search
        // finds something, and the division is reached only when there are columns.
        const std::array widths = {row.tab(column).cellWidth(), row.table.defaultColumnWidth, row.columnWidthScratch,
                                   row.table.tableWidth / row.table.columnCount, kUnsizedColumn};
        rightEdge += *std::ranges::find_if(widths, [](std::int32_t width) { return width > 0; });
        writeCellDefinition(row.tab(column), rightEdge);
    }
    writeControlWord("intbl");
    writeDelimiter();
    openGroup();
    inRow_ = true;
    cell_ = 0;
    beginCell();
}

void RtfExportFilter::writeCellDefinition(const RtTab& cell, std::int32_t rightEdge) {
    const RtTableInfo& table = run().paragraph.table;
    writeControlWord(verticalAlignmentWord(cell.cellAlignment()));
    // A cell with a border of its own takes no side from the table's, but the colours still come
    // from the table.
    const std::uint32_t border = cell.cellBorder() != 0 ? cell.cellBorder() : table.tableBorder;
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        const std::uint8_t side = rtBorderSideByte(border, kSides[i].side);
        if (side == 0) continue;
        writeControlWord(kSides[i].ofCell);
        writeBorderStyle(side);
        writeControlWord("brdrcf", colourNumber(rtUnpackColor(table.borderColors[i])));
    }
    if (cell.cellFill() != 0) writeControlWord("clcbpat", colourNumber(rtUnpackColor(cell.cellFill())));
    for (const char side : {'l', 't', 'b', 'r'}) {
        writeControlWord(std::string("clpad") + side, (table.cellInset + kLeastCellInset) * kTwipsPerPoint);
        writeControlWord(std::string("clpadf") + side, kPaddingInTwips);
    }
    // Last, since "\cellx" completes the definition of the cell.
    writeLength("cellx", rightEdge);
    writeDelimiter();
}

void RtfExportFilter::beginCell() {
    // Past `kRtMaxTabs` there is no format to look up, and a cell goes without an alignment.
    if (cell_ < kRtMaxTabs) writeControlWord(alignmentWord(run().paragraph.tab(cell_++).cellJustification()));
}

void RtfExportFilter::endRow() {
    writeControlWord("cell");
    writeDelimiter();
    writeControlWord("row");
    closeGroup();
    // Takes the text that follows out of the table.
    writeControlWord("pard");
    checkLineLength(true);
    inRow_ = false;
    // Closing the group dropped the character formats set inside the row.
    forgetStyle();
}

// Objects

void RtfExportFilter::writeObject(RtEmbed& embed) {
    const auto [bytes, type] = getEmbedData(embed);
    if (bytes.empty()) return;
    const bool isPicture = type == RtEmbedType::Picture || type == RtEmbedType::Metafile;
    openGroup();
    if (type == RtEmbedType::Picture) {
        writeControlWord("pict");
        writeControlWord("macpict");
        writeControlWord("picw", embed.width);
        writeControlWord("pich", embed.height);
    } else if (type == RtEmbedType::Metafile) {
        writeControlWord("pict");
        writeControlWord("wmetafile", kAnisotropicMapping);
        writeLength("picw", embed.width);
        writeLength("pich", embed.height);
    } else {
        writeControlWord("object");
    }
    writeLength(isPicture ? "picwgoal" : "objw", embed.width);
    writeLength(isPicture ? "pichgoal" : "objh", embed.height);
    if (!isPicture) {
        openGroup();
        // Lets a reader that does not know the destination skip it.
        writeString(u"\\*");
        writeControlWord("objdata");
    }
    // The first hex digit would otherwise be taken into the last control word.
    writeDelimiter();
    for (const std::uint8_t byte : bytes) {
        writeHexByte(byte);
        checkLineLength();
    }
    if (!isPicture) closeGroup();
    // The next embed in the chain is written as the result, which a reader can show in place of
    // the object.
    if (!isPicture && embed.next) {
        openGroup();
        writeControlWord("result");
        writeObject(*embed.next);
        closeGroup();
    }
    closeGroup();
}

// Syntax

void RtfExportFilter::writeControlWord(std::string_view word, std::optional<std::int32_t> value) {
    // Before the backslash, so a line break does not split a word.
    checkLineLength();
    writeChar(u'\\');
    for (const char letter : word) writeChar(static_cast<char16_t>(letter));
    if (value) writeNumber(*value);
    // A following backslash or brace ends the word as well, so the space waits: bold and italic
    // before "x" give "\b\i x".
    delimiterPending_ = true;
}

/// In twips; nothing for a length of 0.
void RtfExportFilter::writeLength(std::string_view word, std::int32_t length) {
    if (length != 0) writeControlWord(word, rtDeviceToPoints(document(), length) * kTwipsPerPoint);
}

void RtfExportFilter::writeDelimiter() {
    // A reader swallows this space as part of the control word, so a space of the text needs it
    // too.
    if (std::exchange(delimiterPending_, false)) writeChar(u' ');
}

void RtfExportFilter::openGroup() {
    checkLineLength();
    writeChar(u'{');
    delimiterPending_ = false;
}

void RtfExportFilter::closeGroup() {
    writeChar(u'}');
    delimiterPending_ = false;
}

void RtfExportFilter::checkLineLength(bool force) {
    if (!force && unitsWritten() - lineStart_ <= kLineLength) return;
    writeString(platform == RtPlatform::Macintosh ? u"\r" : u"\r\n");
    lineStart_ = unitsWritten();
    // A line end also ends a control word, and readers otherwise skip it.
    delimiterPending_ = false;
}

} // namespace quillet
