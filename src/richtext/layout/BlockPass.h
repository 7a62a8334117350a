#pragma once

#include "richtext/document/TextBlock.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/LayoutState.h"

#include <vector>

namespace quillet {

/// One pass over the lines of a block whose predecessors are laid out. It leaves the block's lines, bounds and last
/// line complete; the block's state flags are the caller's.
class RtBlockPass {
public:
    RtBlockPass(RtDocument& doc, RtTextBlock& block);
    RtBlockPass(const RtBlockPass&) = delete;
    RtBlockPass& operator=(const RtBlockPass&) = delete;

    /// Builds the lines that an edit made invalid and those that change with them, or else all lines.
    RtLayoutReport buildLines();

    /// Places the block's valid lines below the previous block. Answers the text whose lines moved.
    RtRange moveLines();

private:
    using Pieces = std::vector<RtLineRecord>;

    void startAt(std::int32_t piece);
    void buildAll();
    RtLayoutReport rtRelayoutChangedLines(std::int32_t firstInvalid);
    void buildLine();
    void prepareTableCell();
    [[nodiscard]] RtRect mirrorBounds() const;
    void leaveLine();
    void buildEndLine();
    void collapseHiddenBlock();
    RtRange rtShiftBlockLines();
    void rtFinishBlockLines();

    RtDocument& doc_;
    RtTextBlock& block_;
    RtOffset length_;
    RtStyleWalker walker_;
    RtLayoutState state_;
};

} // namespace quillet
