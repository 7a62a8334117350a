/*
 * Draws pieces of plain text with their background, box and lines, and also tab leaders, bullets
 * and the marks of invisible characters. For text, a `Run` ties the resolved style, the port and
 * the piece's position together. Its text must be drawn first, because that step measures the
 * piece and sets `position.to`, from which the box, the lines and the blinking area are taken.
 * Where single characters have to be found again, for underlines by word and for marks,
 * `CharEdges` measures the text once more through the style's own `measureText`. Each entry point
 * holds a `SavedPortState` while it changes the port.
 */
#include "richtext/drawing/runs/RunDrawing.h"

#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Blink.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/drawing/runs/ShownStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/lines/WordRuns.h"
#include "util/ShortArray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace quillet {
namespace {

constexpr RtColor kMarkColor{0x88, 0x88, 0xFF};
constexpr double kMarkSize = 12;
// The room between bullet and text, before scaling to the device.
constexpr std::int32_t kBulletGap = 5;

// The three modes that work by exclusive-or invert what is on the port; the others paint over it.
gfx::Transfer transferOf(RtDrawMode drawMode) {
    using enum RtDrawMode;
    return drawMode == Xor || drawMode == EraseXor || drawMode == ScrollXor ? gfx::Transfer::Invert
                                                                            : gfx::Transfer::Over;
}

// Drawing and `CharEdges` both ask here, so that they share out a justified line's extra width
// alike. If they differed, marks and word underlines would stand beside their characters.
RtMeasureMode spreadOf(const RtDrawPosition& position) {
    return position.pieceFlags & RtPiece::Justifiable ? RtMeasureMode::SpreadOverBlanks
                                                      : RtMeasureMode::SpreadOverChars;
}

/// Where the characters of `text` stand in the port's coordinates. A piece that reads right to left shows its first
/// character rightmost.
class CharEdges {
public:
    // The positions start at 0 and add up in reading order. Each edge is rounded from its own
    // distance to the start, so rounding errors do not pile up along the piece. The extra entry
    // makes `edges_.back()` valid for empty text too.
    CharEdges(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, const RtDrawPosition& position)
        : rightToLeft_((position.pieceFlags & RtPiece::RightToLeft) != 0) {
        std::vector<RtPosition> positions(text.size() + 1);
        walker.style->procs.measureText(doc, walker, text, position.justifyExtra, positions, {}, spreadOf(position));
        for (const RtPosition x : positions) edges_.push_back(rtScaleLength(doc, rtRoundPosition(x)));
        from_ = position.from.x;
        width_ = edges_.back();
    }

    /// The left and right edges of the characters from `begin` to `end`.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> of(std::size_t begin, std::size_t end) const {
        // Reading from the right mirrors the edges within the width. With edges 0, 10 and 30, the
        // first character lies from 20 to 30 and the second from 0 to 20, both counted from
        // `from_`. Left stays the smaller number in either direction.
        if (!rightToLeft_) return {from_ + edges_[begin], from_ + edges_[end]};
        return {from_ + width_ - edges_[end], from_ + width_ - edges_[begin]};
    }

private:
    bool rightToLeft_;
    std::vector<std::int32_t> edges_; ///< from the piece's start, in reading order
    std::int32_t from_ = 0;
    std::int32_t width_ = 0;
};

/// How far the letters of a style reach above the baseline, as drawn. Its own ascent also makes room for a shift.
std::int32_t letterHeight(const RtDocument& doc, const RtShownStyle& shown) {
    return rtScaleLength(doc,
                         std::min<std::int32_t>(shown.style().ascent, static_cast<std::int32_t>(shown.font().size())));
}

// The points lie two pixels apart and step between 0 and 1 below the start: x = 0, 2, 4 gives y =
// 0, 1, 0.
void drawWave(gfx::Port& port, RtPoint start, std::int32_t width) {
    gfx::Polygon wave;
    for (std::int32_t x = 0; x < width; x += 2) wave.points.push_back(start + RtPoint{x, x / 2 % 2});
    port.frame(wave);
}

/// Draws `RtDecoration` lines along a baseline, in the port's foreground colour.
void rtDrawRunLines(gfx::Port& port, RtPoint start, std::int32_t width, std::int32_t height, std::uint32_t lines) {
    using namespace RtDecoration;
    if (width <= 0) return;
    // The line ends on the last pixel inside the width, not on the one after it.
    const auto lineAt = [&](std::int32_t below) {
        port.drawLine(start + RtPoint{0, below}, start + RtPoint{width - 1, below});
    };
    // The dotted pen serves only the lines below the baseline. It is reset before the overline and
    // the strikeout, which stay solid.
    port.setPen({.style = lines & Dotted ? gfx::LineStyle::Dotted : gfx::LineStyle::Solid});
    if (lines & (Underline | Double | Dotted)) lineAt(1);
    if (lines & Double) lineAt(3);
    port.resetPen();
    // Distances count downwards from the baseline, so lines above it are negative: a height of 12
    // puts the overline at -11 and the strikeout at -4.
    if (lines & Overline) lineAt(1 - height);
    if (lines & Strikeout) lineAt(-height / 3);
    if (lines & Wavy) drawWave(port, start + RtPoint{0, 1}, width);
}

