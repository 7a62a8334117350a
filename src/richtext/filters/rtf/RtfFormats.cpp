// The words of RTF that format characters, paragraphs and tables.

#include "richtext/document/Document.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/Colors.h"
#include "richtext/filters/ScriptStyle.h"
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/filters/rtf/RtfWords.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/table/Columns.h"

namespace quillet {
namespace {

// Turns RTF words into character, paragraph, border and table formats. characterWord,
// paragraphWord and tableWord answer whether a word was theirs, and paragraphWord hands on what it
// does not know to tabWord and borderWord. Some words only prepare for a later one: tab kinds wait
// in nextTab_ for tx, cell properties in nextCell_ for cellx, and border_ remembers the sides that
// words of style, width and colour apply to. For tables, rowDefinition_ holds what the file
// declares and rowText_ the cells that arrive; endRow joins the two through rowFormat and closes
// the paragraph as a row.
constexpr Fixed kPlainSize = toFixed(12);
constexpr std::int32_t kBorderGap = 2;
constexpr std::int32_t kUndefinedCellWidth = 72;
constexpr std::uint32_t kAllSides = 0xFFFFFFFF;
constexpr std::uint32_t kSingleLines = rtUniformBorder(1);
constexpr RtColor kLightGrey{0xC0, 0xC0, 0xC0};

constexpr std::uint32_t kLeft = rtBorderSideMask(RtBorderSide::Left);
constexpr std::uint32_t kTop = rtBorderSideMask(RtBorderSide::Top);
constexpr std::uint32_t kRight = rtBorderSideMask(RtBorderSide::Right);
constexpr std::uint32_t kBottom = rtBorderSideMask(RtBorderSide::Bottom);
/// In the order of `RtTableInfo::borderColors`.
constexpr std::array kSides = {kLeft, kTop, kRight, kBottom};

constexpr RtfWord<RtStyleItem> kSwitches[] = {
    {u"b", RtStyleItem::Bold},       {u"caps", RtStyleItem::AllCaps},     {u"i", RtStyleItem::Italic},
    {u"outl", RtStyleItem::Outline}, {u"scaps", RtStyleItem::SmallCaps},  {u"shad", RtStyleItem::Shadow},
    {u"v", RtStyleItem::Hidden},     {u"strike", RtStyleItem::Strikeout},
};
constexpr RtfWord<RtStyleItem> kUnderlines[] = {
    {u"ul", RtStyleItem::Underline},
    {u"uld", RtStyleItem::DottedUnderline},
    {u"uldb", RtStyleItem::DoubleUnderline},
    {u"ulw", RtStyleItem::WordUnderline},
};
/// The lines that the text can have no other way of drawing: thick, dashed and wavy ones.
constexpr RtfWord<RtStyleItem> kOtherUnderlines[] = {
    {u"uldash", RtStyleItem::Underline},      {u"uldashd", RtStyleItem::Underline},
    {u"uldashdd", RtStyleItem::Underline},    {u"ulhwave", RtStyleItem::Underline},
    {u"ulldash", RtStyleItem::Underline},     {u"ulth", RtStyleItem::Underline},
    {u"ulthd", RtStyleItem::DottedUnderline}, {u"ulthdash", RtStyleItem::Underline},
    {u"ulthdashd", RtStyleItem::Underline},   {u"ulthdashdd", RtStyleItem::Underline},
    {u"ulthldash", RtStyleItem::Underline},   {u"ululdbwave", RtStyleItem::DoubleUnderline},
    {u"ulwave", RtStyleItem::Underline},
};
constexpr RtfWord<RtStyleItem> kShifts[] = {{u"up", RtStyleItem::Superscript}, {u"dn", RtStyleItem::Subscript}};
constexpr RtfWord<RtStyleItem> kScripts[] = {{u"super", RtStyleItem::Superscript}, {u"sub", RtStyleItem::Subscript}};

constexpr RtfWord<std::int32_t RtParInfo::*> kDistances[] = {
    {u"fi", &RtParInfo::firstIndent}, {u"li", &RtParInfo::leftIndent},  {u"ri", &RtParInfo::rightIndent},
    {u"sa", &RtParInfo::spaceAfter},  {u"sb", &RtParInfo::spaceBefore},
};
constexpr RtfWord<RtJustification> kAlignments[] = {
    {u"ql", RtJustification::Left},
    {u"qc", RtJustification::Center},
    {u"qr", RtJustification::Right},
    {u"qj", RtJustification::Full},
};
constexpr RtfWord<RtJustification> kRowAlignments[] = {
    {u"trql", RtJustification::Left}, {u"trqc", RtJustification::Center}, {u"trqr", RtJustification::Right}};
// Turning keepn off clears both of its flags, so an earlier keep goes with it.
constexpr RtfWord<std::uint16_t> kKeeps[] = {{u"keep", RtParFlag::KeepTogether},
                                             {u"keepn", RtParFlag::KeepTogether | RtParFlag::KeepWithNext}};
constexpr RtfWord<RtTabKind> kTabKinds[] = {
    {u"tqc", RtTabKind::Center}, {u"tqr", RtTabKind::Right}, {u"tqdec", RtTabKind::Decimal}};
constexpr RtfWord<char16_t> kLeaders[] = {{u"tldot", u'.'}, {u"tlhyph", u'-'}};

constexpr RtfWord<std::uint32_t> kParagraphSides[] = {
    {u"box", kAllSides}, {u"brdrl", kLeft}, {u"brdrt", kTop}, {u"brdrr", kRight}, {u"brdrb", kBottom}};
constexpr RtfWord<std::uint32_t> kCellSides[] = {
    {u"clbrdrl", kLeft}, {u"clbrdrt", kTop}, {u"clbrdrr", kRight}, {u"clbrdrb", kBottom}};
// Lines between cells share a side with the outer ones: trbrdrv counts as right, trbrdrh as
// bottom.
constexpr RtfWord<std::uint32_t> kRowSides[] = {{u"trbrdrl", kLeft},  {u"trbrdrt", kTop},    {u"trbrdrr", kRight},
                                                {u"trbrdrv", kRight}, {u"trbrdrb", kBottom}, {u"trbrdrh", kBottom}};
constexpr RtfWord<std::uint8_t> kLineStyles[] = {
    {u"brdrdb", RtBorderStyle::Double}, {u"brdrdot", RtBorderStyle::Dotted}, {u"brdrsh", RtBorderStyle::Shadowed}};

/// The packed grey for a shading in hundredths of a percent; 0, which is no fill, for one too faint to show.
std::uint32_t shadingFill(std::int32_t shading) {
    constexpr std::int32_t kFull = 10000;
    // The minimum comes before the product, so that a large value cannot overflow it. 2500 gives a
    // darkness of 63 and a grey of 192; 39 gives 0 and so no fill. Full shading stops at level 1.
    const std::int32_t darkness = std::min(shading, kFull) * 255 / kFull;
    if (darkness < 1) return 0;
    const auto level = static_cast<std::uint8_t>(std::max(255 - darkness, 1));
    return rtPackColor({level, level, level});
}

const RtStyleItem* underlineOf(const RtfToken& word) {
    const RtStyleItem* line = rtfMeaning(kUnderlines, word);
    return line ? line : rtfMeaning(kOtherUnderlines, word);
}

/// Quarter points, of which old files write -7 to -1 in six bits.
Fixed letterSpacing(std::int32_t quarters) {
    // 63 is read as -1, a quarter point closer, and 57 as -7. Values outside that range count as
    // they stand, so 8 gives two points.
    return toFixed(quarters >= 57 && quarters <= 63 ? quarters - 64 : quarters) / 4;
}

/// `border` with the sides of `fallback` where it has none.
std::uint32_t completed(std::uint32_t border, std::uint32_t fallback) {
    // Sides are filled one by one. A side with any bit of its own keeps it and is not mixed with
    // the fallback.
    for (const std::uint32_t side : kSides)
        if ((border & side) == 0) border |= fallback & side;
    return border;
}

// equal compares the lengths too, so the rows need the same number of columns as well as the same
// widths. Both rows come from rowFormat, which settles the widths.
bool continuesTable(const RtParInfo& row, const RtParInfo& above) {
    return row.spaceBefore == above.spaceBefore && row.spaceAfter == above.spaceAfter &&
           std::ranges::equal(row.usedTabs(), above.usedTabs(), {}, &RtTab::tabPosition, &RtTab::tabPosition);
}

} // namespace

// Characters

bool RtfImportFilter::characterWord(const RtfToken& word) {
    RtStyleInfo& style = group_.style;
    if (const RtStyleItem* item = rtfMeaning(kSwitches, word)) {
        style.item(*item) = word.isOn() ? kRtItemOn : 0;
    } else if (const RtStyleItem* line = underlineOf(word); line || word.isWord(u"ulnone")) {
        // The text has one of these lines at a time, so they are cleared first: uldb after ul
        // leaves the double line alone, and ulnone or ul0 leaves none.
        for (const auto& [name, kind] : kUnderlines) style.item(kind) = 0;
        if (line && word.isOn()) style.item(*line) = kRtItemOn;
    } else if (const RtStyleItem* direction = rtfMeaning(kShifts, word)) {
        // The word counts half points, so up6 raises the text by 3 points. A negative value
        // becomes 0, which takes the shift away.
        shift(*direction, std::max(word.value() / 2, 0));
    } else if (const RtStyleItem* script = rtfMeaning(kScripts, word); script || word.isWord(u"nosupersub")) {
        // The full size returns before another script is made; otherwise going from super straight
        // to sub would start from the size already changed for super.
        if (group_.sizeBeforeScript) style.pointSize = *std::exchange(group_.sizeBeforeScript, std::nullopt);
        shift(RtStyleItem::Superscript, 0);
        if (!script || !word.isOn()) return true;
        group_.sizeBeforeScript = style.pointSize;
        rtMakeScript(style, *script);
    } else if (word.isWord(u"f")) {
        // An unknown number leaves the font as it was, and the test keeps the index from adding an
        // entry for it.
        if (fonts_.contains(word.value())) group_.font = fonts_[word.value()];
    } else if (word.isWord(u"fs")) {
        // Half points again, with an odd half dropped: fs24 and fs25 both give 12.
        style.pointSize = toFixed(std::clamp(word.value() / 2, 0, kLargestPointSize));
        // A size set inside a script is meant to last, so the one kept from before the script must
        // not come back.
        group_.sizeBeforeScript.reset();
    } else if (word.isWord(u"cf")) {
        style.textColor = colour(word.value()).value_or(style.textColor);
    } else if (word.isWord(u"fcharset") || word.isWord(u"cchs")) {
        group_.font.charset = word.value();
    } else if (word.isWord(u"expnd") && hasFlag(RtFilterFlag::NoteLetterSpacing)) {
        noteHere(RtNameRecord::LetterSpacing);
    } else if (word.isWord(u"expnd")) {
        style.charExtra = letterSpacing(word.value());
    } else if (word.isWord(u"plain")) {
        makePlain();
    } else if (word.isWord(u"s")) {
        referToStyle(word.value());
    } else {
        return false;
    }
    return true;
}

// Returns to the document's default style, but at 12 points and in the file's default font. The
// size kept for a script is dropped too, or a later nosupersub would bring back one from before
// this word.
void RtfImportFilter::makePlain() {
    group_.style = document().globals.defaultStyle;
    group_.style.pointSize = kPlainSize;
    group_.font = defaultFont_;
    group_.sizeBeforeScript.reset();
}

void RtfImportFilter::shift(RtStyleItem direction, std::int32_t points) {
    RtStyleInfo& style = group_.style;
    // Text is either raised or lowered, so both items are cleared before one gets its distance.
    // With 0 points the direction makes no difference.
    style.item(RtStyleItem::Superscript) = style.item(RtStyleItem::Subscript) = 0;
    style.item(direction) = static_cast<std::int16_t>(rtPointsToDevice(document(), points));
}

// Sets only the references to the style, on the characters and the paragraph, and copies none of
// its formatting. A number without an entry or without a named style changes nothing.
void RtfImportFilter::referToStyle(std::int32_t number) {
    const auto entry = styles_.find(number);
    if (entry == styles_.end()) return;
    const std::optional<RtNamedStyle> named = rtGetNamedStyle(document(), entry->second.namedStyle);
    if (!named) return;
    group_.style.namedStyle = group_.paragraph.namedStyle = entry->second.namedStyle;
    group_.style.sheetNumber = -named->styleSheet;
    group_.paragraph.sheetNumber = -named->parSheet;
}

// Paragraphs

bool RtfImportFilter::paragraphWord(const RtfToken& word) {
    RtParInfo& paragraph = group_.paragraph;
    if (const auto* distance = rtfMeaning(kDistances, word)) {
        paragraph.** distance = fromTwips(word.value());
    } else if (const RtJustification* alignment = rtfMeaning(kAlignments, word)) {
        paragraph.justification = *alignment;
    } else if (const std::uint16_t* keep = rtfMeaning(kKeeps, word)) {
        rtSetFlag(paragraph.flags, *keep, word.isOn());
    } else if (word.isWord(u"sl") && hasFlag(RtFilterFlag::SpacingAsLeading)) {
        // Only what exceeds the present text size counts: sl360 is 18 points, which leaves 6 over
        // text of 12. An fs that comes later does not alter the result.
        paragraph.extraLeading = std::max(fromTwips(std::abs(word.value())) - fixedFloor(group_.style.pointSize), 0);
    } else if (word.isWord(u"sl")) {
        paragraph.leading = fromTwips(std::abs(word.value()));
    } else if (word.isWord(u"shading")) {
        paragraph.table.defaultFill = shadingFill(word.value());
    } else if (word.isWord(u"pard")) {
        paragraph = defaultParagraph_;
        // A pard in a group deeper than the one where the row was opened concerns only the text of
        // a cell, and the row stays open. At that depth or further out, it ends the row's hold on
        // the text.
        if (outerGroups_.size() <= rowText_.depth) rowText_.open = false;
        nextTab_ = {};
    } else {
        return tabWord(word) || borderWord(word);
    }
    return true;
}

bool RtfImportFilter::tabWord(const RtfToken& word) {
    if (const RtTabKind* kind = rtfMeaning(kTabKinds, word)) {
        nextTab_.tabKind = static_cast<std::uint32_t>(*kind);
    } else if (const char16_t* leader = rtfMeaning(kLeaders, word)) {
        nextTab_.tabWord3 = *leader;
    } else if (word.isWord(u"tx")) {
        // The exchange empties nextTab_, so a kind and a leader hold for one tab alone. That is so
        // even when the paragraph has no room and the tab is dropped.
        RtTab tab = std::exchange(nextTab_, {});
        if (tab.kind() == RtTabKind::None) tab.tabKind = static_cast<std::uint32_t>(RtTabKind::Left);
        tab.tabPosition = std::max(fromTwips(word.value()), 0);
        if (group_.paragraph.tabCount < kRtMaxTabs) group_.paragraph.tab(group_.paragraph.tabCount++) = tab;
    } else {
        return false;
    }
    return true;
}

// Borders

bool RtfImportFilter::borderWord(const RtfToken& word) {
    if (const std::uint32_t* sides = rtfMeaning(kParagraphSides, word)) {
        chooseBorder({BorderChoice::Owner::Paragraph, *sides});
        group_.paragraph.table.borderGap = kBorderGap;
    } else if (word.isWord(u"brdrdot") && hasFlag(RtFilterFlag::NoteDottedBorders)) {
        noteHere(RtNameRecord::DottedBorder);
        chooseBorder({border_.owner, kAllSides});
        setBorderColour(kLightGrey);
    } else if (const std::uint8_t* line = rtfMeaning(kLineStyles, word)) {
        // chooseBorder has already given these sides a single line, and the bits of the style are
        // added to it.
        chosenBorder() |= rtUniformBorder(*line) & border_.sides;
    } else if (word.isWord(u"brdrth")) {
        const std::uint32_t chosen = chosenBorder() & border_.sides;
        // The width is read from the lowest chosen side and doubled for all chosen ones, so 1
        // becomes 2. Without a line there is nothing to double.
        if (chosen != 0) setBorderWidth(2 * ((chosen >> std::countr_zero(border_.sides)) & RtBorderStyle::WidthMask));
    } else if (word.isWord(u"brdrw")) {
        // Conversion may round a thin line down to 0, so a width above 0 gives at least 1. Only 0
        // or less takes the line away.
        setBorderWidth(word.value() > 0 ? std::max(fromTwips(word.value()), 1) : 0);
    } else if (word.isWord(u"brdrcf")) {
        if (const std::optional<RtColor> lineColour = colour(word.value())) setBorderColour(*lineColour);
    } else if (word.isWord(u"brsp")) {
        group_.paragraph.table.borderGap = std::max(fromTwips(word.value()), 0);
    } else {
        return false;
    }
    return true;
}

void RtfImportFilter::chooseBorder(BorderChoice choice) {
    // border_ has to be set first, because chosenBorder looks there for the field to change.
    border_ = choice;
    chosenBorder() = (chosenBorder() & ~choice.sides) | (kSingleLines & choice.sides);
}

// Returns the field itself, for the callers to change in place. A cell's border lies in nextCell_,
// so its words count only up to the cellx that uses them up.
std::uint32_t& RtfImportFilter::chosenBorder() {
    if (border_.owner == BorderChoice::Owner::Cell) return nextCell_.tabWord3;
    return (border_.owner == BorderChoice::Owner::Row ? rowDefinition_ : group_.paragraph).table.tableBorder;
}

void RtfImportFilter::setBorderWidth(std::int32_t width) {
    // Only the width bits of the chosen sides are replaced, so a double or dotted style survives.
    // A width beyond WidthMask is held there instead of spilling into other bits.
    const std::uint32_t bits = rtUniformBorder(RtBorderStyle::WidthMask) & border_.sides;
    const auto code = static_cast<std::uint8_t>(std::min<std::int32_t>(width, RtBorderStyle::WidthMask));
    chosenBorder() = (chosenBorder() & ~bits) | (rtUniformBorder(code) & bits);
}

void RtfImportFilter::setBorderColour(RtColor lineColour) {
    // The colour of a cell's border goes to the row, where the last one set for a side holds for
    // it.
    RtParInfo& owner = border_.owner == BorderChoice::Owner::Paragraph ? group_.paragraph : rowDefinition_;
    for (std::size_t i = 0; i < kSides.size(); ++i)
        if ((border_.sides & kSides[i]) != 0) owner.table.borderColors[i] = rtPackColor(lineColour);
}

// Tables

bool RtfImportFilter::tableWord(const RtfToken& word) {
    // A table inside a cell comes as rows of its own, so that its cells stand apart as the outer ones do.
    if (word.isWord(u"nesttableprops"))
        beginNestedRow();
    else if (word.isWord(u"trowd"))
        beginRowDefinition();
    else if (word.isWord(u"intbl"))
        openRow();
    else if (word.isWord(u"cellx"))
        defineCell(fromTwips(word.value()));
    else if (word.isWord(u"cell") || word.isWord(u"nestcell"))
        endCell();
    else if (word.isWord(u"row"))
        endRow();
    else if (word.isWord(u"nestrow"))
        endNestedRow();
    else if (const std::uint32_t* cellSides = rtfMeaning(kCellSides, word))
        chooseBorder({BorderChoice::Owner::Cell, *cellSides});
    else if (const std::uint32_t* rowSides = rtfMeaning(kRowSides, word))
        chooseBorder({BorderChoice::Owner::Row, *rowSides});
    else if (const RtJustification* alignment = rtfMeaning(kRowAlignments, word))
        rowDefinition_.justification = *alignment;
    else if (word.isWord(u"clcbpat"))
        nextCell_.tabWord4 = rtPackColor(colour(word.value()).value_or(gfx::kWhite));
    else if (word.isWord(u"clshdng"))
        nextCell_.tabWord4 = word.isOn() ? shadingFill(word.value()) : nextCell_.tabWord4;
    else if (word.isWord(u"clmgf") || word.isWord(u"clmrg"))
        noteHere(RtNameRecord::ColumnSpan);
    else
        return false;
    return true;
}

void RtfImportFilter::beginRowDefinition() {
    // Indents that are set inside a row are those of a cell.
    const RtParInfo indented = inRow() ? rowDefinition_ : group_.paragraph;
    // indented had to be a copy, since it may come from rowDefinition_ itself, which is
    // overwritten here.
    rowDefinition_ = document().globals.defaultParagraph;
    // A hanging first line moves the row's edge out: an indent of 36 with a first line at -10
    // gives 26. A positive first indent is not counted.
    rowDefinition_.leftIndent = indented.leftIndent + std::min(indented.firstIndent, 0);
    rowDefinition_.rightIndent = indented.rightIndent;
    nextCell_ = {};
    cellEdge_ = 0;
    openRow();
}

void RtfImportFilter::openRow() {
    // Only the word that opens the row records the depth. An intbl in a deeper group must not move
    // it, because pard compares against it.
    if (!rowText_.open) rowText_.depth = outerGroups_.size();
    rowText_.open = true;
}

// cellx names right edges, and the width is the distance from the edge before: 100 and then 250
// make widths of 100 and 150, within the limits. The edge is remembered unclamped, so a cell held
// to a limit does not change the width of the next.
void RtfImportFilter::defineCell(std::int32_t rightEdge) {
    RtTab cell = std::exchange(nextCell_, {});
    cell.tabPosition =
        std::clamp(rightEdge - std::exchange(cellEdge_, rightEdge), kRtMinColumnWidth, kRtMaxColumnWidth);
    if (rowDefinition_.tabCount < kRtMaxTabs) rowDefinition_.tab(rowDefinition_.tabCount++) = cell;
}

// Keeps the alignment and border of the cell's paragraph for rowFormat to join with the
// definition. The tab between cells is only marked as due here, and none is due once the row is
// full.
void RtfImportFilter::endCell() {
    prepareContent();
    if (std::ssize(rowText_.cells) < kRtMaxTabs)
        rowText_.cells.push_back({.tabKind = static_cast<std::uint32_t>(group_.paragraph.justification) + 1,
                                  .tabWord3 = group_.paragraph.table.tableBorder});
    rowText_.tabDue = std::ssize(rowText_.cells) < kRtMaxTabs;
}

void RtfImportFilter::endRow() {
    // Text after the last end of a cell is one more cell.
    const bool lastCellIsOpen = !rowText_.tabDue && std::ssize(rowText_.cells) < kRtMaxTabs;
    // Has to come before rowFormat, which counts the cells that arrived.
    if (lastCellIsOpen) endCell();
    RtParInfo row = rowFormat();
    // Cells that were defined but never came are added empty: with 4 defined and 2 arrived, two
    // tabs follow.
    for (auto cells = std::ssize(rowText_.cells); cells < row.tabCount; ++cells) insertChar(document().globals.tabChar);
    // A row shaped like the one above joins its table; a row of another shape starts a new one.
    row.table.tableID =
        rowAbove_ && continuesTable(row, *rowAbove_) ? rowAbove_->table.tableID : rtNextRecordID(document());
    // rowDefinition_ is not cleared, so a following row without a trowd has the same cells.
    rowText_ = {};
    rowAbove_ = row;
    closeParagraph(row);
}

void RtfImportFilter::beginNestedRow() {
    group_.inNestedRow = true;
    // Only the first call sets the outer row aside. By a second one, rowDefinition_ may already
    // describe the nested row.
    if (!outerRow_) outerRow_ = OuterRow{rowDefinition_, nextCell_, cellEdge_};
}

void RtfImportFilter::endNestedRow() {
    endRow();
    if (!group_.inNestedRow || !outerRow_) return;
    rowDefinition_ = outerRow_->definition;
    nextCell_ = outerRow_->nextCell;
    cellEdge_ = outerRow_->cellEdge;
    outerRow_.reset();
    // endRow has reset rowText_, so the outer row is opened again for the text that follows.
    openRow();
}

RtParInfo RtfImportFilter::rowFormat() const {
    RtParInfo row = rowDefinition_;
    // The text may have more cells than the definition. The count is raised before the loop
    // because usedTabs goes by it.
    row.tabCount = std::max(row.tabCount, static_cast<std::int32_t>(rowText_.cells.size()));
    for (std::size_t column = 0; RtTab & cell : row.usedTabs()) {
        const RtTab text = column < rowText_.cells.size() ? rowText_.cells[column] : RtTab::at(0);
        cell.tabKind = text.tabKind;
        // A column that no cellx described has no width yet and gets 72.
        if (cell.tabPosition == 0) cell.tabPosition = kUndefinedCellWidth;
        // Each side is settled in turn by the cell's definition, the border of the paragraph in
        // it, and a single line, so none stays empty.
        cell.tabWord3 = completed(completed(cell.cellBorder(), text.cellBorder()), kSingleLines);
        if (cell.cellFill() == 0) cell.tabWord4 = rtPackColor(gfx::kWhite);
        ++column;
    }
    RtTableInfo& table = row.table;
    table.columnCount = row.tabCount;
    table.defaultColumnWidth = row.tab(0).cellWidth();
    table.defaultCellBorder = kSingleLines;
    // Follows the loop, when the first cell has a line on each side, so the table's own border
    // becomes complete too.
    table.tableBorder = completed(table.tableBorder, row.tab(0).cellBorder());
    table.borderGap = 1;
    rtSumColumnWidths(row);
    return row;
}

} // namespace quillet
