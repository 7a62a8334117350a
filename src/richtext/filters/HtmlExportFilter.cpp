/*
 * Writes a document as an HTML page, turning the flat runs of the base class's walk into nested
 * elements. For each run `chooseTags` only lists the character tags it wants in `wanted_`; nothing
 * is written until content arrives and `prepareContent` brings `open_` into line with that list.
 * Line ends are likewise held in `lineBreaks_` and `atParagraphStart_`, because what follows
 * decides whether they become breaks, a new block or a table row. Character tags lie inside cells,
 * rows and blocks, so they are closed before any of those is.
 */
#include "richtext/filters/HtmlExportFilter.h"

#include "platform/os/Unicode.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Colors.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

using View = std::u16string_view;

/// The points of the sizes 1 to 7.
constexpr std::array kFontSizes = {9, 10, 12, 14, 18, 24, 32};
// An index into `kFontSizes`, not a size as HTML counts them: 1 means 10 points. Sizes are written
// relative to it.
constexpr int kBodySize = 1;
constexpr std::int32_t kDefaultTabInterval = 28;
constexpr std::int32_t kDefaultRowHeight = 10;

/// By `RtHtmlKind`.
constexpr std::array<View, 15> kClassElements = {u"",     u"pre",  u"tt",  u"blockquote", u"address",
                                                 u"cite", u"code", u"dfn", u"var",        u"h1",
                                                 u"h2",   u"h3",   u"h4",  u"h5",         u"h6"};

// Also the order of nesting, as tags are opened in the order they are listed: bold goes outside
// italic when both begin together.
constexpr std::pair<RtStyleItem, View> kItemElements[] = {
    {RtStyleItem::Bold, u"b"},        {RtStyleItem::Italic, u"i"},        {RtStyleItem::Underline, u"u"},
    {RtStyleItem::Subscript, u"sub"}, {RtStyleItem::Superscript, u"sup"}, {RtStyleItem::Strikeout, u"s"},
    {RtStyleItem::Blink, u"blink"},
};

View classElementOf(const RtStyleInfo& style) {
    const auto kind = static_cast<std::size_t>(style.htmlKind);
    return kind < kClassElements.size() ? kClassElements[kind] : View{};
}

bool isClassElement(View name) {
    return std::ranges::find(kClassElements, name) != kClassElements.end();
}

// The two-letter test is meant for h1 to h6. It would also accept "hr", but that element is
// written directly and doesn't enter `open_` or `wanted_`.
bool isBlockElement(View name) {
    return name == u"pre" || name == u"blockquote" || name == u"address" || (name.size() == 2 && name[0] == u'h');
}

std::u16string decimal(std::int64_t value) {
    return fromUtf8(std::to_string(value));
}

std::u16string entityFor(char32_t character) {
    switch (character) {
    case U'&': return u"&amp;";
    case U'<': return u"&lt;";
    case U'>': return u"&gt;";
    case U'"': return u"&quot;";
    // One number per code point, in decimal: U+00E9 gives "&#233;", and a surrogate pair gives a
    // single entity.
    default: return u"&#" + decimal(character) + u";";
    }
}

std::u16string colourValue(RtColor colour) {
    std::u16string value = u"#";
    for (int shift = 20; shift >= 0; shift -= 4) value += u"0123456789ABCDEF"[colour.rgb() >> shift & 0xF];
    return value;
}

std::int32_t pointsOf(const RtStyleInfo& style) {
    // The whole points are in the upper 16 bits and the fraction is dropped, so 0x000A8000 gives
    // 10. A size of 0 counts as 12 points.
    return style.pointSize == 0 ? 12 : style.pointSize >> 16;
}

std::ptrdiff_t nearestHtmlSize(std::int32_t points) {
    const auto distance = [points](int size) { return std::abs(size - points); };
    // The first of two equally near sizes wins: 11 points is as far from 10 as from 12 and gives
    // index 1, which is 10 points.
    return std::ranges::min_element(kFontSizes, {}, distance) - kFontSizes.begin();
}

