#pragma once

#include "platform/kit/Canvas.h"

#include <optional>
#include <vector>

namespace quillet::kit {

/// An inch scale above a text, with markers for a paragraph's indents and tab stops. The user drags the markers, clicks
/// to add a tab stop, double-clicks one to change its kind and drags one away to remove it; `onChange` hears of it.
class Ruler : public Canvas {
public:
    enum class TabKind { Left, Centre, Right, Decimal };

    struct TabStop {
        int position = 0;
        TabKind kind = TabKind::Left;
        friend bool operator==(const TabStop&, const TabStop&) = default;
    };

    /// In points from the text's left edge; the right indent from its right edge, the first line's from the left
    /// indent.
    struct Paragraph {
        int leftIndent = 0;
        int firstLineIndent = 0;
        int rightIndent = 0;
        std::vector<TabStop> tabs = {}; ///< in order of position
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    Ruler();

    /// Where the text starts, in the ruler's coordinates, and how wide it is.
    void setTextSpan(int left, int width);
    /// Without a paragraph only the scale shows.
    void setParagraph(std::optional<Paragraph> paragraph);
    [[nodiscard]] const std::optional<Paragraph>& paragraph() const { return paragraph_; }

protected:
    void handleByDefault(Message& message) override;

private:
    enum class Marker { None, FirstLine, Left, Right, Tab };

    void grab(const Message& press);
    void moveGrabbed(gfx::Point point);
    void release(gfx::Point point);
    void draw(gfx::Port& port) const;
    void drawScale(gfx::Port& port) const;

    std::optional<Paragraph> paragraph_;
    Paragraph beforeGrab_;
    Marker grabbed_ = Marker::None;
    std::size_t grabbedTab_ = 0;
    int left_ = 0;
    int width_ = 468;
};

} // namespace quillet::kit
