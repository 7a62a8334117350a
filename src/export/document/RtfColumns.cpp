#include "export/document/RtfColumns.h"

#include "export/document/RtfHeader.h"

#include <algorithm>
#include <climits>

namespace quillet {
namespace {

/// Smaller gaps between rows are only their leading.
constexpr int kLeastGap = 9;

/// The areas of one section, from left to right.
using Row = std::vector<const RtfArea*>;

/// Bands of areas that overlap vertically, from the top; each band from the left.
Row inReadingOrder(std::vector<RtfArea>& areas) {
    std::ranges::stable_sort(areas, {}, [](const RtfArea& area) { return area.rect.top; });
    Row ordered;
    for (auto band = areas.begin(); band != areas.end();) {
        auto end = band + 1;
        for (int bottom = band->rect.bottom; end != areas.end() && end->rect.top < bottom; ++end)
            bottom = std::max(bottom, end->rect.bottom);
        std::ranges::stable_sort(band, end, {}, [](const RtfArea& area) { return area.rect.left; });
        for (; band != end; ++band) ordered.push_back(&*band);
    }
    return ordered;
}

/// False when it overlaps a column, or lies left of the first.
bool placeInColumn(Row& row, const RtfArea& area) {
    const auto next =
        std::ranges::find_if(row, [&](const RtfArea* column) { return column->rect.right > area.rect.left; });
    if (next != row.end() && (next == row.begin() || (*next)->rect.left < area.rect.right)) return false;
    row.insert(next, &area);
    return true;
}

Row takeRow(Row& waiting) {
    Row row;
    int limit = INT_MAX;
    for (const RtfArea* area : waiting)
        if (area->rect.top < limit && !placeInColumn(row, *area)) limit = area->rect.top;
    for (const RtfArea* area : row) limit = std::min(limit, area->rect.bottom);
    std::erase_if(row, [limit](const RtfArea* area) { return area->rect.top >= limit; });
    if (row.empty()) row.push_back(std::ranges::min(waiting, {}, [](const RtfArea* area) { return area->rect.top; }));
    std::erase_if(waiting, [&](const RtfArea* area) { return std::ranges::count(row, area) > 0; });
    return row;
}

/// The first column starts at the margin and the last ends at the other: word processors stretch columns that do not.
MString beginSection(const Row& row, int width) {
    MString text = rtfPlainSection() + rtfControlWord(u"cols", static_cast<int>(row.size()));
    for (std::size_t index = 0; index < row.size() && row.size() > 1; ++index) {
        const gfx::Rect& rect = row[index]->rect;
        const bool last = index + 1 == row.size();
        text += rtfControlWord(u"colno", static_cast<int>(index) + 1) +
                rtfLength(u"colw", (last ? std::max(width, rect.right) : rect.right) - (index > 0 ? rect.left : 0));
        if (!last) text += rtfLength(u"colsr", row[index + 1]->rect.left - rect.right);
    }
    return text + u'\n';
}

MString indented(const MString& body, int points) {
    // In a table the indent would be that of every cell's text.
    if (points == 0 || body.contains("\\trowd")) return body;
    const MString indent = rtfLength(u"li", points);
    const int twips = indent.substring(3).toLong().value_or(0);
    return rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
        if (word.name == u"pard") return "\\pard" + indent;
        if (word.name == u"li") return rtfControlWord(u"li", twips + word.value.value_or(0));
        return std::nullopt;
    });
}

} // namespace

MString rtfPlainSection(bool onNewPage) {
    return onNewPage ? "\\sect\\sectd\\sbkpage" : "\\sect\\sectd\\sbknone";
}

MString layOutRtfColumns(std::vector<RtfArea> areas, int width) {
    MString text;
    std::optional<int> previousBottom;
    for (Row waiting = inReadingOrder(areas); !waiting.empty();) {
        const Row row = takeRow(waiting);
        gfx::Rect bounds = row.front()->rect;
        for (const RtfArea* area : row) bounds = bounds.united(area->rect);
        if (const int gap = bounds.top - previousBottom.value_or(bounds.top); gap >= kLeastGap)
            text += rtfLength(u"sa", gap);
        previousBottom = bounds.bottom;

        text += beginSection(row, width) + indented(row.front()->body, row.front()->rect.left);
        for (auto area = row.begin() + 1; area != row.end(); ++area) text += "\\par\\column\n" + (*area)->body;
    }
    return text;
}

} // namespace quillet