bool isFixedPitchFont(const RtFontInfo& font) {
    return font.name == u"Courier" || font.name == u"Monaco";
}

View alignmentValue(RtJustification justification) {
    switch (justification) {
    case RtJustification::Left: return u"left";
    case RtJustification::Center: return u"center";
    case RtJustification::Right: return u"right";
    // An empty answer makes `Tag::add` leave the attribute out.
    default: return {};
    }
}

View verticalAlignmentValue(RtCellAlignment alignment) {
    switch (alignment) {
    case RtCellAlignment::Baseline: return u"baseline";
    case RtCellAlignment::Bottom: return u"bottom";
    case RtCellAlignment::Center: return u"middle";
    case RtCellAlignment::Top: return u"top";
    default: return {};
    }
}

std::int32_t borderValue(const RtParInfo& row) {
    // HTML has one border width for a whole table, so the borders of the row and its cells are
    // merged bit by bit and the first side with a width decides. A width of 5 gives 3, while 2
    // stays 2.
    std::uint32_t border = row.table.tableBorder;
    for (const RtTab& cell : row.usedTabs()) border |= cell.cellBorder();
    for (const RtBorderSide side : {RtBorderSide::Top, RtBorderSide::Bottom, RtBorderSide::Left, RtBorderSide::Right})
        if (const int width = rtBorderSideByte(border, side) & RtBorderStyle::WidthMask)
            return width > 2 ? width - 2 : width;
    return 0;
}

} // namespace

std::u16string rtEscapeHtml(View text) {
    std::u16string escaped;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t character = nextCodePoint(text, position);
        // The result is pure ASCII: control characters become spaces and whatever lies above 0x7F
        // becomes a number, so "a<é" gives "a&lt;&#233;".
        if (character > 0x7F || std::u32string_view(U"&<>\"").find(character) != View::npos)
            escaped += entityFor(character);
        else
            escaped += character < U' ' ? u' ' : static_cast<char16_t>(character);
    }
    return escaped;
}

std::u16string rtDocumentTitle(const RtDocument& doc) {
    return rtUpToTerminator(rtStripMarker(rtUnitsOf(doc.format.kept->infoData.front())));
}

void rtSetDocumentTitle(RtDocument& doc, View title) {
    doc.format.kept.edit().infoData.front() = rtUnitBytes(title);
}

// Tags

/// An empty value adds nothing.
void HtmlExportFilter::Tag::add(View attribute, View value) {
    while (!value.empty() && value.back() <= u' ') value.remove_suffix(1);
    // The value is escaped here, so callers pass plain text and `attributes` can be written out as
    // it stands. A value of nothing but spaces has been trimmed to empty by now and adds nothing.
    if (!value.empty()) attributes.append(u" ").append(attribute).append(u"=\"" + rtEscapeHtml(value) + u'"');
}

void HtmlExportFilter::Tag::add(View attribute, std::int32_t value) {
    add(attribute, decimal(value));
}

void HtmlExportFilter::writeStart(const Tag& tag, View ending) {
    writeString(tagPrefix.empty() ? u"<" : u"<" + tagPrefix + u':');
    writeString(tag.name);
    writeString(tag.attributes);
    writeString(ending);
}

void HtmlExportFilter::writeEnd(View name, View ending) {
    writeString(tagPrefix.empty() ? u"</" : u"</" + tagPrefix + u':');
    writeString(name);
    writeString(ending);
}

// The page

void HtmlExportFilter::beginExport() {
    const std::u16string title = rtDocumentTitle(document());
    writeStart({u"html"}, u">\r");
    writeStart({u"head"}, u">\r");
    writeStart({u"title"});
    writeString(title.empty() ? u"Untitled" : rtEscapeHtml(title));
    writeEnd(u"title", u">\r");
    writeEnd(u"head", u">\r");
    Tag body{u"body"};
    body.add(u"bgcolor", colourValue(document().backColor));
    writeStart(body, u">\r");
}