/// Sets the direction in which the port sets text for as long as it lives.
class TextDirection {
public:
    TextDirection(gfx::Port& port, bool rightToLeft) : port_(port), before_(port.state().rightToLeft) {
        port.setRightToLeft(rightToLeft);
    }
    // A copy would set the port's direction back a second time, perhaps in the midst of other
    // drawing.
    TextDirection(const TextDirection&) = delete;
    TextDirection& operator=(const TextDirection&) = delete;
    ~TextDirection() { port_.setRightToLeft(before_); }

private:
    gfx::Port& port_;
    bool before_;
};

/// One piece of text being drawn.
struct Run {
    RtDocument& doc;
    RtStyleWalker& walker;
    const RtShownStyle& shown;
    gfx::Port& port;
    std::u16string_view text;
    // A reference, so that the end point found while drawing reaches the caller.
    RtDrawPosition& position;

    // Holds only once `drawText` has set `position.to`; the same goes for `lineBox`.
    [[nodiscard]] std::int32_t width() const { return position.to.x - position.from.x; }
    [[nodiscard]] RtRect lineBox() const {
        return {position.from.x, position.from.y - position.ascent, position.to.x, position.from.y + position.descent};
    }

    // Text that is shown as stored is drawn from views, without a copy. Otherwise the style cuts
    // it into segments with fonts of their own. In both cases the hyphen of a broken word is a
    // segment of its own after the text, in the style's font, as it is not part of the stored
    // text.
    void drawText() const {
        const gfx::TextSpacing spacing = shown.spacing(text, position.justifyExtra, spreadOf(position));
        const bool hyphenated = (position.pieceFlags & RtPiece::Hyphenated) != 0;
        const std::u16string_view hyphen{&doc.globals.hyphenChar, 1};
        if (shown.showsAsStored()) {
            const std::array<std::u16string_view, 2> segments{text, hyphen};
            return drawSegments(std::span{segments}.first(hyphenated ? 2 : 1), spacing);
        }
        std::vector<RtFontSegment> segments = shown.segments(walker, text);
        if (hyphenated) segments.push_back({shown.font(), std::u16string{hyphen}});
        drawSegments(segments, spacing);
    }

    /// Each segment is a `RtFontSegment`, or text in the style's own font.
    template <class Segments>
    void drawSegments(const Segments& segments, gfx::TextSpacing spacing) const {
        // Measures all segments before painting any, because the background needs the whole width
        // and has to lie under the text.
        const double ratio = rtScaleRatio(doc);
        ShortArray<double, 2> widths;
        double width = 0;
        for (const auto& segment : segments) {
            widths.push_back(fontOf(segment).exactWidth(textOf(segment), spacing));
            width += widths.back();
        }
        // The sum is rounded once, after scaling: two segments of 10.4 make 20.8 and so 21, where
        // rounding each would give 20.
        position.to = position.from + RtPoint{static_cast<std::int32_t>(std::lround(width * ratio)), 0};
        drawBackground();

        // The pen is placed once; each segment then follows on from where the one before it ended.
        port.moveTo(position.from);
        // A piece that reads right to left shows its last segment leftmost, and each from the right.
        const bool rightToLeft = (position.pieceFlags & RtPiece::RightToLeft) != 0;
        const TextDirection direction{port, rightToLeft};
        for (std::size_t place = 0; place < std::size(segments); ++place) {
            const std::size_t i = rightToLeft ? std::size(segments) - 1 - place : place;
            const auto& segment = segments[i];
            shown.applyTo(port, fontOf(segment), spacing);
            // At the document's own size the port draws with the segment's font and spacing, as just measured.
            if (ratio == 1)
                port.drawMeasuredText(textOf(segment), widths.begin()[i]);
            else
                port.drawText(textOf(segment));
        }
    }
    // These overloads let `drawSegments` treat both kinds of segment alike. A plain view carries
    // no font, so it takes the style's.
    [[nodiscard]] const gfx::Font& fontOf(const RtFontSegment& segment) const { return segment.font; }
    [[nodiscard]] const gfx::Font& fontOf(std::u16string_view) const { return shown.font(); }
    [[nodiscard]] static std::u16string_view textOf(const RtFontSegment& segment) { return segment.text; }
    [[nodiscard]] static std::u16string_view textOf(std::u16string_view text) { return text; }

