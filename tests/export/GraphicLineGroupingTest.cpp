/*
 * Checks that groupGraphicLines moves each text line a floating graphic touches, together with the
 * graphic, into a container. The fixture measures the sample text's lines, and the tests place
 * pictures by those measurements, group, then read back what the containers hold and what stayed
 * at the top level.
 */
#include "export/xhtml/GraphicLineGrouping.h"

#include "embed/EmbedTree.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "platform/gfx/ImageFile.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/subdoc/SubrefStack.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class GraphicLineGroupingTest : public ModelFixture {
protected:
    GraphicLineGroupingTest() {
        // The next search starts one point below the line just measured, so the four entries are
        // the four different lines of the default text.
        for (std::int32_t top = 0; lines.size() < 4;) {
            lines.push_back(measureLineAt(*text, top));
            top = lines.back().bottom + 1;
        }
    }

    /// A picture `height` points high, over the text at `place`.
    void placeGraphic(gfx::Point place, int height) {
        GraphicRef graphic(bank.document->getResourceManager(), {});
        // At 72 dots per inch a pixel is a point, so the image's pixel height is its height in
        // points.
        graphic.setImageData(gfx::writeImage(gfx::Image({8, height}, gfx::kBlackPixel), gfx::ImageEncoding::Png),
                             {72, 72});
        EmbedRefList placed{*text};
        placed.appendEntry(graphic.getName());
        placed.setPosition(placed.count() - 1, place);
    }

    struct Container {
        std::u16string text;
        std::vector<gfx::Point> graphics;
    };
    /// The containers of the text's top level, each with its characters and the places of its graphics.
    std::vector<Container> containers() {
        const FormattedTextAccess doc{text};
        std::vector<Container> found;
        const RtTextScope root{*doc};
        for (RtSubref* object : copyChildEmbeds(*doc)) {
            if (getEmbedType(object) != TemplateCode::Container) continue;
            // While this scope lives, the calls on the text and the EmbedRefList below see the
            // container's own contents; it ends with each round, which brings back the root scope
            // for the next object.
            const RtTextScope inside{*doc, object};
            const auto characters = rtCopyText(*doc, RtRange{0, rtGetTextSize(*doc)});
            Container container{.text = characters ? std::u16string(rtView(*characters)) : std::u16string{}};
            const EmbedRefList graphics{*text};
            for (int i = 0; i < graphics.count(); ++i) container.graphics.push_back(graphics.getPosition(i));
            found.push_back(container);
        }
        return found;
    }

    int graphicsOutside() {
        const FormattedTextAccess doc{text};
        const RtTextScope root{*doc};
        return EmbedRefList{*text}.count();
    }

    MRefPtr<MFormattedText> newText(const MString& lines = "one\rtwo\rthree\rfour") {
        return bank.add({.type = QuestionType::Essay, .text = lines})->getQuestion()->getText();
    }

    // The bank must stay declared before the text, because newText() adds a question to it during
    // member initialization.
    TestBank bank{pathOf("Bank.BOK")};
    MRefPtr<MFormattedText> text = newText();
    std::vector<MeasuredLine> lines;
};

TEST_F(GraphicLineGroupingTest, AGraphicOnALineTakesThatLineIntoItsContainer) {
    placeGraphic({20, lines[1].top + 2}, 4);
    groupGraphicLines(*text);

    const auto grouped = containers();
    ASSERT_EQ(grouped.size(), 1U);
    EXPECT_EQ(grouped[0].text, u"two\r");
    // Places are kept in a finer unit and may come back a point off.
    ASSERT_EQ(grouped[0].graphics.size(), 1U);
    EXPECT_NEAR(grouped[0].graphics[0].x, 20, 1);
    EXPECT_NEAR(grouped[0].graphics[0].y, 2, 1);
    EXPECT_EQ(graphicsOutside(), 0);
    EXPECT_TRUE(text->getPlainText().startsWith("one"));
}

TEST_F(GraphicLineGroupingTest, GraphicsWhoseLinesOverlapShareOneContainer) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> graphics; ///< The first line each reaches into, and how many.
        std::u16string grouped;
    };
    const Case cases[] = {
        {"a small one inside a tall one's band", {{1, 2}, {2, 1}}, u"two\rthree\r"},
        {"a chain", {{0, 2}, {1, 2}, {2, 1}}, u"one\rtwo\rthree\r"},
        {"apart", {{0, 1}, {3, 1}}, u"one\r"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        text = newText();
        // The lines were measured on the fixture's first text; they hold here because newText()
        // repeats the same words.
        const int lineHeight = lines[1].top - lines[0].top;
        for (const auto& [line, count] : test.graphics)
            placeGraphic({0, lines[static_cast<std::size_t>(line)].top + 1}, (count - 1) * lineHeight + lineHeight / 2);
        groupGraphicLines(*text);
        const auto grouped = containers();
        ASSERT_FALSE(grouped.empty());
        EXPECT_EQ(grouped[0].text, test.grouped);
        EXPECT_EQ(grouped[0].graphics.size() + (grouped.size() > 1 ? grouped[1].graphics.size() : 0),
                  test.graphics.size());
        EXPECT_EQ(graphicsOutside(), 0);
    }
}

TEST_F(GraphicLineGroupingTest, AGraphicOnAnEmptyLastLineReachesTheTextsBottom) {
    text = newText("one\r");
    // A place far below the text yields the last line, which is empty after the final return, so
    // it starts and ends at the same character.
    const MeasuredLine last = measureLineAt(*text, 1000);
    EXPECT_EQ(last.first, last.end);
    EXPECT_EQ(last.bottom, text->getDocumentHeight(5 * 72));
    placeGraphic({0, last.top + 1}, 2);
    groupGraphicLines(*text);
    EXPECT_EQ(containers().size(), 1U);
    EXPECT_EQ(graphicsOutside(), 0);
}

TEST_F(GraphicLineGroupingTest, ATextWithoutFloatingGraphicsIsLeftAlone) {
    const ByteSpan stored = text->getStoredBytes();
    // The stored bytes come as a span, so they are copied before the grouping gets a chance to
    // change what it views.
    const Bytes before(stored.begin(), stored.end());
    groupGraphicLines(*text);
    const ByteSpan after = text->getStoredBytes();
    EXPECT_EQ(Bytes(after.begin(), after.end()), before);
}

} // namespace
} // namespace quillet::test