void HtmlExportFilter::endExport() {
    // Worked out before the calls below, which empty `open_` and reset `alignment_`. The closing
    // goes from the inside out: character tags, cell and row, then table or paragraph.
    const bool inBlock = alignment_ != RtJustification::Left || (!open_.empty() && isBlockElement(open_.front().name));
    closeCharacterTags();
    if (inRow_) endRow();
    endBlock();
    writeLineBreaks(inBlock);
    writeEnd(u"body", u">\r");
    writeEnd(u"html", u">\r");
    // Comes last, since it flushes the buffer and cuts the medium to the output's length.
    RtExportFilter::endExport();
}

// Characters

bool HtmlExportFilter::writeText() {
    const View text = run().text;
    if (text.empty()) return true;
    chooseTags();
    if (run().target) {
        // Starts any paragraph or row that is due, so that the anchor lands inside it. The
        // character tags are then closed because one of them may be a link, and HTML doesn't allow
        // an anchor within another; the next content opens them again.
        prepareContent();
        Tag anchor{u"a"};
        anchor.add(u"name", run().target->text());
        closeCharacterTags();
        writeStart(anchor);
        writeEnd(u"a");
    }
    if (run().isEmbed()) {
        writeEmbedImage();
    } else if (run().style.has(RtStyleItem::FillsLine)) {
        prepareContent();
        writeStart({u"hr"}, u"/>\r");
        // A rule ends its paragraph. Within a row that must not happen, as a new paragraph there
        // would begin another row.
        atParagraphStart_ = !inRow_;
    } else {
        for (std::size_t next = 0; next < text.size();) {
            const RtOffset offset = run().range.begin + static_cast<RtOffset>(next);
            const char32_t character = nextCodePoint(text, next);
            if (character < U' ') {
                writeControlCharacter(static_cast<char16_t>(character), offset);
                continue;
            }
            // Needed for each character, as a line end earlier in the same run may have left
            // breaks or a new paragraph due. It returns at once when nothing is.
            prepareContent();
            ++column_;
            if (character > 0x7F || std::u32string_view(U"<>/&#\":").find(character) != View::npos)
                writeEntity(character, offset);
            else
                writeChar(static_cast<char16_t>(character));
        }
    }
    return true;
}

void HtmlExportFilter::writeControlCharacter(char16_t unit, RtOffset offset) {
    if (unit == kRtSubrefChar) {
        prepareContent();
        writeSpecialChar(offset);
    } else if (unit == u'\t') {
        writeTab();
    } else if (unit == u'\r' || unit == u'\n') {
        const bool preformatted = classElementOf(run().style) == u"pre";
        // A row or a preformatted line has to exist even if it is empty, so its tags are opened
        // before the line end is handled. Elsewhere an empty line just adds to the pending breaks.
        if (run().paragraph.isTable() || preformatted) prepareContent();
        column_ = 0;
        if (inRow_ && unit == u'\r') {
            endRow();
        } else if (preformatted) {
            writeChar(u'\r');
        } else {
            // Space of at least half a line after the paragraph counts as an empty line. With an
            // ascent of 9 and a descent of 3, a `spaceAfter` of 6 gives two breaks and 5 gives
            // one. The minimum of 1 keeps zero space from counting when the line height is 0.
            const bool spaced = 2 * run().paragraph.spaceAfter >= std::max(run().style.ascent + run().style.descent, 1);
            lineBreaks_ += unit == u'\r' && spaced ? 2 : 1;
        }
        atParagraphStart_ = atParagraphStart_ || unit == u'\r';
    }
}

