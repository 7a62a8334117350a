#pragma once

#include "embed/TemplateCode.h"
#include "embed/equations/Figure.h"

#include <initializer_list>

namespace quillet {

/// Draws the signs that stretch with their content into a figure, in the weight of a font whose size is `em`.
class Signs {
public:
    enum class Heads { Left, Right, Both };

    Signs(Figure& figure, double em) : figure_(figure), em_(em) {}

    /// A thin line through the points, sharp on a screen.
    void rule(std::initializer_list<gfx::FinePoint> points);
    void frame(const gfx::FineRect& box);
    /// A thin line at any angle.
    void stroke(gfx::FinePoint from, gfx::FinePoint to);
    void arrow(double left, double right, double y, Heads heads);

    /// The sign fills `box`, and its bar goes on to `barEnd`.
    void radical(const gfx::FineRect& box, double barEnd);
    void divisionBracket(const gfx::FineRect& box, double barEnd);
    /// How far up from its bottom the hook of a radical of that height begins.
    [[nodiscard]] double radicalHook(double height) const;

    /// `tips` is where the ends are and `cusp` where the middle points to.
    void flatBrace(double left, double right, double tips, double cusp);
    /// The shape of a `Hat`, `Tilde`, `Arc`, `Accent` or `Umlaut`.
    void accent(TemplateCode code, const gfx::FineRect& box);

    /// Puts the fences round all that the figure holds, and the mark before them. Answers how far that moved it.
    int enclose(TemplateDecorations decorations);

private:
    [[nodiscard]] double fenceWidth(Fence fence, double height) const;
    /// `outer` and `inner` are its two sides, so a closing fence is an opening one drawn backwards.
    void fence(Fence fence, double outer, double inner, double top, double bottom);
    void dot(gfx::FinePoint centre);

    Figure& figure_;
    double em_;
};

/// The height of the middle of "+" and "=" above the baseline, in ems. Fraction bars lie on it.
inline constexpr double kMathAxis = 0.26;

} // namespace quillet
