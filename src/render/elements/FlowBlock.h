#pragma once

#include "render/elements/PrintGroup.h"

namespace quillet {

/// Elements one under another that go into a column together, such as an instruction and its first question. It is cut
/// between them, or inside one that is tall.
class FlowBlock final : public PrintGroup {
public:
    /// As wide as `column`, which it borrows as its parent.
    explicit FlowBlock(PrintElement& column);

    ElementPtr clone() const override;

    void append(ElementPtr element);
    /// Unless it must be cut, it moves on whole rather than leave less than this behind.
    void setMinSplitHeight(int height) { minSplitHeight_ = height; }

    int keepTogetherPercent() const override { return 0; }
    int splitHeight(int width, int available, bool mustSplit) override;
    ElementPtr splitAt(int height) override;

private:
    FlowBlock(const FlowBlock&) = default;

    int minSplitHeight_ = 0;
};

} // namespace quillet