void HtmlExportFilter::writeTab() {
    prepareContent();
    // Within a row a tab separates cells. `endCell` closes the character tags, and they open again
    // with the new cell's first content.
    if (inRow_) {
        endCell();
        return startCell();
    }
    int spaces = 1;
    if (isFixedPitchFont(run().font)) {
        // Such a font's characters are three fifths of its size wide.
        const std::int32_t width = std::max((3 * pointsOf(run().style) + 2) / 5, 1);
        const std::int32_t spacing = run().paragraph.defaultTabSpacing;
        const std::int32_t interval = spacing > 0 ? spacing : kDefaultTabInterval;
        // Enough spaces to reach the next multiple of the interval, rounded up. At 12 points a
        // character is 7 wide; with an interval of 28, column 5 stands at 35, so 21 remain and 3
        // spaces lead to 56. Exactly on a stop, the tab goes on to the next one.
        spaces = (interval - column_ * width % interval + width - 1) / width;
    }
    for (column_ += spaces; spaces > 0; --spaces) writeChar(u' ');
}

void HtmlExportFilter::writeEntity(char32_t character, RtOffset offset) {
    const RtGlobals& globals = document().globals;
    // The document's own curly quotes become straight ones, without an entity or a name record.
    if (character == globals.openSingleQuote || character == globals.closeSingleQuote) return writeChar(u'\'');
    if (character == globals.openDoubleQuote || character == globals.closeDoubleQuote) return writeChar(u'"');
    writeString(entityFor(character));
    if (character <= 0x7F) return;
    std::u16string name;
    appendCodePoint(name, character);
    addNameRecord(RtNameRecord::Character, {offset, offset + rtLength(name)}, name, true);
}

std::u16string HtmlExportFilter::convertLink(View name) const {
    // Without a '#' the page part is the whole name. A name that is only a fragment, or that has a
    // colon as a full address does, is returned unchanged; otherwise just the part before the '#'
    // is given the extension and the fragment is put back behind it.
    const std::size_t pageEnd = std::min(name.find(u'#'), name.size());
    if (pageEnd == 0 || name.find(u':') != View::npos) return std::u16string(name);
    std::u16string address(name.substr(0, pageEnd));
    rtReplaceExtension(address, u".html");
    return address.append(name.substr(pageEnd));
}

void HtmlExportFilter::writeEmbedImage() {
    RtStyleInfo style = run().style;
    const RtEmbed& embed = *style.embedRef;
    RtSharedEmbedItem item = embed.item
                                 ? *embed.item
                                 : RtSharedEmbedItem{.source = {},
                                                     .alternateText = {},
                                                     .data = embed.data,
                                                     .width = static_cast<std::int16_t>(embed.width),
                                                     .height = static_cast<std::int16_t>(embed.height),
                                                     .flags = embed.flags | static_cast<std::uint32_t>(embed.type)};
    if (item.alternateText.empty()) item.alternateText = run().text.substr(0, RtFilterItem::kLongestName);
    // The receiver gets the item and the number of the next image, and the `source` found in the
    // item afterwards decides: if it is empty, no image is written, no tag is opened and the
    // number isn't used up.
    rtSendEmbedMessage(&document(), style, RtEmbedMessage::ExportHtml, RtEmbedCall::Item{item, imageNumber_});
    if (item.source.empty()) return;

    Tag image{u"img"};
    image.add(u"src", item.source);
    image.add(u"width", embed.width);
    image.add(u"height", embed.height);
    image.add(u"alt", item.alternateText);
    prepareContent();
    writeStart(image, u"/>");
    ++imageNumber_;
}

// Styles

void HtmlExportFilter::chooseTags() {
    const RtStyleInfo& style = run().style;
    wanted_.clear();
    // Even if the list comes out the same, the next `prepareContent` has to compare it with
    // `open_`. The list runs from the outside in: class element, link, font, then the single
    // styles.
    tagsAreDue_ = true;

    // What a class element or the body gives by itself needs no element of its own.
    RtStyleInfo reference{.fontIndex = -1, .pointSize = kFontSizes[kBodySize] << 16};
    if (const View element = classElementOf(style); !element.empty()) {
        wanted_.push_back({element});
        // Only a class element brings the look of its named style with it, so only then are the
        // run's differences measured against that style.
        if (style.namedStyle != 0) reference = rtGetNamedStyleParts(document(), style.namedStyle).style;
    }
    if (run().source) {
        const std::u16string name = run().source->text();
        if (name.empty()) addNameRecord(RtNameRecord::NamelessLink, run().range, {}, false);
        wanted_.push_back({u"a"});
        wanted_.back().add(u"href", name.empty() ? u"??" : convertLink(name));
    }
    if (Tag font = fontTag(reference); !font.attributes.empty()) wanted_.push_back(std::move(font));
    for (const auto& [item, element] : kItemElements)
        if (style.has(item) && !reference.has(item) && writesStyleElement(item)) wanted_.push_back({element});
}

