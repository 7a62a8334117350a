/*
 * Arranges the measured boxes of a template's slots into one figure. `setParts` checks the number
 * of boxes against the template code and hands them to a layout routine, which places them in
 * `figure_` and adds any lines through `signs_`. Here y grows downwards from the baseline, and the
 * y given for a box is that of its own baseline, so hanging a box under a line means adding its
 * ascent. Later steps use the rectangles and the width that earlier ones left, so the order of
 * placing matters.
 */
#include "embed/equations/Typesetter.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

using enum TemplateCode;

/// How many slots the template places; 0 for one that is its own text.
std::size_t slotCount(TemplateCode code) {
    // Has to agree with the indexes that `setParts` reads: a code added here without a case there
    // falls through to `setLimits`, which takes three parts.
    switch (code) {
    case Fraction:
    case SmallFraction:
    case StackedText:
    case MixedNumber:
    case NthRoot:
    case LongDivision:
    case SinkingFund:
    case Amortization:
    case Cis:
    case Superscript:
    case Subscript:
    case OverText:
    case UnderText: return 2;
    case LongDivisionWithQuotient:
    case SyntheticDivision:
    case Permutation:
    case SuperSubscript:
    case OverUnderText:
    case IntegralWithLimits:
    case SumWithLimits:
    case ProductWithLimits:
    case CoproductWithLimits:
    case UnionWithLimits:
    case IntersectionWithLimits: return 3;
    default: return 0;
    }
}

double centred(const MathBox& box, double width) {
    return (width - box.width) / 2;
}

} // namespace

bool Typesetter::setParts(Parts parts) {
    // The test for no parts is needed beside the count: a code without slots has a count of 0, so
    // an empty list would match it and reach `parts[0]` in the default case.
    if (parts.empty() || parts.size() != slotCount(code_)) return false;
    switch (code_) {
    case Fraction:
    case SmallFraction:
    case StackedText: setFraction(parts[0], parts[1]); break;
    case MixedNumber: setRow(parts, 0); break;
    case LongDivision: setRow(parts, ems(0.05)); break;
    case NthRoot: setNthRoot(parts[0], parts[1]); break;
    case LongDivisionWithQuotient: setQuotient(parts[0], parts[1], parts[2]); break;
    case SyntheticDivision: setSyntheticDivision(parts[0], parts[1], parts[2]); break;
    case SinkingFund:
    case Amortization: setAnnuity(parts[0], parts[1]); break;
    case Cis: setAngle(parts[0], parts[1]); break;
    case Superscript: setScripts(parts[0], &parts[1], nullptr); break;
    case Subscript: setScripts(parts[0], nullptr, &parts[1]); break;
    case SuperSubscript: setScripts(parts[0], &parts[1], &parts[2]); break;
    // The left script goes first, lowered as a subscript of the base in `parts[1]`. `setScripts`
    // then starts the base at the figure's width, which puts it after that script.
    case Permutation:
        figure_.place(parts[0], 0, subscriptLevel(parts[1], parts[0]));
        setScripts(parts[1], nullptr, &parts[2]);
        break;
    // The parts come from top to bottom, so the base is the second part here and the first one in
    // `UnderText`.
    case OverText: setOverUnder(&parts[0], parts[1], nullptr); break;
    case UnderText: setOverUnder(nullptr, parts[0], &parts[1]); break;
    case OverUnderText: setOverUnder(&parts[0], parts[1], &parts[2]); break;
    // Only the integral, sum, product, coproduct, union and intersection with limits get this far,
    // and each has three slots.
    default: setLimits(parts[0], parts[1], parts[2]); break;
    }
    return true;
}

void Typesetter::setFraction(const MathBox& numerator, const MathBox& denominator) {
    const bool barred = code_ != StackedText;
    const double overhang = barred ? ems(0.1) : 0;
    // The overhang is rounded for each end on its own: if 0.1 em is 1.2, the bar is 2 longer than
    // the wider part, not 2.4.
    const double width = std::max(numerator.width, denominator.width) + 2 * std::round(overhang);
    // Digits do not descend, so a numerator needs less room than a denominator to look as far from the bar.
    const double above = numerator.descent > ems(0.3) ? ems(0.15) : ems(0.03);
    figure_.place(numerator, centred(numerator, width), axis() - above - numerator.descent);
    figure_.place(denominator, centred(denominator, width), axis() + ems(barred ? 0.18 : 0.1) + denominator.ascent);
    if (barred) signs_.rule({{0, axis()}, {width, axis()}});
    figure_.padLeft(ems(0.1));
    figure_.padRight(std::round(ems(0.1)));
}

void Typesetter::setRow(Parts parts, double gap) {
    double x = 0;
    // The gap after the last part only moves `x`, so it adds nothing to the figure's width.
    for (const MathBox& part : parts) x = figure_.place(part, x).right + gap;
}

void Typesetter::setNthRoot(const MathBox& index, const MathBox& radicand) {
    // Measured from the radicand's bottom with the same `radicalHook` that `Signs::radical` uses,
    // so the index follows the hook when that formula changes.
    const double hookTop = radicand.descent - signs_.radicalHook(radicand.ascent + radicand.descent);
    const double overHook = ems(0.38);
    // A narrow index moves right to end 0.38 em in, and a wide one pushes the radicand instead. At
    // 0.2 em wide the index starts at 0.18 em and the radicand at 0; at 0.5 em the index starts at
    // 0 and the radicand at 0.12 em.
    figure_.place(index, std::max(overHook - index.width, 0.0), hookTop - index.descent - ems(0.03));
    figure_.place(radicand, std::max(index.width - overHook, 0.0));
}

