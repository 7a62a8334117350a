#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Shape.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet::gfx {

class Image;
class Picture;
struct Mark;
struct Path;

inline constexpr Color kDefaultHighlightColor = Color::fromRgb(0xB4D5FE);

/// Everything that decides how the next drawing call looks.
struct PortState {
    Point origin;
    std::optional<Region> clip; ///< relative to the surface, not to the origin; none clips nothing
    Pen pen;
    Point penPosition;
    double penFraction = 0; ///< what text moved the pen beyond `penPosition`
    Color foreColor = kBlack;
    Color backColor = kWhite;
    Color highlightColor = kDefaultHighlightColor;
    Font font;
    Transfer textMode = Transfer::Over;
    TextSpacing textSpacing;
    /// Text is set within text that reads right to left: a run reads from the right as a whole, blanks and brackets
    /// too, and only what is written left to right within it, such as a number, from the left.
    bool rightToLeft = false;
};

/// Something to draw on, at any time, in points: a window or an offscreen image (`ImagePort`), a page (`PrintJob`) or
/// a picture (`PictureRecorder`).
///
///     const SavedPortState saved{port};
///     port.clipTo(cell);
///     port.setForeColor(red);
///     port.frame(Oval{cell});
class Port {
public:
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    virtual ~Port() = default;

    /// The whole surface, in the coordinates that the origin gives it.
    [[nodiscard]] Rect bounds() const;
    /// Whether this is a page of a print job, where nothing can be inverted, highlighted or scrolled.
    [[nodiscard]] virtual bool isPaper() const { return false; }

    [[nodiscard]] const PortState& state() const { return state_; }
    void setState(const PortState& state) { state_ = state; }
    void setState(PortState&& state) { state_ = std::move(state); }

    /// The coordinates of the surface's top left corner. The clip stays where it is on the surface.
    [[nodiscard]] Point origin() const { return state_.origin; }
    void setOrigin(Point origin) { state_.origin = origin; }

    /// Where drawing shows: the clip within the bounds.
    [[nodiscard]] Region clip() const;
    [[nodiscard]] bool isVisible(const Rect& rect) const;
    void setClip(const Region& region);
    /// Narrows the clip to what it shares with `region`.
    void clipTo(const Region& region);
    void removeClip() { state_.clip.reset(); }

    [[nodiscard]] Color foreColor() const { return state_.foreColor; }
    [[nodiscard]] Color backColor() const { return state_.backColor; }
    void setForeColor(Color color) { state_.foreColor = color; }
    void setBackColor(Color color) { state_.backColor = color; }
    void setHighlightColor(Color color) { state_.highlightColor = color; }

    [[nodiscard]] const Pen& pen() const { return state_.pen; }
    void setPen(const Pen& pen) { state_.pen = pen; }
    void resetPen() { state_.pen = {}; }
    void setPenSize(std::int32_t width, std::int32_t height) { state_.pen.size = {width, height}; }
    void setPenPattern(const Pattern& pattern) { state_.pen.pattern = pattern; }
    void setPenMode(Transfer mode) { state_.pen.mode = mode; }

    [[nodiscard]] Point penPosition() const { return state_.penPosition; }
    void moveTo(Point point);
    /// Lines include both ends, so a line to the pen's own position is a dot.
    void lineTo(Point point);
    void drawLine(Point from, Point to);

    /// Draws the outline with the pen, inside the shape.
    void frame(const Shape& shape);
    /// Fills with the pen's pattern and mode.
    void paint(const Shape& shape);
    void fill(const Shape& shape, const Pattern& pattern);
    void fill(const Shape& shape, Color color);
    /// Fills with the background colour.
    void erase(const Shape& shape);
    void invert(const Shape& shape);
    /// In the foreground colour, whatever the pen is.
    void drawPath(const Path& path);
    void drawPath(Path&& path);
    /// Tints the area with the highlight colour, or takes the tint off where it is on. Filling or erasing a rectangle
    /// takes it off too.
    void toggleHighlight(const Region& area);

    [[nodiscard]] const Font& font() const { return state_.font; }
    void setFont(const Font& font) { state_.font = font; }
    void setTextMode(Transfer mode) { state_.textMode = mode; }
    void setTextSpacing(TextSpacing spacing) { state_.textSpacing = spacing; }
    void setRightToLeft(bool rightToLeft) { state_.rightToLeft = rightToLeft; }
    [[nodiscard]] std::int32_t textWidth(std::u16string_view text) const;
    /// Draws on the baseline that starts at the pen, and moves the pen past the text.
    void drawText(std::u16string_view text);
    /// The same, for a caller that has just measured the text with the port's font and spacing: `width` must be what
    /// `font().exactWidth(text, textSpacing)` answers.
    void drawMeasuredText(std::u16string_view text, double width);
    void drawText(Point baseline, std::u16string_view text);
    /// Draws on a baseline that starts at `baseline` and is turned `degrees` counter-clockwise about it, as a caption
    /// up the side of a graph. Text stays text on paper. The pen does not move.
    void drawTurnedText(Point baseline, std::u16string_view text, double degrees);

    /// Stretches the image, or its `source` pixels, over `destination`. What is transparent in it stays so.
    void drawImage(const Image& image, const Rect& destination, Transfer mode = Transfer::Copy);
    void drawImage(const Image& image, const Rect& source, const Rect& destination, Transfer mode = Transfer::Copy);
    /// Stretches the picture's frame over `destination`.
    void drawPicture(const Picture& picture, const Rect& destination);

    /// Moves what shows in the clipped part of `area`. Answers the part that is left erased and must be drawn again:
    /// all of it when the surface cannot move its content by exactly that much.
    Region scroll(const Rect& area, Point by);

protected:
    Port() = default;

    [[nodiscard]] virtual Size surfaceSize() const = 0;
    /// The mark is the port's to keep.
    virtual void put(Mark&& mark, const PortState& state) = 0;
    /// `area` is relative to the surface. False when nothing was moved.
    virtual bool moveContent(const Rect& area, Point by);

private:
    PortState state_;
};

/// Gives a port its state back on every way out of a scope.
class SavedPortState {
public:
    explicit SavedPortState(Port& port) : port_(port), state_(port.state()) {}
    SavedPortState(const SavedPortState&) = delete;
    SavedPortState& operator=(const SavedPortState&) = delete;
    ~SavedPortState() { port_.setState(std::move(state_)); }

private:
    Port& port_;
    PortState state_;
};

/// A port without a surface: it keeps state and measures, and shows nothing.
[[nodiscard]] Port& nullPort();

/// The port of the drawing in progress, for procedures that are not handed one; `nullPort()` when there is none.
[[nodiscard]] Port& currentPort();
/// Answers the port that was current before, which the caller makes current again. Prefer `CurrentPortScope`.
Port& setCurrentPort(Port& port);

class CurrentPortScope {
public:
    explicit CurrentPortScope(Port& port) : previous_(setCurrentPort(port)) {}
    CurrentPortScope(const CurrentPortScope&) = delete;
    CurrentPortScope& operator=(const CurrentPortScope&) = delete;
    ~CurrentPortScope() { setCurrentPort(previous_); }

private:
    Port& previous_;
};

} // namespace quillet::gfx
