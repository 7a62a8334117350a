#pragma once

#include "richtext/document/TextBlock.h"

namespace quillet {

/// Brings the screen up to date after one edit, drawing as little as will do. Make it before the edit, which takes the
/// caret off the screen. With `RtDrawMode::None` it does nothing.
class RtEditDisplay {
public:
    RtEditDisplay(RtDocument& doc, RtDrawMode drawMode);

    /// The edit reaches further than the lines at its place.
    void widen(bool needed = true) { everything_ = everything_ || needed; }

    /// Remembers the line at `offset`, so that text added to its end can be drawn by itself.
    void beforeInsertion(RtOffset offset);

    /// Draws the change, which left `inserted` (empty for a deletion) in the text. True when it drew.
    bool show(RtRange inserted);
    bool showEverything();

private:
    [[nodiscard]] bool onlyExtendsLine(const RtTextBlock& block, RtRange inserted) const;
    void finish();

    RtDocument& doc_;
    RtDrawMode drawMode_;
    bool everything_;
    std::optional<RtLineRecord> pieceBefore_;
};

} // namespace quillet
