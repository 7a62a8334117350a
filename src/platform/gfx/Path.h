#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet::gfx {

class Font;

/// A position between the whole points.
struct FinePoint {
    double x = 0;
    double y = 0;
};

struct FineRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    [[nodiscard]] double width() const { return right - left; }
    [[nodiscard]] double height() const { return bottom - top; }
};

/// Lines and curves as fine as the strokes of a letter, for what is set among text. See `Port::drawPath`.
struct Path {
    /// A curve takes three nodes: its two control points and its end.
    enum class Step : std::uint8_t { Move, Line, Curve, Close };
    struct Node {
        Step step;
        FinePoint point;
    };

    std::vector<Node> nodes{};
    /// Of a round pen that is centred on the path.
    double strokeWidth = 0;
    bool filled = false;
    /// On pixels, the stroke is a whole number of them wide and its corners lie on their grid.
    bool crisp = false;

    Path& moveTo(FinePoint point) { return add(Step::Move, point); }
    Path& lineTo(FinePoint point) { return add(Step::Line, point); }
    Path& curveTo(FinePoint control1, FinePoint control2, FinePoint end) {
        return add(Step::Curve, control1).add(Step::Curve, control2).add(Step::Curve, end);
    }
    Path& close() { return add(Step::Close, {}); }

    template <class Mapping>
    Path& transform(Mapping map) {
        for (Node& node : nodes) node.point = map(node.point);
        return *this;
    }

private:
    Path& add(Step step, FinePoint point) {
        nodes.push_back({step, point});
        return *this;
    }
};

/// The smallest rectangle round the glyphs of a text that starts on the baseline at (0, 0).
[[nodiscard]] FineRect glyphBounds(const Font& font, std::u16string_view text);

} // namespace quillet::gfx
