/*
 * Builds the whole figure of the entered object in the constructor, after which the class only
 * hands out results. The text is measured first; then come three layouts in turn, each tried when
 * the one before does not apply: a grid, a template made of parts, and a template round its own
 * text. The layouts share text_, figure_ and signs_, and use the helpers here for the levels of
 * scripts, the top of the ink and the large operators. Height zero is the baseline of the text's
 * last line, and upward is negative.
 */
#include "embed/equations/Typesetter.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/runs/ShownStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

namespace quillet {
namespace {

using enum TemplateCode;

// In ems
constexpr double kTextAscent = 0.73;
constexpr double kTextDescent = 0.23;
constexpr double kSmallLetterHeight = 0.47;
constexpr double kEmptySlotWidth = 0.6;

gfx::Font fontOf(RtDocument& doc, const RtStyleInfo& style) {
    return RtShownStyle(doc, style, rtGetFontRecord(doc, style.fontIndex), 0).font();
}

bool onlyHoldsSlots(TemplateCode code) {
    return code == LimitStack || code == ScriptStack || code == Quotient || code == SyntheticRows;
}

// An empty text passes too, as does one of paragraph ends alone.
bool holdsOnlyAnchors(const RtTextState& text) {
    return std::ranges::all_of(text.textBlocks, [](const RtTextBlock& block) {
        return std::ranges::all_of(block.text, [](char16_t unit) { return unit == kRtSubrefChar || unit == u'\r'; });
    });
}

/// A piece of the line that stands on the line's baseline. A piece's descent is measured from its own baseline, which a
/// raised or lowered one has moved; `fallback` when every piece is moved.
const RtLineRecord& pieceOnBaseline(RtDocument& doc, const RtTextBlock& block, std::span<const RtLineRecord> line,
                                    const RtLineRecord& fallback) {
    if (line.size() < 2) return fallback;
    const auto unshifted = std::ranges::find_if(line, [&](const RtLineRecord& piece) {
        const RtStyleInfo& style = rtGetStyleAtOffset(doc, block.begin + piece.offset);
        return !style.has(RtStyleItem::Superscript) && !style.has(RtStyleItem::Subscript);
    });
    return unshifted != line.end() ? *unshifted : fallback;
}

/// Without the terminator that closes the list.
std::span<const RtLineRecord> piecesOf(const RtTextBlock& block) {
    // Raising a size of 0 to 1 first keeps the unsigned subtraction from wrapping round.
    return std::span(block.lines).first(std::max<std::size_t>(block.lines.size(), 1) - 1);
}

std::span<const RtLineRecord> firstLineOf(const RtTextBlock& block) {
    const std::span<const RtLineRecord> pieces = piecesOf(block);
    const auto end =
        std::ranges::find_if(pieces, [](const RtLineRecord& piece) { return piece.has(RtPiece::LineEnd); });
    return {pieces.begin(), end == pieces.end() ? end : end + 1};
}

std::span<const RtLineRecord> lastLineOf(const RtTextBlock& block) {
    const std::span<const RtLineRecord> pieces = piecesOf(block);
    const auto start = std::ranges::find_if(pieces.rbegin(), pieces.rend(),
                                            [](const RtLineRecord& piece) { return piece.has(RtPiece::LineStart); });
    // The base of a reverse iterator is one past the piece found, so stepping back includes the
    // piece that starts the line. With no such piece the whole block counts.
    return {start == pieces.rend() ? pieces.begin() : std::prev(start.base()), pieces.end()};
}

struct OperatorSign {
    TemplateCode plain;
    TemplateCode withLimits;
    char16_t character;
    double height; ///< In ems.
};

// writeOperator relies on finding a row, so a code that is to reach it needs an entry in one of
// the two code columns.
constexpr OperatorSign kOperators[] = {
    {Integral, IntegralWithLimits, u'\u222B', 2.0}, {Sum, SumWithLimits, u'\u2211', 1.35},
    {Product, ProductWithLimits, u'\u220F', 1.3},   {Coproduct, CoproductWithLimits, u'\u2210', 1.3},
    {Union, UnionWithLimits, u'\u222A', 1.2},       {Intersection, IntersectionWithLimits, u'\u2229', 1.2},
};

} // namespace

MathBox mathBoxOf(RtSubref& part) {
    const RtSubrefItem& item = part.item();
    return {&part, 1.0 * item.box.width(), 1.0 * item.ascent, 1.0 * item.descent};
}

// An object must be entered, since currentSubref is dereferenced here. Members are initialized in
// the order the class declares them, which lets code_ use object_, and signs_ use figure_ and
// font_.
Typesetter::Typesetter(RtDocument& doc)
    : doc_(doc), object_(*doc.currentSubref), code_(getEmbedType(&object_)),
      font_(fontOf(doc, rtGetStyleAtOffset(doc, 0))), signs_(figure_, font_.size()) {
    measureText();
    // When setGrid finds no cells, the object is set like any other.
    const bool isGrid = object_.item().has(RtSubrefFlag::Grid) && holdsOnlyAnchors(doc_) && setGrid();
    if (!isGrid) {
        const ShortArray<MathBox, 4> parts = collectParts(object_);
        if (!setParts({parts.begin(), parts.size()})) setText();
        signs_.enclose(getTemplateDecorations(&object_));
    }
    // Tall equations in neighbouring lines must not touch.
    if (!object_.parent && figure_.ascent > ems(0.9)) figure_.ascent += ems(0.1);
    // Nested objects are left out, or the extra room would add up level by level. In a font of 10,
    // a descent of 5 becomes 6, while one of 4 stays.
    if (!object_.parent && figure_.descent > ems(0.4)) figure_.descent += ems(0.1);
}

void Typesetter::measureText() {
    const RtTextBlock& firstBlock = doc_.textBlocks.front();
    const RtTextBlock& lastBlock = doc_.textBlocks.back();
    const RtLineRecord& first = pieceOnBaseline(doc_, firstBlock, firstLineOf(firstBlock), firstBlock.lines.front());
    const RtLineRecord& last = pieceOnBaseline(doc_, lastBlock, lastLineOf(lastBlock), lastBlock.lastLine);
    const std::int32_t lastBaseline = last.rect.bottom - last.descent;
    lineAscent_ = lastBaseline - first.rect.top;
    const std::int32_t linesAbove = lastBaseline - (first.rect.bottom - first.descent);
    severalLines_ = linesAbove > 0;

    double size = font_.size();
    // Tables, embedded objects and raised or lowered text can reach beyond what a font size
    // predicts, so with them the laid-out lines decide.
    bool fillsItsLines =
        std::ranges::any_of(doc_.parRuns, [&](const RtRun& run) { return rtGetParRecord(doc_, run.index).isTable(); });
    // Most texts have one style, whose font is already known; working out a font is most of what this costs.
    const RtStyleInfo* measured = &rtGetStyleAtOffset(doc_, 0);
    for (const RtRun& run : doc_.styleRuns) {
        // A run that starts at the end of the text covers no letters, so its size must not count.
        if (run.offset >= doc_.textSize) break;
        const RtStyleInfo& style = rtGetStyleRecord(doc_, run.index);
        if (&style != measured) size = std::max(size, fontOf(doc_, style).size());
        measured = &style;
        fillsItsLines |= style.embedRef || style.has(RtStyleItem::Superscript) || style.has(RtStyleItem::Subscript);
    }
    double ascent = std::round(kTextAscent * size);
    double descent = std::round(kTextDescent * size);
    forEachChildEmbed(doc_, nullptr, [&](const RtSubref& child) {
        ascent = std::max<double>(ascent, child.item().ascent);
        descent = std::max<double>(descent, child.item().descent);
    });

    text_.ascent = fillsItsLines ? lineAscent_ : std::min<double>(linesAbove + ascent, lineAscent_);
    text_.descent = fillsItsLines ? last.descent : std::min<double>(descent, last.descent);
    // An empty slot still takes up 0.6 em, so it does not collapse to nothing.
    if (doc_.textSize > 0)
        text_.width = object_.item().width;
    else if (!object_.isPassThrough())
        text_.width = std::round(ems(kEmptySlotWidth));
}

ShortArray<MathBox, 4> Typesetter::collectParts(RtSubref& holder) const {
    ShortArray<MathBox, 4> parts;
    if (!holder.isPassThrough() || !holdsOnlyAnchors(rtTextOf(doc_, &holder))) return parts;
    forEachChildEmbed(doc_, &holder, [&](RtSubref& child) {
        // Stacks are opened one level deep only, as the recursive call has another holder. A stack
        // of two slots beside a plain slot gives three parts.
        if (&holder == &object_ && onlyHoldsSlots(getEmbedType(&child)))
            for (const MathBox& part : collectParts(child)) parts.push_back(part);
        else
            parts.push_back(mathBoxOf(child));
    });
    return parts;
}

double Typesetter::hanging(const MathBox& box) const {
    // In a font of 10, an ascent of 30 with a descent of 2 gives 30 - 7 = 23, the distance to
    // lower the box. An answer of 0 leaves it where it is.
    const bool isTall = box.ascent > ems(1.7) && box.descent < ems(0.4);
    return isTall ? box.ascent - std::round(ems(kTextAscent)) : 0;
}

double Typesetter::superscriptLevel(const MathBox& base, const MathBox& script) const {
    // The largest demand wins: a least rise, the top of a tall base, or room for the script's
    // descent. In a font of 10, a base ascent of 20 and a script descent of 2 give -15.8.
    return -std::max({ems(0.4), base.ascent - ems(0.42), script.descent + ems(0.15)});
}

double Typesetter::subscriptLevel(const MathBox& base, const MathBox& script) const {
    // The last term keeps the script's top from rising more than 0.38 em above the baseline.
    return std::max({ems(0.2), base.descent - ems(0.05), script.ascent - ems(0.38)});
}

double Typesetter::inkTop() const {
    // One measurement in one font cannot describe such texts, so their box stands for the ink.
    if (doc_.textSize == 0 || severalLines_ || doc_.styleRuns.size() > 2 || countChildEmbeds(doc_) > 0)
        return -text_.ascent;
    // Low ink counts as a small letter: in a font of 10, a top of -1 becomes -4.7.
    return std::min(gfx::glyphBounds(font_, doc_.textBlocks.front().view()).top, -ems(kSmallLetterHeight));
}

gfx::FineRect Typesetter::writeOperator(double width) {
    const OperatorSign& sign = *std::ranges::find_if(
        kOperators, [&](const OperatorSign& s) { return s.plain == code_ || s.withLimits == code_; });
    const std::u16string text{sign.character};
    const gfx::Font model{u"Quillet Regular", font_.size()};
    const double modelHeight = gfx::glyphBounds(model, text).height();
    // The sign is measured once and scaled to its height in the table. In a font of 10, a sum
    // should be 13.5 high; ink of 7.5 gives a font of 18. Ink without height keeps the model,
    // avoiding a division by zero.
    const gfx::Font font = modelHeight > 0 ? model.withSize(model.size() * ems(sign.height) / modelHeight) : model;
    const gfx::FineRect ink = gfx::glyphBounds(font, text);
    const double left = std::max((width - ink.width()) / 2, 0.5);
    return figure_.write(font, text, left - ink.left, axis() - (ink.top + ink.bottom) / 2);
}

} // namespace quillet
