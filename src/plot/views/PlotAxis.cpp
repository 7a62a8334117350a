/*
 * Stores, evaluates and draws one axis of a plot. The unit arrives as text and becomes a tidied
 * expression and a number; tick labels are built by taking that expression apart into coefficient,
 * symbol and divisor, so π/2 yields fractions of π, not decimals. Drawing relies on firstTick,
 * tickCount and labelPhase being set beforehand, and goes to a horizontal or a vertical routine:
 * line, break, arrowheads and ticks first, then the axis label, then the tick labels that fit. The
 * stream constructor, write and addSize share one record layout and have to change together.
 */
#include "plot/views/PlotAxis.h"

#include "calc/expression/ExpressionHook.h"
#include "calc/expression/TextCursor.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/geometry/PlotGeometry.h"
#include "plot/stream/PlotStream.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace quillet {
namespace {

constexpr std::uint32_t kUnitExpressionVersion = 5;
constexpr std::uint32_t kArrowVersion = 6;
constexpr char16_t kScriptE = u'\u212F';
constexpr double kPi = 3.14159265358979323846;

/// Toward zero, and within what pixels can be: a range far out or a stored value that is no number stays drawable.
int trunc(double value) {
    // The limit fits in an int and leaves room to add ordinary pixel positions to the result. NaN
    // is tested first because std::clamp would pass it through, and casting it to int is
    // undefined.
    constexpr double kLimit = 1e9;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

bool isWhole(double value) {
    // Below 1e15 a double still holds whole numbers exactly, so the remainders taken in wholeGcd
    // are exact too.
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15;
}

// Euclid's algorithm on doubles: for 6 and 4 the pair goes (6, 4), (4, 2), (2, 0) and the result
// is 2. Fractions, infinities and a zero `b` give 1, so dividing by the result changes nothing.
double wholeGcd(double a, double b) {
    if (!isWhole(a) || !isWhole(b) || b == 0) return 1;
    a = std::abs(a);
    b = std::abs(b);
    while (b != 0) a = std::fmod(a, b), std::swap(a, b);
    return a == 0 ? 1 : a;
}

/// A plain decimal number at `position`, which moves past it; nothing when there is none.
std::optional<double> leadingNumber(const MString& text, int& position) {
    // Takes the run of digits and dots; a sign or an exponent is not part of it. "0.5π" moves the
    // position to 3, while "π/2" gives nothing and leaves the position where it was.
    const int start = position;
    while (position < text.length() && (isAsciiDigit(text[position]) || text[position] == u'.')) ++position;
    if (position == start) return std::nullopt;
    return text.substring(start, position - start).toDouble();
}

MString withLetterE(MString text) {
    text.replace(MString(kScriptE), "e");
    return text;
}

/// The passes, from 0 up to `count`, of a mark drawn again one pixel further each pass that can show between `low`
/// and short of `high`: the first and one past the last. Pass p stands at `start` + `step` · p (`step` is 1 or -1) and
/// reaches from `near` to `far` pixels beyond that. A stored pen can be thousands of pixels thick, and a mark drawn
/// as often, where the frame shows a few hundred.
std::pair<int, int> passesShown(int start, int step, int count, int near, int far, int low, int high) {
    // A pixel of room either way for the rounding of the mark's ends.
    const std::int64_t lowest = std::int64_t{low} - far - 1;
    // A pass at position x covers x + near to x + far, so it can show while x is at least low -
    // far and below high - near. With start 0, step 1, count 5000, near -8, far 0, low 100 and
    // high 400, the passes are 99 up to 409, not all 5000. The sums are 64-bit so that large
    // stored values cannot overflow them.
    const std::int64_t highest = std::int64_t{high} - near + 1;
    const std::int64_t first = step > 0 ? lowest - start : start - highest + 1;
    const std::int64_t end = step > 0 ? highest - start : start - lowest + 1;
    const auto within = [count](std::int64_t pass) {
        return static_cast<int>(std::clamp<std::int64_t>(pass, 0, count));
    };
    // Both bounds stay within 0 and `count` and the end is never below the first, so a mark wholly
    // outside the frame gives an empty range.
    return {within(first), std::max(within(first), within(end))};
}

} // namespace

PlotAxis::PlotAxis(Direction direction) : direction_(direction) {
    // Going through the setter fills unitExpression and unitValue along with the text; labels are
    // built from the expression, not from unitText.
    setUnitText("1");
}

PlotAxis::PlotAxis(Direction direction, PlotStreamReader& stream) : direction_(direction) {
    // The reads follow the order and widths in write. The version is not a parameter:
    // plotStreamVersion has to hold the version of this record before the constructor runs.
    pixelsPerTick = stream.i16();
    labelSpacing = stream.i16();
    unitText = stream.string();
    unitValue = stream.f32();
    axisLabel = stream.string();
    penWidth = stream.i16();
    penHeight = stream.i16();
    showTicks = stream.i16() != 0;
    showLabels = stream.i16() != 0;
    // An older record's text is taken as it stands, without the lowering and removal of spaces
    // that updateUnitValue does.
    unitExpression = plotStreamVersion >= kUnitExpressionVersion ? stream.string() : unitText;
    if (plotStreamVersion >= kArrowVersion) {
        lowArrow = stream.i16() != 0;
        highArrow = stream.i16() != 0;
    }
    // Stored data may hold what no dialog lets through.
    pixelsPerTick = std::max(pixelsPerTick, 1);
    // drawVertical takes a remainder by this spacing, so 0 would be a division by zero there.
    labelSpacing = std::max(labelSpacing, 1);
    // A unit value of 0, infinity or NaN is worked out again from the text, which also rebuilds
    // unitExpression. Afterwards the value is finite and not 0.
    if (unitValue == 0 || !std::isfinite(unitValue)) updateUnitValue();
}

void PlotAxis::write(PlotStreamWriter& stream) const {
    // The newest layout is written whatever version was read, so the expression and both arrows
    // are included each time. Zoom, firstTick, tickCount and labelPhase are not part of the
    // record.
    stream.i16(pixelsPerTick);
    stream.i16(labelSpacing);
    stream.string(unitText);
    stream.f32(unitValue);
    stream.string(axisLabel);
    stream.i16(penWidth);
    stream.i16(penHeight);
    stream.i16(showTicks);
    stream.i16(showLabels);
    stream.string(unitExpression);
    stream.i16(lowArrow);
    stream.i16(highArrow);
}

void PlotAxis::addSize(std::uint32_t& total) const {
    // Adds to the caller's total without resetting it. The 4 is the unit value, 2 * 4 covers pen
    // width, pen height and the two show flags, and 2 * 2 the arrows.
    total += 2 + 2 + streamStringSize(unitText) + 4 + streamStringSize(axisLabel) + 2 * 4 +
             streamStringSize(unitExpression) + 2 * 2;
}

// The fields themselves are scaled, so calls compound: a spacing of 20 becomes 40 after a factor
// of 2 and 80 after another, while `zoom` holds just the last factor. The pen has no lower bound
// here; at 0 the line, ticks and arrows are left out but labels are still drawn.
void PlotAxis::setZoom(double factor) {
    zoom = factor;
    penWidth = plotRound(penWidth * factor);
    penHeight = plotRound(penHeight * factor);
    pixelsPerTick = std::max(plotRound(pixelsPerTick * factor), 1);
}

void PlotAxis::setUnitText(const MString& text) {
    unitText = text;
    updateUnitValue();
}

bool PlotAxis::updateUnitValue() {
    // The text stays as typed and the expression is the working copy. The hook runs before the
    // evaluation, so the evaluator and tickLabelText work from the same string.
    unitExpression = unitText.lowered();
    unitExpression.replace(" ", "");
    applyExpressionTextHook(unitExpression);
    const PlotValue value = evaluatePlotValue(unitExpression, true);
    // For "0" the value becomes 1 and the result is false, while the expression stays "0";
    // tickLabelText likewise counts a leading 0 as 1, so labels and value agree.
    unitValue = value.isFinite() && value.value != 0 ? value.value : 1;
    return value.isFinite() && value.value != 0;
}

// Splits the expression into number, symbol and divisor, multiplies by `k` and reduces. For "3π/4"
// and k = 2: a = 3, symbol π, d = 4; value 6 and divisor 4 share the factor 2, which gives "3π"
// over "2".
void PlotAxis::tickLabelText(int k, bool force, bool keepScriptE, MString& numerator, MString& denominator) const {
    numerator.clear();
    denominator.clear();
    // Both texts are already cleared here, so callers recognise an unlabelled tick by two empty
    // strings.
    if (k == 0 && !force) return;
    int position = 0;
    const std::optional<double> leading = leadingNumber(unitExpression, position);
    const double a = leading && *leading != 0 ? *leading : 1;
    const int slash = unitExpression.find(u'/', position);
    // The symbol is whatever stands between the leading number and the slash, or up to the end
    // without a slash. It is empty for plain numbers.
    const MString symbol = unitExpression.substring(position, slash < 0 ? INT32_MAX : slash - position);
    double d = 1;
    if (slash >= 0) {
        int after = slash + 1;
        const std::optional<double> divisor = leadingNumber(unitExpression, after);
        d = divisor && *divisor != 0 ? *divisor : 1;
    }
    double value = a * k;
    // Just whole numbers are reduced: "0.5" with k = 3 keeps 1.5. A forced 0 over 4 has the common
    // factor 4, so its divisor becomes 1 and no fraction appears.
    const double g = wholeGcd(value, d);
    value /= g;
    const double divisor = d / g;
    // A coefficient of 1 is dropped before a symbol, giving π and -π, but a plain unit still needs
    // its "1".
    if ((value == 1 || value == -1) && !symbol.isEmpty())
        numerator = value == 1 ? MString() : MString("-");
    else
        numerator = formatText("%.5g", value);
    // Zero is written "0", not "0π".
    if (value != 0) numerator += symbol;
    if (divisor != 1) denominator = formatText("%.5g", divisor);
    if (!keepScriptE) {
        numerator = withLetterE(numerator);
        denominator = withLetterE(denominator);
    }
}

// `t` counts ticks from the value 0: firstTick ticks lie before it and labelPhase is the index of
// the first labelled one.
bool PlotAxis::labelForTick(int n, MString& numerator, MString& denominator) const {
    int t = labelPhase - firstTick + labelSpacing * n;
    // With a phase below 1, labels from 0 onward move one spacing on. For phase 0, firstTick 5 and
    // spacing 1, n = 4 gives -1 and n = 5 gives 1, passing over the unlabelled 0.
    if (t >= 0 && labelPhase < 1) t += labelSpacing;
    // The last tick is tickCount - firstTick - 1. Past it both strings keep what the caller had in
    // them.
    if (t >= tickCount - firstTick) return false;
    tickLabelText(t, false, true, numerator, denominator);
    return true;
}

gfx::Size PlotAxis::measureLabel(const PlotCanvas& canvas, const MString& numerator, const MString& denominator) const {
    const int width = std::max(canvas.textWidth(numerator), canvas.textWidth(denominator));
    const int height = canvas.textHeight() * (denominator.isEmpty() ? 1 : 2);
    return {width, height};
}

void PlotAxis::drawLabel(PlotCanvas& canvas, const gfx::Rect& cell, const MString& numerator,
                         const MString& denominator, bool rightAligned) const {
    const gfx::Size size = measureLabel(canvas, numerator, denominator);
    const int left = rightAligned ? cell.right - size.width : cell.left + 1 + (cell.width() - size.width) / 2;
    const int middle = cell.top + cell.height() / 2;
    if (denominator.isEmpty()) {
        // The text position is a baseline, raised a fifth of the height above the bottom to leave
        // room for descenders.
        canvas.text({left, middle + size.height / 2 - size.height / 5}, numerator);
        return;
    }
    // The fraction bar sits just above the middle, the numerator's baseline 3 pixels over it and
    // the denominator's 3 above the bottom; the narrower text is centred on the wider.
    const int bar = middle - 2;
    canvas.line({left - 1, bar}, {left + size.width, bar});
    const int top = middle - size.height / 2;
    canvas.text({left + (size.width - canvas.textWidth(numerator)) / 2, bar - 3}, numerator);
    canvas.text({left + (size.width - canvas.textWidth(denominator)) / 2, top + size.height - 3}, denominator);
}

void PlotAxis::drawArrowhead(PlotCanvas& canvas, gfx::Point tip, int degrees, int length) const {
    const gfx::Size pen = canvas.penSize();
    const int passes = direction_ == Direction::Horizontal ? pen.height : pen.width;
    // Strokes are one pixel thin and the thickness comes from repeating them along the axis. The
    // caller's pen is put back at the end, since the ticks are drawn with it afterwards.
    canvas.setPenSize({1, 1});
    const double back = (degrees + 180) * kPi / 180;
    const double along = degrees * kPi / 180;
    // Each pass steps back from the tip along the axis, the way both strokes go from it: left for 0 degrees, down for
    // 90, right for 180, up for 270. Across the axis, a stroke at 45 degrees reaches as far as it goes along it.
    const bool upright = degrees == 90 || degrees == 270;
    const int away = degrees == 0 || degrees == 270 ? -1 : 1;
    const gfx::Rect shown = canvas.port().clip().bounds();
    const int across = upright ? tip.x : tip.y;
    const int acrossLow = upright ? shown.left : shown.top;
    const int acrossHigh = (upright ? shown.right : shown.bottom) - 1;
    // The reach of a 45 degree stroke along either direction: a length of 10 gives 7.
    const int stroke = plotRound(length * std::sqrt(0.5));
    // Distances across the axis from the tip to the nearest and farthest visible pixel. If the tip
    // is at y = 50, the frame starts at 60 and the strokes reach 7, nearest is 10 and no pass is
    // drawn.
    const int nearest = std::max({acrossLow - across, across - acrossHigh, 0});
    const int farthest = std::min(std::max(std::abs(acrossLow - across), std::abs(acrossHigh - across)), stroke);
    const auto [firstPass, endPass] =
        nearest > stroke + 1 ? std::pair{0, 0}
                             : passesShown(upright ? tip.y : tip.x, away, std::max(passes, 1),
                                           away > 0 ? nearest : -farthest, away > 0 ? farthest : -nearest,
                                           upright ? shown.top : shown.left, upright ? shown.bottom : shown.right);
    for (int pass = firstPass; pass < endPass; ++pass) {
        // Angles run counter-clockwise while pixel y grows downward, hence the opposite signs for
        // x and y.
        const gfx::Point from{tip.x - plotRound(pass * std::cos(along)), tip.y + plotRound(pass * std::sin(along))};
        for (const double side : {-kPi / 4, kPi / 4}) {
            const double angle = back + side;
            canvas.line(from,
                        {from.x + plotRound(length * std::cos(angle)), from.y - plotRound(length * std::sin(angle))});
        }
    }
    canvas.setPenSize(pen);
}

void PlotAxis::drawEndMark(PlotCanvas& canvas, gfx::Point at, int pin) const {
    // The strokes join into one zigzag. For a = 8 it runs from x - 8 on the axis to x - 6 four
    // pixels below, to x - 2 four pixels above, and back to the axis at x.
    const int a = std::abs(pin);
    const gfx::Size pen = canvas.penSize();
    const gfx::Rect shown = canvas.port().clip().bounds();
    canvas.setPenSize({1, 1});
    if (direction_ == Direction::Horizontal) {
        // With a negative pin the mark starts a pen width earlier, where the axis line stopped:
        // crossing 200, pin -8 and pen 1 end the line at 191, and the zigzag runs from 191 to 199.
        const int x0 = pin < 0 ? at.x - penWidth : at.x;
        const int yc = at.y + penHeight / 2;
        const auto [firstPass, endPass] = passesShown(x0, 1, std::max(pen.width, 1), -a, 0, shown.left, shown.right);
        for (int pass = firstPass; pass < endPass; ++pass) {
            const int x = x0 + pass;
            canvas.line({x - a / 4, yc - a / 2}, {x, yc});
            canvas.line({x - 3 * a / 4, yc + a / 2}, {x - a / 4, yc - a / 2});
            canvas.line({x - a, yc}, {x - 3 * a / 4, yc + a / 2});
        }
    } else {
        const int xc = at.x + penWidth / 2;
        const int y0 = pin < 0 ? at.y - penHeight : at.y;
        const auto [firstPass, endPass] = passesShown(y0, 1, std::max(pen.height, 1), -a, 0, shown.top, shown.bottom);
        for (int pass = firstPass; pass < endPass; ++pass) {
            const int y = y0 + pass;
            canvas.line({xc - a / 2, y - a / 4}, {xc, y});
            canvas.line({xc + a / 2, y - 3 * a / 4}, {xc - a / 2, y - a / 4});
            canvas.line({xc, y - a}, {xc + a / 2, y - 3 * a / 4});
        }
    }
    canvas.setPenSize(pen);
}

void PlotAxis::keepLabelBox(const AxisPlacement& placement, const PlotCanvas& canvas, gfx::Point topLeft, int width) {
    if (placement.labelBoxes)
        *placement.labelBoxes |= gfx::Rect::at(topLeft, {width, canvas.textHeight()}).inset(-1, -1);
}

void PlotAxis::draw(PlotCanvas& canvas, const AxisPlacement& placement) {
    // The canvas pen is not set from the axis, so it has to match penWidth and penHeight already:
    // lines are drawn with it, while offsets are reckoned from those fields.
    direction_ == Direction::Horizontal ? drawHorizontal(canvas, placement) : drawVertical(canvas, placement);
}

void PlotAxis::drawHorizontal(PlotCanvas& canvas, const AxisPlacement& p) {
    const gfx::Rect& area = p.area;
    // Half a tick's length, measured from the axis centre so that a thick pen does not swallow it:
    // zoom 1 and pen height 3 give 3 + 1 = 4.
    const int half = trunc(3 * zoom + penHeight / 2);
    const int arrow = trunc(2 * penHeight + 2 * zoom);
    // Lines are placed by the pen's top left corner, so half the pen is taken off to centre the
    // stroke on p.line.
    const int y = p.line - penHeight / 2;
    const int right = area.right - 1;
    if (penWidth > 0 && penHeight > 0) {
        if (p.pin == 0)
            canvas.line({p.suppressLow ? p.crossing : area.left + penWidth, y}, {right - penWidth, y});
        else if (p.pin < 0)
            canvas.line({area.left, y}, {p.crossing + p.pin - penWidth, y});
        else
            canvas.line({p.crossing + p.pin + penWidth, y}, {right - penWidth, y});
        // Where the axis is pinned to an edge, a zigzag shows the break.
        if (p.pin < 0) drawEndMark(canvas, {p.crossing, y}, p.pin);
        if (p.pin > 0) drawEndMark(canvas, {p.crossing + p.pin, y}, p.pin);
        // An arrowhead goes to an end that the line still reaches; the end with the break has
        // none.
        if (highArrow && p.pin >= 0) drawArrowhead(canvas, {right - penWidth, y}, 0, arrow);
        if (lowArrow && p.pin <= 0 && !p.suppressLow) drawArrowhead(canvas, {area.left + penWidth, y}, 180, arrow);
        if (showTicks)
            for (int i = 0; i < tickCount; ++i) {
                // With origin 100, firstTick 2, spacing 20 and a pen of 1, the ticks stand at 60,
                // 80, 100 and so on.
                const int x = p.origin - firstTick * pixelsPerTick - penWidth / 2 + i * pixelsPerTick;
                // Adding the half pen back gives the tick's own pixel for the comparison with the
                // crossing.
                if (x + penWidth / 2 == p.crossing && !p.crossingTick) continue;
                canvas.line({x, p.line - half}, {x, p.line + half});
            }
    }
    gfx::Rect labels = p.labelBounds.isEmpty() ? area : p.labelBounds;
    if (!axisLabel.isEmpty()) {
        const int width = canvas.textWidth(axisLabel);
        const int baseline = p.line + arrow * 3 / 4 + canvas.textHeight() * 4 / 5;
        const int left = p.pin < 0 ? area.left : area.right - width;
        canvas.text({left, baseline}, axisLabel);
        keepLabelBox(p, canvas, {left, baseline - canvas.textAscent()}, width);
        // The axis label's strip is cut from the room for tick labels, so the containment test
        // below keeps them from overlapping it.
        if (p.pin < 0)
            labels.left = area.left + width + 1;
        else
            labels.right = area.right - width - 1;
    }
    if (!showLabels) return;
    MString numerator;
    MString denominator;
    for (int n = 0; n < tickCount; ++n) {
        // Stored settings can space the labels so widely that their positions leave the range of pixels: they are
        // reckoned wide, and none beyond the room for labels is drawn.
        const std::int64_t k = std::int64_t{labelPhase} - firstTick + std::int64_t{n} * labelSpacing;
        const std::int64_t wideX = p.origin + k * pixelsPerTick;
        // Positions grow with `n`, so nothing after the first one past the right edge can fit.
        if (wideX > labels.right) break;
        if (wideX < labels.left) continue;
        const int x = static_cast<int>(wideX);
        tickLabelText(static_cast<int>(k), p.crossingTick, false, numerator, denominator);
        if (numerator.isEmpty() && denominator.isEmpty()) continue;
        const gfx::Size size = measureLabel(canvas, numerator, denominator);
        // Subtracting the half width from the full width keeps odd sizes whole: 7 becomes 3 left
        // and 4 right, plus a pixel on either side.
        const gfx::Rect cell{x - size.width / 2 - 1, p.line + half + 1, x + size.width - size.width / 2 + 1,
                             p.line + half + 1 + size.height};
        // A label that would be cut off is left out entirely.
        if (!labels.contains(cell)) continue;
        drawLabel(canvas, cell, numerator, denominator, false);
        if (p.labelBoxes) *p.labelBoxes |= cell.inset(-1, -1);
    }
}

void PlotAxis::drawVertical(PlotCanvas& canvas, const AxisPlacement& p) {
    const gfx::Rect& area = p.area;
    const int half = trunc(3 * zoom + penWidth / 2);
    const int arrow = trunc(2 * penWidth + 2 * zoom);
    const int x = p.line - penWidth / 2;
    const int bottom = area.bottom - 1;
    if (penWidth > 0 && penHeight > 0) {
        if (p.pin == 0)
            canvas.line({x, area.top + penHeight}, {x, p.suppressLow ? p.crossing : bottom - penHeight});
        else if (p.pin < 0)
            canvas.line({x, area.top + penHeight}, {x, p.crossing + p.pin - penHeight});
        else
            canvas.line({x, p.crossing + p.pin + penHeight}, {x, bottom});
        if (p.pin < 0) drawEndMark(canvas, {x, p.crossing}, p.pin);
        if (p.pin > 0) drawEndMark(canvas, {x, p.crossing + p.pin}, p.pin);
        // Pixel y grows downward, so the high end is the top and the pin tests are the reverse of
        // the horizontal ones.
        if (highArrow && p.pin <= 0) drawArrowhead(canvas, {x, area.top + penHeight}, 90, arrow);
        if (lowArrow && p.pin >= 0 && !p.suppressLow) drawArrowhead(canvas, {x, bottom - penHeight}, 270, arrow);
        if (showTicks)
            for (int j = 0; j < tickCount; ++j) {
                const int y = p.origin - (firstTick - j) * pixelsPerTick - penHeight / 2;
                if (y + penHeight / 2 == p.crossing && !p.crossingTick) continue;
                canvas.line({p.line - half, y}, {p.line + half, y});
            }
    }
    const gfx::Rect labels = p.labelBounds.isEmpty() ? area : p.labelBounds;
    // The axis label stands right of the axis and the tick labels left of it, so it takes no tick label's room.
    if (!axisLabel.isEmpty()) {
        const int top = p.pin > 0 ? area.top + arrow + 2 : area.top;
        canvas.text({p.line + half + 3, top + canvas.textAscent()}, axisLabel);
        keepLabelBox(p, canvas, {p.line + half + 3, top}, canvas.textWidth(axisLabel));
    }
    if (!showLabels) return;
    MString numerator;
    MString denominator;
    for (int j = 0; j < tickCount; ++j) {
        // Here firstTick counts the ticks above 0 and `k` falls as y grows: origin 100, firstTick
        // 3 and spacing 20 put 3 at 40 and 0 at 100.
        const int k = firstTick - j;
        const int y = p.origin - k * pixelsPerTick;
        // Stored settings can ask for far more ticks than the axis shows: only those in the room for labels are
        // written out.
        if (y > labels.bottom) break;
        // Labels are chosen by multiples of the spacing counted from 0, not by labelPhase: a
        // spacing of 2 labels -2, 2 and 4 wherever the first tick lies.
        if (y < labels.top || k % labelSpacing != 0) continue;
        tickLabelText(k, p.crossingTick, false, numerator, denominator);
        if (numerator.isEmpty() && denominator.isEmpty()) continue;
        const gfx::Size size = measureLabel(canvas, numerator, denominator);
        // The cell ends two pixels left of the ticks and is centred on the tick's height; right
        // alignment then lines up labels of different widths.
        const gfx::Rect cell{p.line - half - 2 - size.width, y - size.height / 2, p.line - half - 2,
                             y - size.height / 2 + size.height};
        if (!labels.contains(cell)) continue;
        drawLabel(canvas, cell, numerator, denominator, true);
        if (p.labelBoxes) *p.labelBoxes |= cell.inset(-1, -1);
    }
}

} // namespace quillet
