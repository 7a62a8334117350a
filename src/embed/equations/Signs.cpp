/*
 * Builds the stretching signs of an equation as paths and puts them in a figure. Straight signs go
 * through `rule` or `stroke`, while curved ones start as a `crescent` or `brace` lying along x,
 * which is then turned or moved into place. Sizes are shares of the em, mixed with the height of
 * the content so that tall signs do not grow out of proportion. `enclose` works on the figure as
 * it stands, so the content has to be complete before it is called.
 */
#include "embed/equations/Signs.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

using gfx::FinePoint;
using gfx::FineRect;
using gfx::Path;

// Weights, in ems
constexpr double kHairline = 0.022;
// The hairline outlines the filled shapes and adds its own width to them, so their fill is made
// `kStem - kHairline` thick to come out at `kStem`.
constexpr double kRule = 0.05;
constexpr double kStem = 0.085;

/// A quarter turn from the path's end to `end`, round `corner`.
void bend(Path& path, FinePoint corner, FinePoint end) {
    // Needs a path that already has a node, since the curve starts at the last one.
    const FinePoint start = path.nodes.back().point;
    const auto towardsCorner = [&](FinePoint p) {
        // Control points two thirds of the way to the corner make the cubic curve equal to a
        // quadratic one with its control point at that corner.
        return FinePoint{(p.x + 2 * corner.x) / 3, (p.y + 2 * corner.y) / 3};
    };
    path.curveTo(towardsCorner(start), towardsCorner(end), end);
}

// The next two lie along x from 0 to `length`, with their tips on y = 0 and their middle at y = `depth`.

Path crescent(double length, double depth, double em) {
    // At its middle a cubic curve reaches three quarters of the height of its two control points
    // when its ends are at 0, so 4/3 makes it touch `depth` exactly.
    constexpr double kControlReach = 4.0 / 3;
    // The first term rules up to a length of about 2.8 em. Beyond that the shoulders grow more
    // slowly, which leaves a long crescent straighter in its middle.
    const double shoulder = std::min(0.24 * length, 0.45 * em + 0.08 * length);
    const double outer = depth * kControlReach;
    const double inner = (depth - (kStem - kHairline) * em) * kControlReach;
    Path path{.strokeWidth = kHairline * em, .filled = true};
    path.moveTo({0, 0}).curveTo({shoulder, outer}, {length - shoulder, outer}, {length, 0});
    return path.curveTo({length - shoulder, inner}, {shoulder, inner}, {0, 0});
}

Path brace(double length, double depth, double em) {
    const double middle = length / 2;
    // Two ends and two sides of the cusp each need a turn, so a quarter of the length is the most
    // that fits. At 1 em long the turns are 0.25 em and no straight part is left between them.
    const double turn = std::min(0.3 * em, length / 4);
    Path path{.strokeWidth = kHairline * em, .filled = true};
    path.moveTo({0, 0});
    // Out along one edge of the stem and back along the other.
    for (const double way : {1.0, -1.0}) {
        // The first pass runs from 0 to `length` on the edge nearer the cusp, the second runs back
        // on the other. Both pass through the same tips and cusp, so the outline ends where it
        // began and is thick only between them.
        const double edge = depth / 2 + way * (kStem - kHairline) * em / 2;
        const auto along = [&](double distance) { return middle + way * distance; };
        bend(path, {along(-middle), edge}, {along(turn - middle), edge});
        path.lineTo({along(-turn), edge});
        bend(path, {middle, edge}, {middle, depth});
        bend(path, {middle, edge}, {along(turn), edge});
        path.lineTo({along(middle - turn), edge});
        bend(path, {along(middle), edge}, {along(middle), 0});
    }
    return path;
}

/// Stands such a shape on end, from `top` down, with its tips at `tips` and its middle towards `side`.
Path upright(Path path, double top, double tips, double side) {
    // Swaps the axes: length runs down from `top` and depth runs sideways from `tips`. The
    // direction is chosen here, so the shape has to be built with a positive depth.
    return path.transform([&](FinePoint p) { return FinePoint{side > tips ? tips + p.y : tips - p.y, top + p.x}; });
}

} // namespace

