/*
 * Feeds markup to a reader that fills a text, then checks what came out: the markup exported
 * again, the plain text, the styles or the embedded items. Expressions whose variables have values
 * are simplified or kept as fields, so some results deliberately differ from the input.
 */
#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/text/EmbedItems.h"
#include "model/text/RichTextMarkupReader.h"
#include "model/text/TextFormat.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

template <class Reader = RichTextMarkupReader>
MRefPtr<MFormattedText> textOf(const MString& markup) {
    // The reader writes into the text it is given, so nothing can be read from the text until run
    // has finished.
    auto text = dbNew<MFormattedText>();
    Reader{markup, *text}.run();
    return text;
}

using RichTextMarkupTest = ModelFixture;

TEST_F(RichTextMarkupTest, EquationsComeBackAsTheMarkupTheyWereBuiltFrom) {
    for (const MString markup : {
             R"(a\f\o1+\s\ox\s\x\f\o2\x3\x\f!\x\fb)",
             R"(\s\o12\o\~\o^x\x2\x\~+1\s=7\q\o91\q.)",
             R"m(\i\o_(0)^(\s\o2\s)\xx dx\x\i+\k\o\kn=1)m",
         })
        EXPECT_EQ(textOf(markup)->exportText(TextFormat::Markup), markup);
    // Exporting gives the simplified form: -14/4 is -3 2/4, hence "- 3" and 1/2, and the root of
    // 12 is 2 times the root of 3 because 12 = 4 · 3. Styles are lost, and pi becomes the letter
    // itself.
    EXPECT_EQ(textOf(R"(\f\oM\o-14\x4\x\f, \s\oR\o12\s\h\o~pi_l\h\e\ono\e\g\olost\g)")->exportText(TextFormat::Markup),
              uR"(- 3\f\o1\x2\x\f, 2\s\o3\sπlost)");
}

TEST_F(RichTextMarkupTest, StyleCodesSwitchOnAndOff) {
    const auto text = textOf(R"(a\db\uc\d\ud\r2\le\l1\rf)");
    ASSERT_EQ(text->getPlainText(), u"abcd2e1f");
    std::vector<std::uint32_t> styles;
    for (int at = 0; at < text->getTextLength(); ++at) {
        // One character at a time, so that each reports its own style and not that of a mixed
        // range.
        text->setSelection(at, at + 1);
        styles.push_back(text->getTextStyle());
    }
    using namespace TextStyle;
    EXPECT_THAT(styles,
                testing::ElementsAre(Plain, Bold, Bold | Underline, Plain, Superscript, Plain, Subscript, Plain));
}

TEST_F(RichTextMarkupTest, WhatNeedsValuesBecomesAField) {
    const auto text = textOf(R"(x - \v\o1:$\v|\s\oR\o\v2\s|\m\o\v3\x42\x\m|\m\o\v4\x\m|\v5)");
    EXPECT_EQ(text->getPlainText(), uR"(x ungenerated!|ungenerated!|42|ungenerated|\v5)");
    std::vector<MString> sources;
    for (const FieldHandle& field : collectCalcFields(*text)) sources.push_back(getCalcFieldSource(field));
    // The minus sign before the first variable belongs to its field, as the sign depends on the
    // value; the unclosed \v5 makes no field and stays as text.
    EXPECT_THAT(sources, testing::ElementsAre(uR"(- \v\o1:$\v)", uR"(\s\oR\o\v2\s)", uR"(\v3)", uR"(\v4)"));

    EXPECT_EQ(textOf<EditMarkupReader>(R"(\f\om\o\v1\x\v\o$\v\o2\v:N\v\x\f)")->exportText(TextFormat::Markup),
              uR"(\f\ov(1)\xv($v(2):N)\x\f M)");
}

TEST_F(RichTextMarkupTest, EndlessNestingStops) {
    for (const char* opening : {R"(\s\o)", R"(\m\oa\x)"}) {
        MString markup;
        // Far more levels than the reader accepts, so a missing limit would show as too great a
        // depth or exhaust the stack.
        for (int level = 0; level < 500; ++level) markup += opening;
        const EmbedItemList items = collectEmbedItems(*textOf(markup));
        // Has to hold before back() is called on the list below.
        ASSERT_FALSE(items.empty());
        EXPECT_LE(embedNestingDepth(items.back().object), MarkupReader::kDeepestNesting);
    }
}

} // namespace
} // namespace quillet::test
