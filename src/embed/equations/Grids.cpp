/*
 * Lays out grid templates from the cells embedded in their document. The text is read into rows of
 * measured boxes, from which the column and row edges are added up; these edges then place the
 * rules, the fences and the cells alike. A row or column of labels, if the shape asks for one,
 * stays outside the ruled body. The body is centred on the axis and begins at x = 0 until room for
 * fences and labels moves it.
 */
#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "embed/equations/Typesetter.h"
#include "richtext/document/Document.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

using enum TemplateCode;

/// Bits for the lines between the rows, or between the columns.
enum Rules : unsigned { NoRules = 0, AfterFirst = 1, BeforeLast = 2, BetweenAll = 4, Outside = 8 };

struct Ruling {
    TemplateCode code;
    unsigned columns = NoRules;
    unsigned rows = NoRules;
};

constexpr Ruling kRulings[] = {
    {AugmentedMatrix, BeforeLast, NoRules},    {RowChart, AfterFirst, BetweenAll},
    {ColumnChart, BetweenAll, AfterFirst},     {TwoWayTable, AfterFirst, AfterFirst},
    {Tableau1, BeforeLast, BeforeLast},        {Tableau2, AfterFirst | BeforeLast, AfterFirst | BeforeLast},
    {Tableau3, NoRules, AfterFirst | Outside},
};

Ruling rulingOf(TemplateCode code) {
    const auto* ruling = std::ranges::find(kRulings, code, &Ruling::code);
    // A code without an entry, such as `Matrix` or `Determinant`, gets no rules at all.
    return ruling == std::end(kRulings) ? Ruling{code} : *ruling;
}

/// Those of the edges that carry a line.
std::vector<double> ruledEdges(std::span<const double> edges, unsigned rules) {
    std::vector<double> ruled;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool outer = i == 0 || i + 1 == edges.size();
        // An inner edge can be of several kinds at once. Of four edges, edge 1 is AfterFirst and
        // edge 2 is BeforeLast; of three, edge 1 is both and is still drawn once.
        const unsigned kinds =
            outer ? Outside
                  : BetweenAll | (i == 1 ? AfterFirst : NoRules) | (i + 2 == edges.size() ? BeforeLast : NoRules);
        if ((rules & kinds) != 0) ruled.push_back(edges[i]);
    }
    return ruled;
}

struct GridRow {
    std::vector<MathBox> cells;
    double ascent = 0;
    double descent = 0;
};

// Any character other than the placeholder ends a row, while a new text block alone does not.
// Cells are matched to placeholders by order across all blocks.
std::vector<GridRow> readRows(RtDocument& doc) {
    const std::vector<RtSubref*> cells = copyChildEmbeds(doc);
    auto next = cells.begin();
    std::vector<GridRow> rows(1);
    for (const RtTextBlock& block : doc.textBlocks) {
        for (const char16_t unit : block.text) {
            if (unit != kRtSubrefChar) {
                rows.emplace_back();
            } else if (next != cells.end()) {
                GridRow& row = rows.back();
                const MathBox& cell = row.cells.emplace_back(mathBoxOf(**next++));
                row.ascent = std::max(row.ascent, cell.ascent);
                row.descent = std::max(row.descent, cell.descent);
            }
        }
    }
    // Breaks in a row, or one at the end, leave rows without cells, which would otherwise add
    // height.
    std::erase_if(rows, [](const GridRow& row) { return row.cells.empty(); });
    return rows;
}

/// The left edge of every column, and the right edge of the last.
std::vector<double> columnEdges(const std::vector<GridRow>& rows) {
    std::vector<double> edges{0};
    for (std::size_t column = 0;; ++column) {
        // Stays at -1 only when no row reaches this column, which ends the loop; a column of zero
        // width still gets its edge. Widths 10 and 20 give the edges 0, 10, 30. Rows may differ in
        // length.
        double width = -1;
        for (const GridRow& row : rows) {
            if (column < row.cells.size()) width = std::max(width, row.cells[column].width);
        }
        if (width < 0) return edges;
        edges.push_back(edges.back() + width);
    }
}

} // namespace

bool Typesetter::setGrid() {
    const std::vector<GridRow> rows = readRows(doc_);
    if (rows.empty()) return false;
    const Ruling ruling = rulingOf(code_);
    const MatrixShape shape = MatrixShape::fromStored(object_.item().userLong);
    std::vector<double> xs = columnEdges(rows);
    // Labels are split off only if something remains beside them: three edges mean two columns,
    // and two rows are needed likewise.
    const std::size_t labelColumns = shape.negateRows && xs.size() > 2 ? 1 : 0;
    const std::size_t labelRows = shape.negateColumns && rows.size() > 1 ? 1 : 0;

    const double above = std::round(ems(ruling.rows == NoRules ? 0.16 : 0.25));
    const double below = std::round(ems(0.08));
    std::vector<double> ys{0};
    for (const GridRow& row : rows) ys.push_back(ys.back() + above + row.ascent + row.descent + below);

    // The labels stay outside the rules and the fences, which are centred on the axis.
    const double labelWidth = xs[labelColumns];
    // Afterwards the middle of the body lies on the axis, to within the rounding. With a body from
    // 20 to 60 and an axis at -4, `up` is 44 and the body runs from -24 to 16.
    const double up = std::round((ys[labelRows] + ys.back()) / 2 - axis());
    for (double& x : xs) x -= labelWidth;
    for (double& y : ys) y -= up;
    const gfx::FineRect body{0, ys[labelRows], xs.back(), ys.back()};
    figure_.cover({body.left, body.top});
    figure_.cover({body.right, body.bottom});
    // Leaving out the label column makes AfterFirst mean the first column of the body.
    for (const double x : ruledEdges(std::span(xs).subspan(labelColumns), ruling.columns))
        signs_.rule({{x, body.top}, {x, body.bottom}});
    for (const double y : ruledEdges(std::span(ys).subspan(labelRows), ruling.rows))
        signs_.rule({{body.left, y}, {body.right, y}});
    const int bodyLeft = signs_.enclose(getTemplateDecorations(&object_)) + figure_.padLeft(labelWidth);

    // Cells go in last, since `padLeft` shifts only what the figure already holds; `bodyLeft`
    // carries that shift over to them. Label cells start at 0, and each baseline lies below its
    // row's top by the room above plus the row's tallest ascent.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c)
            figure_.place(rows[r].cells[c], c < labelColumns ? 0 : bodyLeft + xs[c], ys[r] + above + rows[r].ascent);
    }
    return true;
}

} // namespace quillet
