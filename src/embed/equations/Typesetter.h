#pragma once

#include "embed/TemplateCode.h"
#include "embed/equations/Figure.h"
#include "embed/equations/Signs.h"
#include "util/ShortArray.h"

#include <span>
#include <utility>

namespace quillet {

struct RtDocument;

/// Works out the figure of the entered object from its laid-out text and its measured parts. It changes nothing, so
/// measuring and drawing get the same figure. All distances are in proportion to the font.
class Typesetter {
public:
    explicit Typesetter(RtDocument& doc);
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    [[nodiscard]] const Figure& figure() const& { return figure_; }
    [[nodiscard]] Figure figure() && { return std::move(figure_); }
    /// From the top of the text's first line to the baseline of its last.
    [[nodiscard]] std::int32_t lineAscent() const { return lineAscent_; }

private:
    using Parts = std::span<const MathBox>;

    void measureText();
    /// The slots in reading order, through the stacks that only hold them; empty when there is other text between.
    [[nodiscard]] ShortArray<MathBox, 4> collectParts(RtSubref& holder) const;
    [[nodiscard]] double ems(double count) const { return count * font_.size(); }
    [[nodiscard]] double axis() const { return -ems(kMathAxis); }
    /// Where the baseline of a box goes for its first line to stand on the template's.
    [[nodiscard]] double hanging(const MathBox& box) const;
    [[nodiscard]] double superscriptLevel(const MathBox& base, const MathBox& script) const;
    [[nodiscard]] double subscriptLevel(const MathBox& base, const MathBox& script) const;
    /// The top of the text's own ink, on which accents sit.
    [[nodiscard]] double inkTop() const;
    /// Centres the operator on the axis, and in `width` when that is more than its own.
    gfx::FineRect writeOperator(double width = 0);

    // Templates made of parts (PartTemplates.cpp). The first answers false for parts that do not fit the code.
    bool setParts(Parts parts);
    void setFraction(const MathBox& numerator, const MathBox& denominator);
    void setRow(Parts parts, double gap);
    void setNthRoot(const MathBox& index, const MathBox& radicand);
    void setQuotient(const MathBox& divisor, const MathBox& quotient, const MathBox& dividend);
    void setSyntheticDivision(const MathBox& divisor, const MathBox& work, const MathBox& result);
    void setAnnuity(const MathBox& periods, const MathBox& rate);
    void setAngle(const MathBox& magnitude, const MathBox& angle);
    void setScripts(const MathBox& base, const MathBox* above, const MathBox* below);
    void setOverUnder(const MathBox* above, const MathBox& base, const MathBox* below);
    void setLimits(const MathBox& upper, const MathBox& lower, const MathBox& operand);

    // Templates round their own text (TextTemplates.cpp)
    void setText();
    void setPlain();
    void setRadical();
    void setDividend();
    void setBars(int count, bool over);
    void setAccent();
    void setPrimes(std::size_t count);
    void setArrow(Signs::Heads heads, bool over, double overhang);
    void setLabelledArrow(Signs::Heads heads, bool labelOver);
    void setSpan(bool curly, bool over, bool under);
    void setBox(bool framed, bool slashed);

    /// Rows of cells, with their rules, labels and fences (Grids.cpp). False when there are no cells.
    bool setGrid();

    RtDocument& doc_;
    RtSubref& object_;
    TemplateCode code_;
    gfx::Font font_;
    Figure figure_;
    Signs signs_;
    MathBox text_;
    std::int32_t lineAscent_ = 0;
    bool severalLines_ = false;
};

/// A measured part.
[[nodiscard]] MathBox mathBoxOf(RtSubref& part);

} // namespace quillet
