/*
 * Checks that changing the width of a document that is already laid out gives the same lines,
 * height and bounds as laying it out afresh, and that lines which still fit are not rebuilt. The
 * first test runs each text with each format through pairs of widths, then invalidates the whole
 * text and compares. The second counts calls to a replaced document procedure.
 */
#include "richtext/document/Areas.h"
#include "richtext/document/Settings.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/lines/Tabs.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

namespace quillet {
namespace {

using namespace test;
using Field = RtParField;

struct Format {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    void (*apply)(RtDocument&);
};

constexpr Format kFormats[] = {
    {"plain", [](RtDocument&) {}},
    {"centred",
     [](RtDocument& doc) {
         setParagraph(doc, {0, doc.textSize}, {.justification = RtJustification::Center}, {Field::Justification});
     }},
    {"right",
     [](RtDocument& doc) {
         setParagraph(doc, {0, doc.textSize}, {.justification = RtJustification::Right}, {Field::Justification});
     }},
    {"justified",
     [](RtDocument& doc) {
         setParagraph(doc, {0, doc.textSize}, {.justification = RtJustification::Full}, {Field::Justification});
     }},
    {"indented",
     [](RtDocument& doc) {
         setParagraph(doc, {0, doc.textSize}, {.leftIndent = 20, .rightIndent = 30, .firstIndent = 10},
                      {Field::LeftIndent, Field::RightIndent, Field::FirstIndent});
     }},
    {"tab",
     [](RtDocument& doc) {
         // The stop at 90 lies below the narrowest width tried, 99.
         rtSetTab(doc, RtRange{0, doc.textSize}, RtTab::at(90, RtTabKind::Right), RtDrawMode::None);
     }},
    {"bold",
     [](RtDocument& doc) {
         setStyleItem(doc, {0, doc.textSize}, RtStyleItem::Bold);
     }},
};

constexpr std::u16string_view kTexts[] = {
    u"abcdefghij",
    u"abcdefghij\r",
    u"ab\rcdefghij\rcd",
    u"abc def   \rgh",
    u"ab cd\nefghij kl",
    u"abc def   ",
    u"a\tbcd\r",
    u"one two three four five",
    u"",
    u"\r\r",
};

/// Widths around those at which the ten characters of a line just fit, and the widths they come from.
constexpr std::int32_t kFirstWidths[] = {1000, 160, 125};
// Paired with the first widths, these narrow a line (160 to 140), widen it (125 to 1000) and leave
// it alone (1000 to 1000).
constexpr std::int32_t kSecondWidths[] = {99, 100, 101, 102, 103, 115, 140, 1000};

void layOutAt(RtDocument& doc, std::int32_t width) {
    rtSetAreaRects(doc, RtRect{0, 0, width, 1000}, std::nullopt);
    // The height is asked for so that layout happens at this width before the next change; the
    // value itself is not needed.
    std::ignore = rtGetDocHeight(doc);
}

struct Layout {
    std::vector<LaidOutLine> lines;
    std::int32_t height;
    RtRect bounds;

    bool operator==(const Layout&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `Layout`.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << "height " << layout.height << ", bounds " << testing::PrintToString(layout.bounds) << ", lines "
         << testing::PrintToString(layout.lines);
}

Layout layoutOf(RtDocument& doc) {
    auto lines = linesOf(doc);
    const std::int32_t height = rtGetDocHeight(doc);
    return {std::move(lines), height, doc.bounds};
}

class WidthChangeTest : public RtFixture {};

TEST_F(WidthChangeTest, ATextLaidOutAtOneWidthAndThenAnotherIsLaidOutAsIfAnewThere) {
    for (const std::u16string_view text : kTexts) {
        for (const Format& format : kFormats) {
            for (const std::int32_t first : kFirstWidths) {
                for (const std::int32_t second : kSecondWidths) {
                    const auto doc = makeDocument(text, first);
                    format.apply(*doc);
                    layOutAt(*doc, first);
                    layOutAt(*doc, second);
                    const Layout followed = layoutOf(*doc);
                    // `followed` has to be taken before this, since the same document then serves
                    // as its own reference once its whole text is laid out again.
                    rtInvalidateRange(*doc, 0, doc->textSize);
                    EXPECT_EQ(followed, layoutOf(*doc))
                        << wrapped(*doc) << ", " << format.name << ", " << first << " to " << second;
                }
            }
        }
    }
}

TEST_F(WidthChangeTest, LinesThatStillFitAreNotBuiltAgain) {
    // Static, so that the lambdas below can reach it without a capture.
    static int linesBuilt = 0;
    const auto countedDocument = [](std::u16string_view text) {
        auto doc = makeDocument(text, 1000);
        // Laid out at 1000 before the counting procedure goes in, so only work caused by the later
        // change of width is counted.
        std::ignore = rtGetDocHeight(*doc);
        linesBuilt = 0;
        doc->procs.edit().pieceLength = [](RtDocument&, RtLayoutState&, RtOffset, RtOffset length) {
            ++linesBuilt;
            // Hands the length back unchanged, so that counting does not alter where lines break.
            return length;
        };
        return doc;
    };

    const auto fits = countedDocument(u"one\rtwo three\r");
    layOutAt(*fits, 200);
    EXPECT_EQ(linesBuilt, 0);
    EXPECT_EQ(wrapped(*fits), "one\r|two three\r|");

    const auto wraps = countedDocument(u"one\rtwo three\r");
    layOutAt(*wraps, 60);
    // Only some rebuilding is required, not an exact number of calls, because "two three" has to
    // break at 60 while "one" still fits.
    EXPECT_GT(linesBuilt, 0);
    EXPECT_EQ(wrapped(*wraps), "one\r|two |three\r|");
}

} // namespace
} // namespace quillet