HtmlExportFilter::Tag HtmlExportFilter::fontTag(const RtStyleInfo& reference) {
    const RtStyleInfo& style = run().style;
    const View face = run().font.name;
    Tag font{u"font"};
    const bool isDefault = face.empty() || face.starts_with(u"Quillet") ||
                           (face.starts_with(u"Palatino") && !hasFlag(RtFilterFlag::NameEveryFont));
    if (style.fontIndex != reference.fontIndex && !isDefault) {
        font.add(u"face", face);
        addNameRecord(RtNameRecord::FontFace, run().range, face, true);
    }
    if (const std::int32_t points = pointsOf(style); points != pointsOf(reference)) {
        const std::ptrdiff_t size = nearestHtmlSize(points);
        // 18 points has index 4 and gives "+3"; 9 points has index 0 and gives "-1", whose sign
        // comes from the number itself.
        if (size != kBodySize) font.add(u"size", (size > kBodySize ? u"+" : u"") + decimal(size - kBodySize));
        // A size outside the table was rounded to its nearest neighbour, so the true one is kept
        // in a name record.
        if (std::ranges::find(kFontSizes, points) == kFontSizes.end())
            addNameRecord(RtNameRecord::PointSize, run().range, decimal(points), true);
    }
    if (style.textColor != reference.textColor) font.add(u"color", colourValue(style.textColor));
    return font;
}

void HtmlExportFilter::closeTagsFrom(std::size_t depth) {
    for (; open_.size() > depth; open_.pop_back()) writeEnd(open_.back().name);
}

void HtmlExportFilter::closeCharacterTags() {
    closeTagsFrom(0);
    // `wanted_` still holds, so the next content opens the same tags again. That is how formatting
    // carries on across cells and paragraphs.
    tagsAreDue_ = true;
}

void HtmlExportFilter::openTags() {
    for (const Tag& tag : wanted_) {
        // A tag that stayed open keeps its place even if the list has it further in: with b open
        // and font and b wanted, font opens inside b.
        if (std::ranges::find(open_, tag) != open_.end()) continue;
        writeStart(tag);
        open_.push_back(tag);
    }
    tagsAreDue_ = false;
}

// Paragraphs and tables

void HtmlExportFilter::prepareContent() {
    if (!tagsAreDue_ && !atParagraphStart_ && lineBreaks_ == 0) return;
    const auto classOf = [](const std::vector<Tag>& tags) {
        return !tags.empty() && isClassElement(tags.front().name) ? tags.front().name : View{};
    };
    const View oldClass = classOf(open_);
    const View newClass = classOf(wanted_);
    // Finds the outermost open tag that has to go; everything inside it goes too, or the elements
    // would overlap. With a, font and b open and only a and b wanted, b and font are closed and b
    // is opened anew. A change of class element closes them all, which keeps that element first in
    // `open_`.
    const auto unwanted = std::ranges::find_if(open_, [&](const Tag& tag) {
        return oldClass != newClass || std::ranges::find(wanted_, tag) == wanted_.end();
    });
    closeTagsFrom(static_cast<std::size_t>(unwanted - open_.begin()));

    // After the closing and before the opening, so that new character tags land inside the new
    // block or cell.
    if (std::exchange(atParagraphStart_, false)) startParagraph();
    writeLineBreaks(oldClass != newClass && (isBlockElement(oldClass) || isBlockElement(newClass)));
    openTags();
}

