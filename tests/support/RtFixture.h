#pragma once

#include "richtext/document/Document.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace quillet {

void PrintTo(const RtRange& range, std::ostream* out);

namespace test {

/// A running text engine. With the fixed-width font every visible character is 10 units wide and a line of the default
/// 10-point style is 12 high; other sizes are in proportion.
class RtEngine {
public:
    enum class Fonts { FixedWidth, Real };
    static constexpr std::int32_t kCharWidth = 10;
    static constexpr std::int32_t kAscent = 9;
    static constexpr std::int32_t kDescent = 3;
    static constexpr std::int32_t kLineHeight = kAscent + kDescent;

    explicit RtEngine(Fonts fonts = Fonts::FixedWidth);
    ~RtEngine();
    RtEngine(const RtEngine&) = delete;
    RtEngine& operator=(const RtEngine&) = delete;

    /// A document that wraps at `width`, with the insertion point after `text` and no changes counted. Its page and
    /// visible areas begin at the origin.
    [[nodiscard]] static RtDocumentPtr makeDocument(std::u16string_view text = {}, std::int32_t width = 1000,
                                                    gfx::Port* port = nullptr);
};

class RtFixture : public testing::Test, public RtEngine {};

/// Switches a style item on or off in a range.
void setStyleItem(RtDocument& doc, RtRange range, RtStyleItem item, bool on = true);
/// Gives the paragraphs of a range a left indent.
void setLeftIndent(RtDocument& doc, RtRange range, std::int32_t indent);

/// Whether the current text keeps the promises of `RtTextState`: blocks that tile it, ascending runs of live records,
/// paragraph runs at paragraph starts, and sentinels in place.
[[nodiscard]] testing::AssertionResult isConsistent(RtDocument& doc);

} // namespace test
} // namespace quillet
