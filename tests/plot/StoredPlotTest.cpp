/*
 * Takes plots through their stored form: storedPlot() turns a plot into a definition of bytes and
 * size, GraphicRef keeps that in a test bank, and plotOf() builds a plot from it again. One test
 * goes full circle through a reopened bank, one compares the picture with the plot's frame, and
 * one finds a plot written as hex inside question markup. The tests that draw or read markup call
 * registerPlotHooks() first.
 */
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "plot/PlotHooks.h"
#include "plot/stream/DefinitionStream.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"
#include "support/PlotFixtures.h"

#include "util/Format.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class StoredPlotTest : public test::ModelFixture {};

TEST_F(StoredPlotTest, PlotsOfEveryTypeSurviveATestbankAndAreWrittenAgainByteForByte) {
    test::TestBank bank{pathOf("Graphs.BOK")};
    std::vector<std::pair<MString, PlotDefinition>> stored;
    for (const bool numberLine : {false, true}) {
        const auto plot = numberLine ? test::numberLineOfEveryType() : test::cartesianPlotOfEveryType();
        GraphicRef reference(bank.document->getResourceManager(), {});
        const PlotDefinition definition = storedPlot(*plot);
        reference.setPlot(definition);
        // The name, read after setPlot(), is all that leads back to the plot once the bank has
        // been reopened.
        stored.emplace_back(reference.getName(), definition);
    }
    bank.reopen();
    for (const auto& [name, definition] : stored) {
        const std::optional<PlotDefinition> reread = GraphicRef(bank.document->getResourceManager(), name).getPlot();
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->size, definition.size);
        const auto plot = plotOf(*reread);
        // Writing the rebuilt plot again must give the same bytes, which catches a field that is
        // read differently from how it is written. The announced size has to agree with the bytes
        // too.
        EXPECT_EQ(storedPlot(*plot).data, definition.data);
        EXPECT_EQ(plotDefinitionSize(*plot), definition.data.size());
    }
}

TEST_F(StoredPlotTest, ThePictureOfAStoredPlotIsItsDrawingAtItsSize) {
    registerPlotHooks();
    test::TestBank bank{pathOf("Graphs.BOK")};
    GraphicRef reference(bank.document->getResourceManager(), {});
    const auto line = test::numberLineOfEveryType();
    const gfx::Size size = line->getPlot()->frame().size();
    reference.setPlot(storedPlot(*line));
    EXPECT_EQ(reference.getSize(), size);
    const gfx::Picture picture = reference.getPicture();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(picture.frame().size(), size);
    // inkBounds() frames the drawn pixels, so a picture of the right size with nothing on it does
    // not pass.
    const gfx::Rect ink = test::inkBounds(picture.toImage());
    EXPECT_GT(ink.width(), 200) << "the number line runs across";
    EXPECT_LT(ink.height(), 60);
}

TEST_F(StoredPlotTest, QuestionMarkupBringsAnInlinePlotAndPassesOverOneThatCannotBeRead) {
    registerPlotHooks();
    const auto plot = test::numberLineOfEveryType();
    const Bytes definition = storedPlot(*plot).data;
    MString hex;
    // Two digits are kept for every byte, so 7 becomes 07 and the digits stay in pairs.
    for (const std::uint8_t byte : definition) hex += formatText("%02X", byte);
    test::TestBank bank{pathOf("Graphs.BOK")};
    const auto node = bank.add({.text = "placeholder"});
    MFormattedText& text = *node->getQuestion()->getText();
    // The second embed is valid hex but no readable plot, so one of the two is collected.
    test::setMarkup(text, MString::concat(u"Shown: \\j\\o\"", hex, u"\"\\j and \\j\\o\"0700\"\\j."));
    const PlotEmbedList plots = collectPlotEmbeds(text);
    ASSERT_EQ(plots.size(), 1U);
    EXPECT_EQ(readPlot(plots[0])->data, definition);
    EXPECT_EQ(text.getPlainText().substring(0, 7), "Shown: ");
}

} // namespace
} // namespace quillet