    // Shading takes the place of the style's own back colour. The transparent colour means no
    // fill, which leaves what is already there visible through the text.
    void drawBackground() const {
        const RtColor color =
            shown.style().has(RtStyleItem::Shaded) ? rtWalkerShading(walker) : shown.style().backColor;
        if (color != doc.globals.transparentColor) port.fill(lineBox(), color);
    }

    void rtDrawWordUnderline(std::uint32_t lines) const {
        const CharEdges edges{doc, walker, text, position};
        // The search for words gets a copy, so that the caller's walker stays where it is.
        RtStyleWalker probe = walker;
        for (RtOffset at = 0; at < rtLength(text);) {
            const RtWordRun next = rtNextWordRun(doc, probe, text, walker.position, {at, rtLength(text)});
            if (next.word.empty()) break;
            const auto [left, right] =
                edges.of(static_cast<std::size_t>(next.word.begin), static_cast<std::size_t>(next.word.end));
            rtDrawRunLines(port, {left, position.from.y}, right - left, letterHeight(doc, shown), lines);
            // Goes on no earlier than the end of the word just underlined, so that no word is
            // taken twice.
            at = std::max(next.next, next.word.end);
        }
    }

    /// Hidden text that is shown all the same is struck out with dots.
    void rtDrawStrikeLine() const {
        // Lines that run on across blanks even when the style underlines by word. With `ByWord`,
        // `Underline` and `Strikeout` set, the underline is drawn word by word and the strikeout
        // over the whole width.
        constexpr std::uint32_t kUnbroken = RtDecoration::Overline | RtDecoration::Strikeout;
        const std::int32_t height = letterHeight(doc, shown);
        std::uint32_t lines = rtDecorationBits(shown.style());
        if (lines & RtDecoration::ByWord) {
            rtDrawWordUnderline(lines & ~kUnbroken);
            lines &= kUnbroken;
        }
        rtDrawRunLines(port, position.from, width(), height, lines);
        // The dotted line is drawn 1 below the start it is given, which the + 1 makes up for. At a
        // height of 12 the start is at -5 and the line at -4, just where a strikeout would be.
        if (walker.style->has(RtStyleItem::Hidden) && walker.effectiveMark == 0)
            rtDrawRunLines(port, position.from - RtPoint{0, height / 3 + 1}, width(), height, RtDecoration::Dotted);
    }

    /// Neighbouring boxed runs share one box.
    void rtFrameRun() const {
        // Offsets outside the text count as not boxed, so a box at either end of the document is
        // closed there.
        const auto isBoxed = [&](RtOffset offset) {
            return offset >= 0 && offset < doc.textSize && rtGetStyleAtOffset(doc, offset).has(RtStyleItem::Boxed);
        };
        const RtRect box = lineBox();
        if (box.isEmpty()) return;
        const RtPoint last = box.bottomRight() - RtPoint{1, 1};
        port.drawLine(box.topLeft(), {last.x, box.top});
        port.drawLine({box.left, last.y}, last);
        // Top and bottom are drawn for each piece, but a side only where the neighbouring
        // character has no box.
        if (!isBoxed(walker.position - 1)) port.drawLine(box.topLeft(), {box.left, last.y});
        if (!isBoxed(walker.position + rtLength(text))) port.drawLine({last.x, box.top}, last);
    }
};

// Stands left of the text and halfway up the line. With a side of 8, a gap of 5, an ascent of 12
// and a descent of 4, the corner lies 13 left of the start and, from -12 + (16 - 8) / 2, 8 above
// the baseline.
void drawBullet(RtDocument& doc, const RtStyleWalker& walker, const RtDrawPosition& position) {
    const std::int32_t side = rtScaleLength(doc, doc.globals.bulletIndent);
    const RtPoint corner{position.from.x - side - rtScaleLength(doc, kBulletGap),
                         position.from.y - position.ascent + (position.ascent + position.descent - side) / 2};
    rtDevicePort(doc.device).setForeColor(walker.style->textColor);
    rtDrawBullet(doc.device, RtRect::at(corner, {side, side}), walker.paragraph->level);
}

/// 0 for a character that needs none.
char16_t markOf(const RtGlobals& globals, char16_t unit) {
    if (unit == u' ') return globals.spaceMark;
    if (unit == globals.paragraphEndChar) return globals.paragraphEndMark;
    if (unit == globals.lineBreakChar) return globals.lineBreakMark;
    if (unit == globals.tabChar) return globals.tabMark;
    if (unit == globals.pageBreakChar) return globals.pageBreakMark;
    return unit == globals.areaBreakChar ? globals.areaBreakMark : 0;
}