void Typesetter::setQuotient(const MathBox& divisor, const MathBox& quotient, const MathBox& dividend) {
    const gfx::FineRect under = figure_.place(dividend, figure_.place(divisor, 0).right + ems(0.05));
    // The last digits stand over each other.
    figure_.place(quotient, std::max(under.right - ems(0.15) - quotient.width, under.left + ems(0.3)),
                  under.top - ems(0.05) - quotient.descent);
}

void Typesetter::setSyntheticDivision(const MathBox& divisor, const MathBox& work, const MathBox& result) {
    const double stem = figure_.place(divisor, 0).right + ems(0.25);
    const gfx::FineRect inside = figure_.place(work, stem + ems(0.35), hanging(work));
    // The bar depends on the bottom of the work, and the result hangs from the bar. The line is
    // drawn last because its right end needs the width of the wider row.
    const double bar = inside.bottom + ems(0.08);
    figure_.place(result, inside.left, bar + ems(0.18) + result.ascent);
    signs_.rule({{stem, inside.top}, {stem, bar}, {figure_.width + ems(0.2), bar}});
    figure_.padRight(ems(0.1));
}

void Typesetter::setAnnuity(const MathBox& periods, const MathBox& rate) {
    const gfx::FineRect letter = figure_.write(font_.withFace(gfx::kItalic), code_ == Amortization ? u"a" : u"s", 0, 0);
    // Keeps the top of `periods` 0.25 em above the baseline while its ascent is at least 0.5 em:
    // an ascent of 0.7 em gives a level of 0.45 em. A lower box stays at 0.25 em, so its top comes
    // nearer the baseline.
    const double level = std::max(periods.ascent - ems(0.25), ems(0.25));
    const gfx::FineRect under = figure_.place(periods, letter.right + ems(0.15), level);
    const double corner = under.right + ems(0.1);
    signs_.rule({{under.left - ems(0.03), under.top}, {corner, under.top}, {corner, level + ems(0.08)}});
    figure_.place(rate, corner + ems(0.15), level);
}

void Typesetter::setAngle(const MathBox& magnitude, const MathBox& angle) {
    const double vertex = figure_.place(magnitude, 0).right + ems(0.15);
    // The run is a fixed share of the height, so the stroke has the same slope for any angle. The
    // text starts to the right of the stroke's upper end and so stays clear of it.
    const double slant = 0.35 * (angle.ascent + angle.descent);
    const gfx::FineRect inside = figure_.place(angle, vertex + slant + ems(0.1));
    signs_.rule({{vertex + slant, inside.top}, {vertex, inside.bottom}, {inside.right, inside.bottom}});
    figure_.padRight(ems(0.1));
}

void Typesetter::setScripts(const MathBox& base, const MathBox* above, const MathBox* below) {
    // Starts at the current width, not at 0, so that a left script placed before stays in front of
    // the base.
    const double right = figure_.place(base, figure_.width).right;
    const double up = above ? superscriptLevel(base, *above) : 0;
    if (above) figure_.place(*above, right + ems(0.03), up);
    if (!below) return;
    // The level at which the top of the subscript touches the bottom of the superscript. With `up`
    // at -0.5 em, a descent of 0.1 em and an ascent of 0.6 em it is 0.2 em, and a subscript that
    // would sit higher is pushed down to it.
    const double clearOfAbove = above ? up + above->descent + below->ascent : 0;
    figure_.place(*below, right, std::max(subscriptLevel(base, *below), clearOfAbove));
}

void Typesetter::setOverUnder(const MathBox* above, const MathBox& base, const MathBox* below) {
    const double width = std::max({above ? above->width : 0, base.width, below ? below->width : 0});
    const gfx::FineRect middle = figure_.place(base, centred(base, width));
    if (above) figure_.place(*above, centred(*above, width), middle.top - ems(0.05) - above->descent);
    if (below) figure_.place(*below, centred(*below, width), middle.bottom + below->ascent);
    figure_.padLeft(ems(0.08));
    figure_.padRight(ems(0.08));
}

void Typesetter::setLimits(const MathBox& upper, const MathBox& lower, const MathBox& operand) {
    if (code_ == IntegralWithLimits) {
        // The limits stand beside the sign, the lower one tucked under its slant.
        const gfx::FineRect sign = writeOperator();
        // The upper limit never reaches below the axis, nor the lower one above the baseline,
        // however tall they are.
        figure_.place(upper, sign.right + ems(0.1), std::min(sign.top + ems(0.4), axis() - upper.descent));
        figure_.place(lower, sign.right - 0.3 * sign.width(), std::max(sign.bottom + ems(0.05), lower.ascent));
    } else {
        const gfx::FineRect sign = writeOperator(std::max(upper.width, lower.width));
        // Twice the x of the sign's middle, so centring in it centres on the sign. For a sign from
        // 2 to 6 it is 8, and a limit 4 wide starts at 2. A limit wider than that would start left
        // of 0 and is held there.
        const double width = sign.left + sign.right;
        figure_.place(upper, std::max(centred(upper, width), 0.0), sign.top - ems(0.05) - upper.descent);
        figure_.place(lower, std::max(centred(lower, width), 0.0), sign.bottom + ems(0.12) + lower.ascent);
    }
    // Placed after both limits, so that the operand clears whichever reaches furthest right.
    figure_.place(operand, figure_.width + ems(0.15));
    figure_.padLeft(ems(0.1));
}

} // namespace quillet
