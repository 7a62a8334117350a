/*
 * Turns a template code, and for grids also a shape, into the tree of parts that is stored for it.
 * Small helpers make the nodes: `part` and `slot` give leaves, while `row` and `stack` hang
 * children under a holder, on one line or on a line each. `templateBlueprint` tries the one-slot
 * templates first, then the matrices, then a switch for the rest. The builders return fresh values
 * and share only constant tables, so a caller may change its result freely.
 */
#include "embed/equations/Blueprints.h"

#include <algorithm>

namespace quillet {
namespace {

using enum TemplateCode;
using Insets = Blueprint::Insets;
using Parts = std::vector<Blueprint>;

constexpr Insets kUsual{};
constexpr Insets kTight{0, 0, 0, 0};

// Left is merely the absence of the centring bit, so combining it with other flags changes
// nothing.
constexpr std::uint32_t kLeft = 0;
constexpr std::uint32_t kCentred = RtSubrefFlag::CenterLines;
constexpr std::uint32_t kInner = RtSubrefFlag::PassThrough;
constexpr std::uint32_t kOnMiddle = RtSubrefFlag::CenterVertically;
// The low bits carry a line number, counted from 1, and the high flag says what to take from that
// line. Combine a holder with at most one such value, or the numbers would merge: 1 | 2 is 3.
constexpr std::uint32_t kOnFirstLine = RtSubrefFlag::BaselineOfLine | 1;
constexpr std::uint32_t kOnSecondLine = RtSubrefFlag::BaselineOfLine | 2;
constexpr std::uint32_t kUnderFirstLine = RtSubrefFlag::BottomOfLine | 1;

/// Line kinds that the engine keeps without acting on them.
constexpr std::uint32_t kFlushLeft = 0x10;
constexpr std::uint32_t kLowered = 0x20;
constexpr std::uint32_t kRootIndex = 0x10000;

// Fills the first four fields of the aggregate by position, so their order in `Blueprint` matters.
// The rest keep their defaults: no shift, no children, no text and no fence.
Blueprint part(TemplateCode code, Insets insets = kUsual, std::uint32_t flags = kCentred, std::uint32_t lineKind = 0) {
    return {code, insets, flags, lineKind};
}

Blueprint slot(Insets insets = kUsual, std::uint32_t flags = kCentred, std::uint32_t lineKind = 0) {
    return part(Slot, insets, flags, lineKind);
}

Blueprint raised(Blueprint blueprint, std::int16_t points) {
    blueprint.raise = points;
    return blueprint;
}

Blueprint lowered(Blueprint blueprint, std::int16_t points) {
    blueprint.lower = points;
    return blueprint;
}

// Leaves `perLine` as it finds it: 0 from a new part, which puts all the children on one line, or
// the 1 that `stack` has set. It replaces any children the holder had but only adds to its flags.
Blueprint row(Blueprint holder, Parts parts) {
    holder.flags |= kInner;
    holder.parts = std::move(parts);
    return holder;
}

Blueprint stack(Blueprint holder, Parts parts) {
    holder.perLine = 1;
    return row(std::move(holder), std::move(parts));
}

// The numerator comes first. A fraction of its own passes kUnderFirstLine, which puts the baseline
// at the bottom of the numerator's line; inside a mixed number kOnMiddle is passed instead.
Blueprint fraction(TemplateCode code, std::uint32_t baseline) {
    return stack(part(code, {4, 0, 0, 0}, kCentred | baseline), {slot(), slot()});
}

// The limits come before the operand in reading order, stacked in a part of their own. Those of an
// integral are flush left, those of the other operators centred.
Blueprint operatorWithLimits(TemplateCode code) {
    const std::uint32_t alignment = code == IntegralWithLimits ? kLeft : kCentred;
    return row(part(code, kUsual, kCentred | kOnFirstLine),
               {stack(part(LimitStack, kUsual, alignment | kOnMiddle), {slot(kTight), slot(kTight)}), slot()});
}

// Right alignment travels in the line kind, because the flags can only say centred or not. Any
// alignment without a case of its own becomes plain left.
Blueprint cell(PartAlignment alignment) {
    switch (alignment) {
    case PartAlignment::Center: return part(Cell);
    case PartAlignment::Right: return part(Cell, kUsual, kLeft, RtSubrefLayout::RightAlign);
    case PartAlignment::FlushLeft: return part(Cell, kUsual, kLeft, kFlushLeft);
    default: return part(Cell, kUsual, kLeft);
    }
}

// Cells are stored row after row with no node for a row; `perLine` alone says where a row ends.
// Two rows of three cells give six parts and a `perLine` of 3, so part 3 opens the second row. The
// stored shape is kept apart from that and may name another number of columns.
Blueprint grid(TemplateCode code, const MatrixShape& storedShape, const Parts& cellsOfRow) {
    Blueprint result = part(code, kTight, RtSubrefFlag::Grid | kOnMiddle | kInner);
    result.perLine = cellsOfRow.size();
    result.matrixSize = storedShape.stored();
    for (int i = 0; i < storedShape.rows; ++i)
        result.parts.insert(result.parts.end(), cellsOfRow.begin(), cellsOfRow.end());
    return result;
}

/// The templates that are one slot with something drawn round it.
std::optional<Insets> insetsOfSimple(TemplateCode code) {
    struct Entry {
        std::vector<TemplateCode> codes;
        Insets insets;
    };
    // Insets read top, left, bottom, right, so a square root keeps 2 above and 11 to the left for
    // its sign. The table is static because its vectors would otherwise be built again on each
    // call.
    static const Entry kEntries[] = {
        {{Slot}, kUsual},
        {{SquareRoot}, {2, 11, 0, 0}},
        {{Overbar}, {3, 0, 0, 0}},
        {{Underbar}, {0, 0, 3, 0}},
        {{DoubleOverbar, Hat}, {5, 0, 0, 0}},
        {{DoubleUnderbar}, {0, 0, 5, 0}},
        {{Arc, Tilde, Accent, Umlaut}, {2, 0, 0, 0}},
        {{Prime}, {0, 0, 0, 4}},
        {{DoublePrime}, {0, 0, 0, 8}},
        {{TriplePrime}, {0, 0, 0, 12}},
        {{RightRay, LeftRay, DoubleRay}, {7, 2, 0, 2}},
        {{RightUnderRay, LeftUnderRay, DoubleUnderRay}, {0, 2, 12, 2}},
        {{LabelSmallRightArrow, LabelSmallLeftArrow, LabelSmallDoubleArrow}, {6, 8, 1, 8}},
        {{LabelLargeRightArrow, LabelLargeLeftArrow, LabelLargeDoubleArrow}, {1, 6, 8, 6}},
        {{Overbrace, Overbracket}, {6, 0, 0, 0}},
        {{Underbrace, Underbracket}, {0, 0, 6, 0}},
        {{OverUnderBrace, OverUnderBracket}, {6, 0, 6, 0}},
        {{Box, Slash, SlashBox}, {3, 3, 3, 3}},
    };
    for (const Entry& entry : kEntries) {
        if (std::ranges::count(entry.codes, code) > 0) return entry.insets;
    }
    return std::nullopt;
}

} // namespace

std::optional<Blueprint> templateBlueprint(TemplateCode code) {
    // Covers `Slot` too, which therefore never reaches the switch.
    if (const std::optional<Insets> insets = insetsOfSimple(code)) return part(code, *insets);
    // AlignedRows (-108) and ColumnRows (-109) lie just outside the matrix range, which ends at
    // -107, so they need their own cases below.
    if (isMatrixCode(code)) return matrixBlueprint(code, {});

    switch (code) {
    case Fraction:
    // The result carries the code of `Fraction` for both, so the small one cannot be told apart
    // afterwards.
    case SmallFraction: return fraction(Fraction, kUnderFirstLine);
    case StackedText: return fraction(code, kUnderFirstLine);
    case MixedNumber:
        return row(part(code, kTight, kCentred | kOnFirstLine),
                   {slot({4, 0, 0, 0}, kCentred | kOnMiddle), fraction(Fraction, kOnMiddle)});
    case NthRoot: return row(part(code, kTight, kCentred, kRootIndex), {slot(), part(Radicand, {0, 2, 0, 0})});
    case LongDivision: return row(part(code, kTight), {slot(), part(Dividend, {3, 6, 0, 0})});
    case LongDivisionWithQuotient:
        return row(part(code),
                   {slot(kUsual, kLeft),
                    stack(part(Quotient, kUsual, kLeft), {slot(kUsual, kLeft), part(Dividend, {1, 2, 0, 0}, kLeft)})});
    case SyntheticDivision:
        return row(part(code, kUsual, kOnMiddle),
                   {part(SyntheticDivisor, {0, 0, 0, 3}, kCentred, RtSubrefLayout::AboveNext),
                    stack(part(SyntheticRows, kUsual, kLeft), {slot(kUsual, kLeft), slot(kUsual, kLeft)})});
    case SinkingFund:
    case Amortization:
        return row(part(code, kTight, kCentred, kLowered),
                   {lowered(slot({0, 8, 0, 2}, kCentred, kLowered), 2), lowered(slot(kUsual, kCentred, kLowered), 2)});
    case Cis: return row(part(code, {0, 0, 1, 0}), {slot({0, 2, 1, 4}), slot({0, 4, 1, 2})});
    case Permutation:
        return row(part(code, kTight, kCentred | kOnSecondLine),
                   {slot(kTight, kCentred, kLowered), slot(kTight), part(SubscriptPart, kTight, kCentred, kLowered)});

    case Superscript:
        return row(part(code, kTight), {slot(kTight), part(Exponent, kTight, kCentred, RtSubrefLayout::AbovePrevious)});
    case Subscript: return row(part(code, kTight), {slot(kTight), part(SubscriptPart, kTight)});
    case SuperSubscript:
        return row(part(code, {4, 0, 0, 0}, kLeft),
                   {slot(), stack(part(ScriptStack, {4, 0, 0, 0}, kOnMiddle), {slot(), raised(slot(), 4)})});
    case OverText: return stack(part(code), {lowered(slot(), 2), slot()});
    case UnderText: return stack(part(code, kUsual, kCentred | kOnFirstLine), {slot(), raised(slot(), 4)});
    case OverUnderText:
        return stack(part(code, kUsual, kCentred | kOnSecondLine), {lowered(slot(), 2), slot(), raised(slot(), 4)});

    case LabelArrowLeftOver:
    case LabelArrowRightOver:
    // The shift equals the inset on the arrow's side: 9 at the top and 9 up here, 7 at the bottom
    // and 7 down for the arrows under the line.
    case LabelArrowDoubleOver: return raised(part(code, {9, 2, 0, 2}), 9);
    case LabelArrowLeftUnder:
    case LabelArrowRightUnder:
    case LabelArrowDoubleUnder: return lowered(part(code, {0, 2, 7, 2}), 7);

    case Integral:
    case Sum:
    case Product:
    case Coproduct:
    case Union:
    case Intersection: return part(code, kUsual, kLeft);
    case IntegralWithLimits:
    case SumWithLimits:
    case ProductWithLimits:
    case CoproductWithLimits:
    case UnionWithLimits:
    case IntersectionWithLimits: return operatorWithLimits(code);

    case AlignedRows: return alignedRowsBlueprint(MatrixShape{}.rows);
    case ColumnRows: return columnRowsBlueprint(MatrixShape{}.rows, PartAlignment::FlushLeft);

    case Container: return part(code, kTight, kLeft);
    case CalcField: return part(code, kTight, kInner);
    case Graphic:
    case FunctionPlot:
    case DateField:
    case PageNumberField:
    case NumberField: return part(code, kTight, kCentred | kInner);
    // Codes that occur only as children, such as `Dividend` or `Cell`, end here, and so does
    // `None`.
    default: return std::nullopt;
    }
}

Blueprint matrixBlueprint(TemplateCode code, const MatrixShape& shape) {
    Blueprint matrix = grid(code, shape, Parts(static_cast<std::size_t>(shape.columns), cell(PartAlignment::Center)));
    // Reading `front` relies on at least one row and one column. Cell 0 is the top left corner,
    // where the label row and the label column meet.
    if (shape.negateRows && shape.negateColumns) {
        // The corner between the two kinds of label stays blank.
        matrix.parts.front().text = u" ";
        matrix.parts.front().flags |= kInner;
    }
    // Other grids, such as the charts and `Tableau2`, keep `Fence::None`.
    if (code == Matrix || code == AugmentedMatrix || code == Tableau1) matrix.fence = Fence::Bracket;
    if (code == Determinant) matrix.fence = Fence::Bar;
    return matrix;
}

Blueprint alignedRowsBlueprint(int rows) {
    return grid(AlignedRows, {rows, 3},
                {cell(PartAlignment::Right), cell(PartAlignment::Center), cell(PartAlignment::Left)});
}

Blueprint columnRowsBlueprint(int rows, PartAlignment alignment) {
    // Files have always said "three columns" here.
    return grid(ColumnRows, {rows, 3}, {cell(alignment)});
}

} // namespace quillet