void Signs::rule(std::initializer_list<FinePoint> points) {
    Path path{.strokeWidth = kRule * em_, .crisp = true};
    path.nodes.reserve(points.size());
    // One path for all the points, so that the corners are joined and not made of separate line
    // ends.
    for (const FinePoint& point : points) path.nodes.empty() ? path.moveTo(point) : path.lineTo(point);
    figure_.draw(std::move(path));
}

void Signs::frame(const FineRect& box) {
    rule({{box.left, box.top},
          {box.right, box.top},
          {box.right, box.bottom},
          {box.left, box.bottom},
          {box.left, box.top}});
}

void Signs::stroke(FinePoint from, FinePoint to) {
    // Unlike `rule` it does not ask for a crisp path, and so suits the slanted sides of an angle
    // fence.
    figure_.draw(Path{.strokeWidth = kRule * em_}.moveTo(from).lineTo(to));
}

void Signs::arrow(double left, double right, double y, Heads heads) {
    const double spread = 0.16 * em_;
    const auto head = [&](double tip, double back) { rule({{back, y - spread}, {tip, y}, {back, y + spread}}); };
    rule({{left, y}, {right, y}});
    // Each test excludes only the opposite single head, so `Both` passes the two of them.
    if (heads != Heads::Right) head(left, left + 1.5 * spread);
    if (heads != Heads::Left) head(right, right - 1.5 * spread);
}

double Signs::radicalHook(double height) const {
    // Low radicals have a hook of 0.48 of their height, and from about 1.06 em on it grows more
    // slowly. At 1 em high it is 0.48 em, at 3 em it is 0.8 em and not 1.44.
    return std::min(0.48 * height, 0.35 * em_ + 0.15 * height);
}

void Signs::radical(const FineRect& box, double barEnd) {
    const double width = box.width();
    const FinePoint shoulder{box.left + 0.2 * width, box.bottom - radicalHook(box.height())};
    const FinePoint foot{box.left + 0.52 * width, box.bottom};
    const double stem = kStem * em_;
    Path hook{.strokeWidth = kHairline * em_, .filled = true};
    // Goes down one edge of the thick downstroke to the foot and back up the other. The thin
    // rising line and the bar are a separate rule that starts at the same foot.
    hook.moveTo({box.left, shoulder.y + 0.11 * em_})
        .lineTo(shoulder)
        .lineTo({foot.x + 0.3 * stem, foot.y - 1.6 * stem});
    figure_.draw(hook.lineTo(foot).lineTo({shoulder.x - 0.8 * stem, shoulder.y + 0.7 * stem}).close());
    rule({foot, {box.right, box.top}, {barEnd, box.top}});
}

void Signs::divisionBracket(const FineRect& box, double barEnd) {
    figure_.draw(upright(crescent(box.height(), box.width(), em_), box.top, box.left, box.right));
    rule({{box.left, box.top}, {barEnd, box.top}});
}

void Signs::flatBrace(double left, double right, double tips, double cusp) {
    // The shape is built with a positive depth and flipped here when the cusp lies above the tips.
    figure_.draw(brace(right - left, std::abs(cusp - tips), em_).transform([&](FinePoint p) {
        return FinePoint{left + p.x, cusp > tips ? tips + p.y : tips - p.y};
    }));
}

void Signs::dot(FinePoint centre) {
    // The size comes from the stroke's width of 0.12 em; the line itself is only a thousandth of
    // an em long.
    figure_.draw(Path{.strokeWidth = 0.12 * em_}.moveTo(centre).lineTo({centre.x + 0.001 * em_, centre.y}));
}

void Signs::accent(TemplateCode code, const FineRect& box) {
    const auto at = [&](double x, double y) {
        return FinePoint{box.left + x * box.width(), box.top + y * box.height()};
    };
    Path path{.strokeWidth = kRule * em_};
    switch (code) {
    case TemplateCode::Hat: path.moveTo(at(0, 1)).lineTo(at(0.5, 0)).lineTo(at(1, 1)); break;
    case TemplateCode::Tilde:
        path.moveTo(at(0, 0.9)).curveTo(at(0.15, 0.1), at(0.3, 0.2), at(0.5, 0.55));
        path.curveTo(at(0.7, 0.9), at(0.85, 1), at(1, 0.2));
        break;
    // The control points lie above the box, but the curve does not: at its middle y is 0.25 - 0.75
    // * 0.3 = 0.025 of the height.
    case TemplateCode::Arc: path.moveTo(at(0, 1)).curveTo(at(0.25, -0.3), at(0.75, -0.3), at(1, 1)); break;
    case TemplateCode::Accent: path.moveTo(at(0.3, 1)).lineTo(at(0.8, 0)); break;
    default:
        // The dots draw themselves, so this returns before the empty path would be drawn.
        dot(at(0.2, 0.6));
        dot(at(0.8, 0.6));
        return;
    }
    figure_.draw(std::move(path));
}

