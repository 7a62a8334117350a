/*
 * Reads and changes the paragraph formats of a range. Reading walks the paragraph runs and folds
 * their formats into a value and a mask. Changing goes through `changeFormats`, which edits a copy
 * of each run's record and points the run at the record of the result, because runs share records
 * and an edit in place would reach paragraphs outside the range. `rtGetLineAreaRect` separately
 * works out the area that holds a line.
 */
#include "richtext/format/ParFormats.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/RangeList.h"
#include "richtext/format/Records.h"
#include "richtext/format/Runs.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// A row's format as the cell at `offset` shows it: as a paragraph with the cell's justification, border and fill.
RtParInfo cellFormat(RtDocument& doc, RtParInfo row, RtOffset offset) {
    const std::int32_t column = rtGetTableColumn(doc, offset);
    const bool inColumn = column >= 0 && column < row.tabCount;
    const RtTab cell = inColumn ? row.tab(column) : RtTab{};
    // A cell of tab kind 3 gives 3 - 1 = 2, right-justified. Outside the row's columns the row's
    // own justification stays, while border and fill become 0.
    if (inColumn) row.justification = cell.cellJustification();
    row.table.tableBorder = cell.cellBorder();
    row.table.defaultFill = cell.cellFill();
    // Without columns `isTable()` is false. The tabs go too, since in a row they describe cells
    // and would now read as tab stops.
    row.table.columnCount = 0;
    row.tabCount = 0;
    row.tabs = {};
    return row;
}

/// Visits the format of every paragraph run that the range touches. Answers where the range begins.
RtOffset forEachFormat(RtDocument& doc, std::optional<RtRange> range, RtTableRule rule, auto visit) {
    const RtOffset begin = range ? range->begin : rtGetSelection(doc).begin;
    for (const RtRange each : rtGetRangeList(doc, range, true)) {
        for (const RtRun& run : rtWalkRuns(doc.parRuns, each)) {
            const RtParInfo& format = rtGetParRecord(doc, run.index);
            // A run may begin before the range: with a run from 100 and a range from 140, the cell
            // at 140 is the one shown.
            if (rule == RtTableRule::KeepColumns && format.isTable())
                visit(cellFormat(doc, format, std::max(run.offset, begin)));
            else if (rule != RtTableRule::TablesOnly || format.isTable())
                visit(format);
        }
    }
    return begin;
}

void widenToTables(RtDocument& doc, RtRangeList& ranges) {
    for (RtRange& range : ranges) {
        if (range.empty()) continue;
        // `end` is exclusive, so the last covered character is tested. In a table from 100 to 200,
        // the range 120 to 150 becomes 100 to 200.
        if (rtIsInTable(doc, range.end - 1)) range.end = rtGetTableRange(doc, range.end - 1).end;
        if (rtIsInTable(doc, range.begin)) range.begin = rtGetTableRange(doc, range.begin).begin;
    }
    // Widening can make ranges meet: two cells of one table both become the whole table.
    rtSortRanges(ranges);
}

void changeFormats(RtDocument& doc, const RtRangeList& ranges, const RtParEdit& edit, RtDrawMode drawMode) {
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    const RtRunMapper mapper = [&](RtRecordIndex index) {
        const RtParInfo old = rtGetParRecord(doc, index);
        RtParInfo changed = old;
        edit(changed);
        // An edit without effect keeps the record, and the hook is not called.
        if (rtSameFormat(old, changed)) return index;
        // The hook runs before the result is stored, so it can still adjust `changed`.
        if (old.parHooks.changed) old.parHooks.changed(doc, old, changed);
        return rtAddParFormat(doc, changed);
    };
    RtFormatChange change{doc, RtRunKind::Paragraph};
    for (const RtRange each : ranges) rtApplyToRuns(change, each, mapper);
    rtFinishFormatChange(change, true, drawMode);
}

std::int32_t areaOfLineAt(RtDocument& doc, RtOffset offset) {
    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Nothing);
    std::int32_t area = 0;
    for (const RtLineRecord& piece : block.lines) {
        // The last piece that begins at or before the offset decides. In a block from 1000 with
        // pieces at 0, 40 and 80, offset 1050 belongs to the piece at 40.
        if (piece.isTerminator() || block.begin + piece.offset > offset) break;
        area = piece.area;
    }
    return area;
}

} // namespace

RtRangeParInfo rtGetParInfo(RtDocument& doc, std::optional<RtRange> range, RtTableRule rule) {
    RtRangeParInfo result{{}, RtParMask::all()};
    bool first = true;
    result.begin = forEachFormat(doc, range, rule, [&](const RtParInfo& format) {
        // The first format becomes the value and later ones only shrink the mask: left indents of
        // 36, 36 and 18 give 36 with `LeftIndent` dropped.
        if (std::exchange(first, false))
            result.value = format;
        else
            rtBuildMask(result.value, format, result.mask, RtMaskMode::Compare);
    });
    return result;
}

RtParMask rtCollectParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format, RtTableRule rule) {
    // Starts empty and grows, so one agreeing paragraph is enough to select a field.
    RtParMask mask;
    forEachFormat(doc, range, rule,
                  [&](const RtParInfo& each) { rtBuildMask(format, each, mask, RtMaskMode::Collect); });
    return mask;
}

void rtSetParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format, const RtParMask& mask,
                  RtDrawMode drawMode) {
    rtSetTableParInfo(doc, range, format, mask, RtTableRule::None, drawMode);
}

void rtSetTableParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParInfo& format, const RtParMask& mask,
                       RtTableRule rule, RtDrawMode drawMode) {
    RtRangeList ranges = rtGetRangeList(doc, range, true);
    RtParMask rowMask = mask;
    if (rule == RtTableRule::KeepColumns) {
        widenToTables(doc, ranges);
        // Rows lose these fields from their mask, so one format can be set across whole tables
        // while each row keeps its own cells.
        rowMask.setTabs(false);
        rowMask.setTable(false);
    }

    // `format` may be one of the document's own records, which move as others are added.
    const auto edit = [&, format](RtParInfo& paragraph) {
        if (paragraph.isTable())
            rtCopyMasked(rowMask, paragraph, format);
        else if (rule != RtTableRule::TablesOnly)
            rtCopyMasked(mask, paragraph, format);
    };
    changeFormats(doc, ranges, edit, drawMode);
}

void rtApplyParInfo(RtDocument& doc, std::optional<RtRange> range, const RtParEdit& edit, RtDrawMode drawMode) {
    changeFormats(doc, rtGetRangeList(doc, range, true), edit, drawMode);
}

RtRect rtGetLineAreaRect(RtDocument& doc, RtOffset offset, std::int32_t tabOrigin) {
    if (doc.currentSubref) return doc.currentSubref->item().box;

    // With an area from 0 to 600, side margins of 50 and a tab origin of 20, the result runs from
    // 70 to 570. Top and bottom margins are not applied.
    RtRect area = rtGetAreaRectangle(doc, tabOrigin == -1 ? 0 : areaOfLineAt(doc, offset));
    RtRect margins = doc.format.has(RtFormatFlag::UseMargins) ? doc.format.pageMargins : RtRect{};
    doc.procs->pageMargins(doc, 0, margins);
    area.left += margins.left;
    area.right -= margins.right;
    return area.translated({std::max(tabOrigin, 0), 0});
}

} // namespace quillet
