#pragma once

#include "platform/gfx/Port.h"
#include "richtext/format/StyleInfo.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// A stretch of a run that is shown in one font, unit for unit in the case that its style asks for.
struct RtFontSegment {
    gfx::Font font;
    std::u16string text;
};

/// A style as it is shown: with its mark's sheet laid over it, and its font looked up. Measuring and drawing both
/// take their glyphs and spacing from here, so they cannot disagree.
class RtShownStyle {
public:
    RtShownStyle(RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font, int mark);
    RtShownStyle(RtDocument& doc, const RtStyleWalker& walker);
    RtShownStyle(const RtShownStyle&) = delete;
    RtShownStyle& operator=(const RtShownStyle&) = delete;

    [[nodiscard]] const RtStyleInfo& style() const { return merged_ ? *merged_ : own_; }
    /// Not scaled.
    [[nodiscard]] const gfx::Font& font() const { return font_; }
    /// Whether the style's text takes no room and shows nothing.
    [[nodiscard]] bool isSuppressed() const;

    /// The style's own spacing.
    [[nodiscard]] gfx::TextSpacing spacing() const;
    /// That spacing with `justifyExtra` spread over the spaces of `text`, or over its other characters.
    [[nodiscard]] gfx::TextSpacing spacing(std::u16string_view text, std::int32_t justifyExtra,
                                           RtMeasureMode mode) const;

    /// Whether text is shown in one segment of the style's font, unit for unit as it stands: no small capitals and no
    /// change of case.
    [[nodiscard]] bool showsAsStored() const;
    /// One segment, but for small capitals. The walker stands on the first unit of `text`.
    [[nodiscard]] std::vector<RtFontSegment> segments(RtStyleWalker& walker, std::u16string_view text) const;
    /// The advances of the units of `text`, segment by segment as `segments` cuts it, into `widths`.
    void advances(RtStyleWalker& walker, std::u16string_view text, std::span<double> widths,
                  gfx::TextSpacing spacing) const;

    /// Gives the port the style's colour, and the font and spacing at the document's scale.
    void applyTo(gfx::Port& port, const gfx::Font& font, gfx::TextSpacing spacing) const;

private:
    /// Calls `visit(font, text)` for each segment, in order.
    template <class Visit>
    void forEachSegment(RtStyleWalker& walker, std::u16string_view text, Visit visit) const;

    RtDocument& doc_;
    const RtStyleInfo& own_;
    std::optional<RtStyleInfo> merged_;
    gfx::Font font_;
};

} // namespace quillet