void HtmlExportFilter::writeLineBreaks(bool blockEdge) {
    // The edge of a block breaks the line by itself, so one pending break is dropped there: 2 give
    // one element, 1 gives none. The count is reset in either case.
    for (int count = std::exchange(lineBreaks_, 0) - (blockEdge ? 1 : 0); count > 0; --count)
        writeStart({u"br"}, u"/>\r");
}

void HtmlExportFilter::startParagraph() {
    const RtParInfo& paragraph = run().paragraph;
    const bool aligned = !paragraph.isTable() && (paragraph.justification == RtJustification::Center ||
                                                  paragraph.justification == RtJustification::Right);
    const RtJustification alignment = aligned ? paragraph.justification : RtJustification::Left;
    const auto tableID = paragraph.isTable() ? std::optional(paragraph.table.tableID) : std::nullopt;

    // Rows with the same table ID go on in the open table, and paragraphs of like alignment share
    // one element. Justifications other than center and right count as left and get no element.
    if (alignment != alignment_ || tableID != tableID_) {
        closeCharacterTags();
        // Has to be read before `endBlock` clears it. A row's end leaves no break pending, so the
        // breaks after a table come from later lines and are all written.
        const bool afterTable = tableID_.has_value();
        endBlock();
        writeLineBreaks(!afterTable);
        alignment_ = alignment;
        tableID_ = tableID;
        if (tableID) startTable();
        if (aligned) {
            Tag tag{u"p"};
            tag.add(u"align", alignmentValue(alignment));
            writeStart(tag, u">\r");
        }
    }
    if (!tableID) return;
    writeStart({u"tr"});
    inRow_ = true;
    cell_ = 0;
    startCell();
}

void HtmlExportFilter::endBlock() {
    // At most one of the two is open, since a table's paragraphs count as left-aligned. Both are
    // reset, so calling this with nothing open writes nothing.
    if (std::exchange(tableID_, std::nullopt)) writeEnd(u"table", u">\r");
    if (std::exchange(alignment_, RtJustification::Left) != RtJustification::Left) writeEnd(u"p", u">\r");
}

void HtmlExportFilter::startTable() {
    // The first row speaks for the whole table; the border and alignment of later rows with the
    // same ID don't reach the tag.
    const RtParInfo& row = run().paragraph;
    Tag table{u"table"};
    table.add(u"border", borderValue(row));
    if (row.justification != RtJustification::Left) table.add(u"align", alignmentValue(row.justification));
    writeStart(table, u">\r");
}

void HtmlExportFilter::startCell() {
    const RtParInfo& row = run().paragraph;
    // Each tab of the row describes one cell, in order. A cell beyond the last gets a default
    // `RtTab`.
    const RtTab cell = cell_ < row.tabCount ? row.tab(cell_++) : RtTab{};
    Tag tag{u"td"};
    if (cell.kind() != RtTabKind::None) tag.add(u"align", alignmentValue(cell.cellJustification()));
    tag.add(u"valign", verticalAlignmentValue(cell.cellAlignment()));
    if (cell.span() > 1) tag.add(u"colspan", cell.span());
    if (cell.cellFill() != 0) tag.add(u"bgcolor", colourValue(rtUnpackColor(cell.cellFill())));
    if (cell.cellWidth() != 0) tag.add(u"width", cell.cellWidth());
    tag.add(u"height", row.table.rowHeight != 0 ? row.table.rowHeight : kDefaultRowHeight);
    writeStart(tag);
}

void HtmlExportFilter::endCell() {
    closeCharacterTags();
    // Breaks still pending belong to this cell and would otherwise turn up in the next one.
    writeLineBreaks(false);
    writeEnd(u"td");
}

void HtmlExportFilter::endRow() {
    endCell();
    writeEnd(u"tr", u">\r");
    // The table stays open for a next row; `endBlock` closes it once a paragraph outside it begins
    // or the export ends.
    inRow_ = false;
}

} // namespace quillet
