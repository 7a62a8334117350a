/*
 * Checks that graphics and function plots travel with the text that shows them, between files and
 * through the clipboard. A text refers to a resource by name, and the name is looked up in the
 * resource manager of the text's own file, so a copy in another file must bring the resource along
 * and rename it if the name is taken. Use counts have to follow such copies, cuts and clearings.
 * The graphics differ in width, which tells them apart whatever they are called.
 */
#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/TextClipboard.h"
#include "objectstore/CDbStore.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

namespace quillet {
namespace {

using testing::ElementsAre;

// The fixture itself serves as the program's text clipboard, with a third testbank to hold what is
// copied.
class TextResourcesTest : public test::ModelFixture, public TextClipboard {
protected:
    TextResourcesTest() { setTextClipboard(this); }
    // Runs before the banks are destroyed, so the program never holds a clipboard whose document
    // is gone.
    ~TextResourcesTest() override { setTextClipboard(nullptr); }
    MRefPtr<MDocument> getDocument() override { return clipboard.document; }
    void refresh() override {}

    /// A text that shows a graphic of that width, under a name that every file gives its own.
    static MRefPtr<MFormattedText> textWithGraphic(MDocument& file, std::int32_t width) {
        const auto graphic = file.getResourceManager()->newGraphicResource(GraphicKind::Image);
        // Forces the same name in both files, so a reference copied without its graphic would
        // silently show the other file's picture.
        graphic->setUniqueName(u"GRsame");
        graphic->setFromKitImage(gfx::Image{{width, 10}}, {96, 96});
        const auto text = file.newFormattedText();
        insertGraphicReference(*text, *graphic, GraphicPlacement::Inline);
        return text;
    }

    /// The width and the use count of each graphic that the text shows.
    static std::vector<std::pair<int, int>> graphicsOf(MFormattedText& text) {
        std::vector<std::pair<int, int>> found;
        for (const EmbedHandle& reference : collectGraphicEmbeds(text)) {
            const auto graphic = resourceManagerOf(&text)->getGraphic(reference.getReferenceName());
            // A width of -1 marks a reference whose name leads to no graphic, which makes the
            // comparison fail without a null access.
            found.emplace_back(graphic ? graphic->getPixelSize().width : -1, graphic ? graphic->getUseCount() : -1);
        }
        return found;
    }

    test::TestBank first{pathOf("First.BOK")};
    test::TestBank second{pathOf("Second.BOK")};
    test::TestBank clipboard{pathOf("Clipboard.BOK")};
};

TEST_F(TextResourcesTest, ACopyInAnotherFileBringsItsGraphicUnderAFreeName) {
    // Takes the name in the second file before the copy arrives, so the copy has to be given
    // another.
    const auto resident = textWithGraphic(*second.document, 22);
    const auto copy = second.document->newFormattedText();
    copy->copyFrom(textWithGraphic(*first.document, 11));
    EXPECT_THAT(graphicsOf(*copy), ElementsAre(std::pair{11, 1}));
    EXPECT_THAT(graphicsOf(*resident), ElementsAre(std::pair{22, 1}));

    resident->clear();
    // Clearing gives up the use but leaves the graphic in the file, where it is still found by
    // name.
    EXPECT_EQ(second.document->getResourceManager()->getGraphic(u"GRsame")->getUseCount(), 0);
}

TEST_F(TextResourcesTest, CutAndPasteCarryOnlyTheGraphicsOfTheirRange) {
    const auto source = textWithGraphic(*first.document, 11);
    const auto target = textWithGraphic(*second.document, 22);
    target->selectAll();
    // Puts the target's own graphic on the clipboard first; the cut below must replace it, or the
    // paste would bring 22 back.
    target->copy();
    source->selectAll();
    source->cut();
    EXPECT_EQ(source->getTextLength(), 0);

    // A graphic is one character, so position 1 is just after it and the pasted one comes second.
    target->setSelection(1, 1);
    target->paste();
    EXPECT_THAT(graphicsOf(*target), ElementsAre(std::pair{22, 1}, std::pair{11, 1}));
}

TEST_F(TextResourcesTest, APlotSurvivesTheRoundTripThroughAnEditorsCopy) {
    const Bytes definition(100, 7);
    const auto resources = first.document->getResourceManager();
    const auto stored = first.document->newFormattedText();
    const auto plot = resources->newFunctionPlotResource();
    plot->setDefinitionData(definition, 1, {96, 97});
    insertInlineReference(*FormattedTextAccess{stored}, plot->getUniqueName());
    // The reference was put straight into the document, so its use is counted by hand.
    resources->addUse(plot->getUniqueName());

    const auto edited = dbNew<MFormattedText>();
    edited->copyFrom(stored);
    stored->copyFrom(edited);
    // Coming back from the editor's copy, the plot must be recognised as the one already in the
    // file and not be added a second time.
    ASSERT_EQ(resources->iterateFunctionPlots().count(), 1);

    second.document->newFormattedText()->copyFrom(stored);
    second.reopen();
    const auto copy = second.document->getResourceManager()->iterateFunctionPlots().first();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getDefinitionData(), definition);
    // Three quarters of 96 by 97 is 72 by 72.75, and the fraction is dropped.
    EXPECT_EQ(copy->getPixelSize(), (gfx::Size{72, 72}));
}

TEST_F(TextResourcesTest, BothPicturesOfAGraphicStayReadableWhateverTheirSizes) {
    const Bytes tiny(5, 1), large(500, 2);
    // Either picture may be the short one or both may be long, so neither may be read with the
    // other's length.
    for (const auto& [fine, plain] : {std::pair{tiny, large}, {large, tiny}, {large, large}}) {
        const MString name =
            first.document->getResourceManager()->newGraphicResource(GraphicKind::Metafile)->getUniqueName();
        // Looked up by name on each use, because reopening the file replaces its resource manager.
        const auto graphic = [&] { return first.document->getResourceManager()->getGraphic(name); };
        graphic()->setPictureData(fine, 0, true);
        graphic()->setPictureData(plain);
        first.reopen();
        EXPECT_EQ(graphic()->getPictureData(true), fine);
        EXPECT_EQ(graphic()->getPictureData(), plain);
    }
}

TEST_F(TextResourcesTest, AGraphicsSizesFollowItsResolution) {
    MGraphicResource graphic{u"GR1", GraphicKind::Image};
    EXPECT_EQ(graphic.getDisplaySize(), gfx::Size{});
    graphic.setFromKitImage(gfx::Image{{300, 150}}, {300, 300});
    // 300 pixels at 300 to the inch make one inch, which is 96 units; 150 pixels make half an
    // inch, or 48.
    EXPECT_EQ(graphic.getScaleValues(), (gfx::Size{96, 48}));
    EXPECT_EQ(graphic.getImageFormatName(), u"KI");
    graphic.setSizeForDisplay({72, 155});
    EXPECT_EQ(graphic.getDisplaySize(), (gfx::Size{72, 150}));
}

} // namespace
} // namespace quillet
