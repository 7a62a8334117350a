#include "embed/graphics/GraphicRef.h"
#include "plot/PlotHooks.h"
#include "plot/stream/DefinitionStream.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PlotFixtures.h"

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
        stored.emplace_back(reference.getName(), definition);
    }
    bank.reopen();
    for (const auto& [name, definition] : stored) {
        const std::optional<PlotDefinition> reread = GraphicRef(bank.document->getResourceManager(), name).getPlot();
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->size, definition.size);
        const auto plot = readPlot(*reread);
        EXPECT_EQ(storedPlot(*plot).data, definition.data);
        EXPECT_EQ(plotDefinitionSize(*plot), definition.data.size());
    }
}

} // namespace
} // namespace quillet