void drawMarks(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, const RtDrawPosition& position) {
    const RtGlobals& globals = doc.globals;
    // Settled before the text is cut below, since the test needs its full length.
    const bool endsText =
        walker.position + rtLength(text) == doc.textSize && !(position.pieceFlags & RtPiece::AnyBreak);
    // The blanks that end a justified line take no share of its extra width.
    if (position.justifyExtra != 0 && (position.pieceFlags & RtPiece::LineEnd))
        text = text.substr(0, text.find_last_not_of(u' ') + 1);
    // Measured after the cut, so that the extra width falls on the blanks that are left. In a text
    // of blanks alone nothing is found, the sum wraps round to 0 and the text becomes empty.
    const CharEdges edges{doc, walker, text, position};

    gfx::Port& port = rtDevicePort(doc.device);
    // Marks have one size whatever style they stand in, so it is scaled here along with the
    // document.
    port.setFont(rtStyleFont(doc, globals.defaultStyle, globals.defaultFont).withSize(kMarkSize * rtScaleRatio(doc)));
    port.setTextSpacing({});
    port.setForeColor(kMarkColor);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A mark of 0 in the globals also leaves its character unmarked.
        if (const char16_t mark = markOf(globals, text[i]))
            port.drawText({edges.of(i, i + 1).first, position.from.y}, {&mark, 1});
    }
    // The empty range at the end gives the point where reading stops: the right end, or the left
    // one in a piece that reads right to left.
    if (endsText)
        port.drawText({edges.of(text.size(), text.size()).first, position.from.y}, {&globals.endOfTextMark, 1});
}

} // namespace

void rtDrawTextProc(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t index,
                    std::int32_t count, RtDrawPosition& position, RtDrawMode drawMode) {
    // Suppressed text returns with this, as a piece without width.
    position.to = position.from;
    const RtShownStyle shown{doc, walker};
    if (shown.isSuppressed()) return;

    gfx::Port& port = rtDevicePort(doc.device);
    const gfx::SavedPortState saved{port};
    port.resetPen();
    port.setTextMode(transferOf(drawMode));
    const Run run{doc, walker, shown, port, text.substr(index, count), position};
    run.drawText();
    if (shown.style().has(RtStyleItem::Boxed)) run.rtFrameRun();
    run.rtDrawStrikeLine();
    // Comes last, so that it acts on the finished piece with its box and lines.
    if (shown.style().has(RtStyleItem::Blink)) rtBlinkInvert(doc, run.lineBox());
}

void rtDrawTabLeader(RtDocument& doc, RtStyleWalker& walker, const RtTab& tab, const RtRect& gap) {
    constexpr double kMostLeaders = 4096;
    const RtShownStyle shown{doc, walker};
    gfx::Port& port = rtDevicePort(doc.device);
    const gfx::SavedPortState saved{port};
    shown.applyTo(port, shown.font(), {});

    const auto leader = static_cast<char16_t>(tab.tabWord3);
    // Leaders are set flush right, and what is left over stays empty on the left: a gap of 50 and
    // a width of 4 give 12 leaders and 2 over. A character without width, or one wider than the
    // gap, gives none. The upper limit keeps the string short when the character is very narrow.
    if (const double width = port.font().exactWidth({&leader, 1}); width > 0 && gap.width() >= width) {
        const std::u16string leaders(static_cast<std::size_t>(std::min(gap.width() / width, kMostLeaders)), leader);
        port.drawText({gap.right - port.textWidth(leaders), gap.bottom}, leaders);
    }
    // A gap holds no words, so a style that underlines by word draws no lines in it.
    if (const std::uint32_t lines = rtDecorationBits(shown.style()); !(lines & RtDecoration::ByWord))
        rtDrawRunLines(port, {gap.left, gap.bottom}, gap.width(), letterHeight(doc, shown), lines);
}

void rtDrawInvisibles(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtDrawPosition& position,
                      RtDrawMode) {
    const bool bulleted =
        (position.pieceFlags & RtPiece::ParagraphStart) && (walker.paragraph->flags & RtParFlag::Bulleted);
    const bool marked = doc.has(RtAttr::ShowInvisibles) && !doc.has(RtAttr::Printing) &&
                        !(walker.style->styleFlags & RtStyleFlag::NotText);
    // A bullet does not depend on whether invisibles are shown; marks do, and they are left out in
    // print.
    if (!(bulleted || marked) || text.starts_with(kRtSubrefChar)) return;

    const gfx::SavedPortState saved{rtDevicePort(doc.device)};
    if (bulleted) drawBullet(doc, walker, position);
    if (marked) drawMarks(doc, walker, text, position);
}

} // namespace quillet
