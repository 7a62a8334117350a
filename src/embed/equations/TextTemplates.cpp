/*
 * Sets the templates that are built round one text of their own, such as radicals, bars, accents,
 * arrows, braces and boxes; the constructor comes here when setParts turns the parts down. setText
 * picks a setter by code_, and that setter places text_ in figure_ and draws signs sized to fit
 * it. measureText must have run before, because the setters read the text_ and severalLines_ that
 * it fills in. Heights count downwards from the baseline, so whatever lies above it is negative.
 * Side room, where a setter asks for it, is added last.
 */
#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "embed/equations/Typesetter.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>
#include <cmath>

namespace quillet {

using enum TemplateCode;
using Heads = Signs::Heads;

void Typesetter::setText() {
    const double reach = ems(0.5);
    switch (code_) {
    case SquareRoot:
    case Radicand: return setRadical();
    case Dividend: return setDividend();
    case Overbar: return setBars(1, true);
    case DoubleOverbar: return setBars(2, true);
    case Underbar: return setBars(1, false);
    case DoubleUnderbar: return setBars(2, false);
    case Arc:
    case Hat:
    case Tilde:
    case Accent:
    case Umlaut: return setAccent();
    case Prime: return setPrimes(1);
    case DoublePrime: return setPrimes(2);
    case TriplePrime: return setPrimes(3);

    case RightRay: return setArrow(Heads::Right, true, 0);
    case LeftRay: return setArrow(Heads::Left, true, 0);
    case DoubleRay: return setArrow(Heads::Both, true, 0);
    case RightUnderRay: return setArrow(Heads::Right, false, 0);
    case LeftUnderRay: return setArrow(Heads::Left, false, 0);
    case DoubleUnderRay: return setArrow(Heads::Both, false, 0);
    // For these three codes the arrow goes above the text, and for the next three below it. The
    // overhang counts on both sides: a text 1 em wide gets an arrow of 2 em and starts 0.5 em in.
    case LabelSmallRightArrow: return setArrow(Heads::Right, true, reach);
    case LabelSmallLeftArrow: return setArrow(Heads::Left, true, reach);
    case LabelSmallDoubleArrow: return setArrow(Heads::Both, true, reach);
    case LabelLargeRightArrow: return setArrow(Heads::Right, false, reach);
    case LabelLargeLeftArrow: return setArrow(Heads::Left, false, reach);
    case LabelLargeDoubleArrow: return setArrow(Heads::Both, false, reach);
    // Here the flag gives the label's side of the arrow, the reverse of its sense in setArrow.
    case LabelArrowRightOver: return setLabelledArrow(Heads::Right, true);
    case LabelArrowLeftOver: return setLabelledArrow(Heads::Left, true);
    case LabelArrowDoubleOver: return setLabelledArrow(Heads::Both, true);
    case LabelArrowRightUnder: return setLabelledArrow(Heads::Right, false);
    case LabelArrowLeftUnder: return setLabelledArrow(Heads::Left, false);
    case LabelArrowDoubleUnder: return setLabelledArrow(Heads::Both, false);

    case Overbrace: return setSpan(true, true, false);
    case Underbrace: return setSpan(true, false, true);
    case OverUnderBrace: return setSpan(true, true, true);
    case Overbracket: return setSpan(false, true, false);
    case Underbracket: return setSpan(false, false, true);
    case OverUnderBracket: return setSpan(false, true, true);
    case Box: return setBox(true, false);
    case Slash: return setBox(false, true);
    case SlashBox: return setBox(true, true);

    case Integral:
    case Sum:
    case Product:
    case Coproduct:
    case Union:
    case Intersection:
        // The operator is written first, since the text starts 0.15 em to the right of the edge
        // that writeOperator answers.
        figure_.place(text_, writeOperator().right + ems(0.15));
        figure_.padLeft(ems(0.1));
        return;
    default: return setPlain();
    }
}

void Typesetter::setPlain() {
    const TemplateDecorations decorations = getTemplateDecorations(&object_);
    const RtSubrefItem& item = object_.item();
    // Several lines between fences are cases, or a column.
    const bool onAxis = severalLines_ && decorations.delimiters != 0;
    // This baseline puts the middle of the text box on the axis. An ascent of 40, a descent of 10
    // and an axis of -3 give a baseline of 12, so the box runs from -28 to 22, and its middle is
    // -3.
    figure_.place(text_, 0, onAxis ? axis() + (text_.ascent - text_.descent) / 2 : 0);

    const bool isPart = object_.parent && object_.parent->isPassThrough();
    if (code_ == Cell) {
        const double room = std::round(ems(isMatrixCode(getEmbedType(object_.parent)) ? 0.33 : 0.14));
        figure_.padLeft(room);
        figure_.padRight(room);
    } else if (!isPart) {
        const DecorationInsets fences = decorationInsets(decorations);
        // The stored insets include the room for fences and mark, so only the excess becomes
        // padding: an inset of 5 with 3 for the fence leaves 2, and one of 2 leaves none.
        figure_.padLeft(std::max(item.insetLeft - fences.left, 0));
        figure_.padRight(std::max(item.insetRight - fences.right, 0));
    }
}

void Typesetter::setRadical() {
    const double top = -text_.ascent - ems(0.12);
    // The sign widens by 8% of its height, by 0.35 em at most. In a font of 10, an ascent of 8 and
    // a descent of 2 give a top of -9.2, a height of 11.2 and a width of 6.896.
    const double width = ems(0.6) + std::min(0.08 * (text_.descent - top), ems(0.35));
    const gfx::FineRect inside = figure_.place(text_, width + ems(0.1));
    signs_.radical({ems(0.06), top, width, text_.descent - ems(0.05)}, inside.right + ems(0.08));
    figure_.padRight(ems(0.08));
}

void Typesetter::setDividend() {
    // The working goes on below the bracket, which holds only the first line.
    const double level = severalLines_ ? hanging(text_) : 0;
    const gfx::FineRect inside = figure_.place(text_, ems(0.42), level);
    // A level above 0 means that the text hangs from its first line, so the bracket ends at that
    // line's descent. Several lines that are too low to hang keep level 0 and are bracketed whole.
    const double bottom = level > 0 ? ems(0.23) : inside.bottom;
    signs_.divisionBracket({ems(0.05), inside.top - ems(0.12), ems(0.28), bottom}, inside.right + ems(0.1));
    figure_.padRight(ems(0.05));
}

void Typesetter::setBars(int count, bool over) {
    const double right = figure_.place(text_, 0).right;
    // The step points away from the text, so a second bar lands outside the first. In a font of
    // 10, bars under a descent of 2 lie at 2.3 and 3.9.
    const double step = over ? -ems(0.16) : ems(0.16);
    double y = over ? inkTop() + step : text_.descent + ems(0.03);
    for (int i = 0; i < count; ++i, y += step) signs_.rule({{ems(0.04), y}, {right - ems(0.04), y}});
}

void Typesetter::setAccent() {
    const gfx::FineRect text = figure_.place(text_, 0);
    const bool stretches = code_ != Accent && code_ != Umlaut;
    const double width = stretches ? std::max(text.width() - ems(0.12), ems(0.3)) : ems(0.36);
    const double height = stretches ? std::min(ems(0.13) + 0.06 * width, ems(0.3)) : ems(0.17);
    const double slant = (font_.face() & gfx::kItalic) != 0 ? ems(0.07) : 0;
    // A mark wider than its text would begin to the left of it; the lower bound holds it at the
    // text's edge. The slant moves it right, over the leaning tops of italic letters.
    const double left = std::max((text.width() - width) / 2 + slant, 0.0);
    const double bottom = inkTop() - ems(0.1);
    signs_.accent(code_, {left, bottom - height, left + width, bottom});
}

void Typesetter::setPrimes(std::size_t count) {
    const gfx::FineRect text = figure_.place(text_, 0);
    const std::u16string primes(count, u'\u2032');
    const gfx::Font font{u"Times New Roman", font_.size()};
    const gfx::FineRect ink = gfx::glyphBounds(font, primes);
    // Taking off the ink's own left and top positions the visible marks, not the font's origin,
    // against the corner of the text.
    figure_.write(font, primes, text.right + ems(0.05) - ink.left, text.top - ems(0.03) - ink.top);
    figure_.padRight(ems(0.05));
}

void Typesetter::setArrow(Heads heads, bool over, double overhang) {
    const double length = std::max(text_.width + 2 * overhang, ems(heads == Heads::Both ? 0.8 : 0.5));
    figure_.place(text_, (length - text_.width) / 2);
    signs_.arrow(0, length, over ? inkTop() - ems(0.27) : text_.descent + ems(0.15), heads);
    figure_.padLeft(ems(0.08));
    figure_.padRight(ems(0.08));
}

void Typesetter::setLabelledArrow(Heads heads, bool labelOver) {
    // The font here is the label's, three quarters of the line's.
    const double y = axis() * 4 / 3;
    const double length = std::max(text_.width + ems(1.2), ems(2));
    // The gap runs from the arrow to the label's facing edge, which is its descent when above and
    // its ascent when below.
    figure_.place(text_, (length - text_.width) / 2,
                  labelOver ? y - ems(0.12) - text_.descent : y + ems(0.22) + text_.ascent);
    signs_.arrow(0, length, y, heads);
    figure_.padLeft(ems(0.2));
    figure_.padRight(ems(0.2));
}

void Typesetter::setSpan(bool curly, bool over, bool under) {
    const double width = std::max(text_.width + ems(0.15), ems(0.8));
    const gfx::FineRect text = figure_.place(text_, (width - text_.width) / 2);
    // The tips are the ends nearest the text, and the way is where the back lies from them: -1 up,
    // 1 down. Both calls start from the text's own rectangle, so neither sign shifts the other.
    const auto span = [&](double tips, double way) {
        if (curly) return signs_.flatBrace(0, width, tips, tips + way * ems(0.36));
        const double back = tips + way * ems(0.2);
        signs_.rule({{0, tips}, {0, back}, {width, back}, {width, tips}});
    };
    if (over) span(text.top - ems(0.05), -1);
    if (under) span(text.bottom, 1);
    figure_.padLeft(ems(0.08));
    figure_.padRight(ems(0.08));
}

void Typesetter::setBox(bool framed, bool slashed) {
    const double room = std::round(ems(framed ? 0.25 : 0.1));
    const gfx::FineRect text = figure_.place(text_, room);
    // The box is needed without a frame too, because the slash runs between its corners. In a font
    // of 12, a framed text has a room of 3, hence 2.1 above and 0.6 below.
    const gfx::FineRect box{0, text.top - 0.7 * room, text.right + room, text.bottom + 0.2 * room};
    if (framed) signs_.frame(box);
    if (slashed) signs_.stroke({box.right, box.top}, {box.left, box.bottom});
    figure_.padLeft(ems(0.1));
    figure_.padRight(ems(0.1));
}

} // namespace quillet