double Signs::fenceWidth(Fence fence, double height) const {
    // Stops growing at a height of 4 em. At 2 em it is 0.1 em, which makes a parenthesis 0.28 em
    // wide.
    const double growth = std::min(0.05 * height, 0.2 * em_);
    switch (fence) {
    case Fence::Bar: return 0.1 * em_;
    case Fence::DoubleBar: return 0.28 * em_;
    case Fence::Bracket: return 0.17 * em_ + growth / 2;
    case Fence::DoubleBracket: return 0.32 * em_ + growth / 2;
    case Fence::Parenthesis: return 0.18 * em_ + growth;
    case Fence::Angle: return 0.2 * em_ + 1.5 * growth;
    case Fence::Brace: return 0.3 * em_ + growth;
    default: return 0;
    }
}

void Signs::fence(Fence fence, double outer, double inner, double top, double bottom) {
    // Lies 0.17 em from the outer side towards the inner one, whichever of them is on the left, so
    // opening and closing fences share this code.
    const double second = outer + std::copysign(0.17 * em_, inner - outer);
    const double middle = (top + bottom) / 2;
    if (fence == Fence::DoubleBar || fence == Fence::DoubleBracket) rule({{second, top}, {second, bottom}});
    switch (fence) {
    case Fence::Bar:
    case Fence::DoubleBar: rule({{outer, top}, {outer, bottom}}); break;
    case Fence::Bracket:
    case Fence::DoubleBracket: rule({{inner, top}, {outer, top}, {outer, bottom}, {inner, bottom}}); break;
    case Fence::Angle:
        stroke({inner, top}, {outer, middle});
        stroke({outer, middle}, {inner, bottom});
        break;
    case Fence::Parenthesis:
        figure_.draw(upright(crescent(bottom - top, std::abs(inner - outer), em_), top, inner, outer));
        break;
    case Fence::Brace:
        figure_.draw(upright(brace(bottom - top, std::abs(inner - outer), em_), top, inner, outer));
        break;
    default: break;
    }
}

int Signs::enclose(TemplateDecorations decorations) {
    // Taken before anything is added, so both fences get the same height and the mark is centred
    // on them.
    const double top = -figure_.ascent - 0.03 * em_;
    const double bottom = figure_.descent;
    const double margin = 0.12 * em_;
    const double gap = 0.05 * em_;
    int moved = 0;

    const Fence closing = rightFence(decorations.delimiters);
    if (const double width = fenceWidth(closing, bottom - top); width > 0) {
        const double inner = figure_.width + gap;
        fence(closing, inner + width, inner, top, bottom);
        figure_.width = inner + width + margin;
    }
    const Fence opening = leftFence(decorations.delimiters);
    if (const double width = fenceWidth(opening, bottom - top); width > 0) {
        // Room is made in whole units, so what rounding adds falls outside the fence. For a sum of
        // 5.4 the content moves by 6, and the gap between fence and content stays exact.
        moved = figure_.padLeft(std::ceil(margin + width + gap));
        fence(opening, moved - gap - width, moved - gap, top, bottom);
    }
    if (decorations.hasMark()) {
        constexpr std::u16string_view kMarks = u"DB13";
        const gfx::Font font{u"Quillet", em_};
        // Comes after the opening fence, so the mark stands left of it. Both shifts add up in the
        // answer, which a caller needs to find the content again.
        moved += figure_.padLeft(em_ * 10 / 12);
        // `mark - 1` is the index, so `hasMark` may hold only for marks 1 to 4. Adding the axis
        // puts the middle of the mark, not its baseline, halfway up the fences.
        figure_.write(font, {kMarks[decorations.mark - 1]}, 0, (top + bottom) / 2 + kMathAxis * em_);
    }
    return moved;
}

} // namespace quillet
