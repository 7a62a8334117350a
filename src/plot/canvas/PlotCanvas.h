#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Port.h"

#include <memory>
#include <optional>
#include <string_view>

namespace quillet {

namespace gfx {
class ImagePort;
} // namespace gfx

/// How a text stands against the point it is drawn at.
enum class TextAnchor { End, Centre, Start };
enum class TextBaseline { Baseline, Middle, Hanging };

/// What a plot draws on: integer coordinates in points, no smoothing, and a pen that hangs to the right of and below
/// its position (the plot code subtracts half a pen where it wants a line centred). A canvas draws at any time; it
/// needs no window.
///
/// Drawing happens between `begin` and `end`, clipped to the rectangle given to `begin`; `end` gives the port back its
/// state.
class PlotCanvas {
public:
    explicit PlotCanvas(gfx::Port& port) : port_(&port) {}
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;
    virtual ~PlotCanvas();

    [[nodiscard]] gfx::Port& port() const { return *port_; }
    /// Whether drawing goes to paper, where there is a background colour and no inverting.
    [[nodiscard]] bool isPaper() const;

    /// False, and nothing begins, when nothing inside `clip` can show.
    bool begin(const gfx::Rect& clip);
    void end();
    [[nodiscard]] bool isDrawing() const { return saved_.has_value(); }

    /// The gaps of patterns stay clear whatever the background colour; `back` keeps it for what follows.
    void setColours(gfx::Color fore, std::optional<gfx::Color> back = std::nullopt);
    [[nodiscard]] gfx::Color foreColour() const;
    void setPenSize(gfx::Size size);
    [[nodiscard]] gfx::Size penSize() const;
    void setPattern(const gfx::Pattern& pattern);
    /// Dashes and dots are as long as the pen is wide, on paper as on screen.
    void setLineStyle(gfx::LineStyle style);
    /// Lines of the inverting pen vanish when drawn twice (on paper they are plain).
    void setInverting(bool on);

    /// Both ends included.
    void line(gfx::Point from, gfx::Point to);
    void frameRect(const gfx::Rect& rect);
    void frameOval(const gfx::Rect& bounds);
    /// With the pattern.
    void paintOval(const gfx::Rect& bounds);
    /// In the foreground colour where the pattern's bits are set; its gaps stay clear.
    void paintRegion(const gfx::Region& area, const gfx::Pattern& pattern);
    /// Degrees clockwise from twelve o'clock.
    void frameArc(const gfx::Rect& bounds, int startAngle, int sweepAngle);

    /// The plot font at `pointSize`.
    void setTextSize(int pointSize);
    [[nodiscard]] int textWidth(std::u16string_view text) const;
    /// Ascent plus descent, in whole points.
    [[nodiscard]] int textHeight() const;
    [[nodiscard]] int textAscent() const;
    void text(gfx::Point baseline, std::u16string_view text);
    /// Turned by 90 degrees, reading upwards, centred in `box`; on paper it stays text.
    void turnedText(const gfx::Rect& box, std::u16string_view text);

    /// Asks for the whole canvas to be shown again; a canvas that keeps no picture of its own ignores it.
    virtual void invalidate() {}

protected:
    void setPort(gfx::Port& port) { port_ = &port; }

private:
    gfx::Port* port_;
    std::optional<gfx::PortState> saved_;
};

/// A canvas that keeps its own picture: every refresh repaints it whole, and a window shows it with its overlays.
class ImageCanvas final : public PlotCanvas {
public:
    /// White at first.
    explicit ImageCanvas(gfx::Size size);
    ~ImageCanvas() override;

    [[nodiscard]] gfx::ImagePort& imagePort() const { return *image_; }
    /// Makes it white again.
    void clear();
    void invalidate() override { invalidated_ = true; }
    /// Whether `invalidate` was asked since the last call.
    bool takeInvalidation() { return std::exchange(invalidated_, false); }

private:
    std::unique_ptr<gfx::ImagePort> image_;
    bool invalidated_ = false;
};

} // namespace quillet
