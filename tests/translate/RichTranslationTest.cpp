/*
 * Checks how formatted text with equations, graphics, variables and special characters is written
 * as HTML, MathML, RTF and pictures, and how pasted pictures are taken in. The fixture's text is
 * edited through doc, and as() translates it under the settings in scope, which a test changes
 * beforehand. Pictures land in the Images folder, where the helpers read them back and compare
 * them with what the markup says. The remaining tests call single steps directly, such as the
 * filling in of table borders or the removal of empty elements.
 */
#include "TranslateFixture.h"
#include "model/fields/Fields.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/text/RichTextMarkupReader.h"
#include "platform/gfx/Clipboard.h"
#include "platform/gfx/ImageFile.h"
#include "support/Algorithmic.h"
#include "support/FailingDisk.h"
#include "support/Pixels.h"
#include "support/RtFixture.h"
#include "translate/CMathMLTranslator.h"
#include "translate/CRtfTranslator.h"
#include "translate/HtmlCleanup.h"
#include "translate/pictures/PictureFiles.h"
#include "util/files/AppFolders.h"
#include "util/packing/ZipArchive.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

namespace quillet::test {
namespace {

using enum TemplateCode;
using testing::ElementsAre;

class RichTranslationTest : public TranslateFixture {
protected:
    // In file names this pattern comes out in small letters with a number in place of the sign, as
    // in q1.gif.
    RichTranslationTest() { setPictureBaseName("Q\\#\\"); }

    // Returns the text from the first occurrence of one mark up to the next occurrence of the
    // other. A missing first mark gives -1 plus its length, which is less than the length, and so
    // an empty result; a mark found at 0 gives exactly the length and passes.
    static MString between(const MString& text, const MString& before, const MString& after) {
        const int start = text.find(before) + before.length();
        return start < before.length() ? MString{} : text.substring(start, text.find(after, start) - start);
    }

    /// The picture that the first image element names, which must have the size that the element states.
    gfx::Image imageIn(const MString& html) {
        const gfx::Image image =
            gfx::readImage(os::readFile(pathOf("Images/").toUtf8() + between(html, "src=\"", "\"").toUtf8()));
        EXPECT_EQ(between(html, " width=\"", "\""), MString(image.width()));
        EXPECT_EQ(between(html, " height=\"", "\""), MString(image.height()));
        return image;
    }

    /// Pastes the clipboard into the question's text, saves and reopens the testbank, and lists the text's graphics.
    GraphicEmbedList pasteAndReopen() {
        text->paste();
        // Both handles belong to the testbank as it was opened before, so they are let go before
        // it is reopened. The text is then fetched again, while doc stays empty.
        doc = {};
        text = {};
        bank.reopen();
        text = bank.node(1, 1, 1)->getQuestion()->getText();
        return collectGraphicEmbeds(*text);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const os::FolderEntry& entry : os::listFolder(folder / "Images")) names.push_back(entry.name);
        return names;
    }

    /// 144 by 72 pixels, shown at half that.
    GraphicRef insertGraphic(gfx::ImageEncoding encoding) {
        // At 144 pixels to the inch the image is 1 by half an inch, which is 72 by 36 points.
        GraphicRef graphic{bank.document->getResourceManager(), {}};
        graphic.setImageData(gfx::writeImage(gfx::Image{{144, 72}, gfx::kBlackPixel}, encoding), {144, 144});
        insertInlineReference(*doc, graphic.getName());
        return graphic;
    }
};

/// How many children a MathML element must have; 0 for any number.
int arityOf(std::string_view name) {
    for (const auto* binary : {"mfrac", "mroot", "msub", "msup", "mover", "munder"})
        if (name == binary) return 2;
    return name == "msubsup" || name == "munderover" ? 3 : 0;
}

// Walks the tree and checks that each element has the number of children it needs and that text
// stands only in mtext, mo or mi. The prefix is cut off by its length, so each element visited has
// to carry it. The text found is appended to allText for the caller.
void expectSoundMathML(const tinyxml2::XMLElement& element, std::string& allText) {
    const std::string_view name = std::string_view(element.Name()).substr(std::strlen("mathml:"));
    int children = 0;
    // The children of mtext are counted but not entered, as they may be elements that do not
    // belong to MathML.
    for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement(), ++children)
        if (name != "mtext") expectSoundMathML(*child, allText);
    EXPECT_TRUE(arityOf(name) == 0 || arityOf(name) == children) << name;
    // tinyxml2 gives null here when the element does not begin with text, as with one that holds
    // other elements.
    if (!element.GetText()) return;
    EXPECT_THAT(name, testing::AnyOf("mtext", "mo", "mi"));
    allText += element.GetText();
}

TEST_F(RichTranslationTest, EveryEquationIsWrittenWholeInEveryFormat) {
    // Goes through the table of markers, so an equation type added there is tested without a
    // change here.
    for (const EmbedMarker& marker : embedMarkers()) {
        if (!isEquation(marker.type)) continue;
        SCOPED_TRACE(MString(marker.name));
        clear();
        equation(marker.type, {"a", "b", "c"});
        const MString mathML = as(TextFormat::MathML);
        const MString html = as(TextFormat::Html);
        for (const MString& output :
             {as(TextFormat::Text), as(TextFormat::Evaluation), as(TextFormat::Markup), mathML, html}) {
            EXPECT_FALSE(output.isEmpty());
            // These two characters begin a placeholder in the templates; one left in the output
            // means that a part was not filled in.
            EXPECT_FALSE(output.contains("~%")) << output;
        }
        EXPECT_FALSE(inkBounds(imageIn(html)).isEmpty());
        // The MathML output refers to a picture as well, and both formats must draw the same one.
        EXPECT_EQ(imageIn(mathML), imageIn(html));

        tinyxml2::XMLDocument xml;
        ASSERT_EQ(xml.Parse(mathML.toUtf8().c_str()), tinyxml2::XML_SUCCESS) << mathML;
        std::string allText;
        expectSoundMathML(*xml.RootElement()->FirstChildElement()->FirstChildElement("mathml:math"), allText);
        EXPECT_THAT(allText, testing::HasSubstr("a"));
    }
}

TEST_F(RichTranslationTest, MathMLKeepsTextAndMathematicsApartAtEveryDepth) {
    scope->exportMarkupFlags = 0;
    scope->exportCharMode = ExportCharMode::References;
    // Builds bold "Is", a fraction, and a square root inside its numerator. The numerator starts
    // with two characters, so offset 2 is the place right after them.
    type(u"Is ");
    RtSubref& fraction = equation(Fraction, {u"\u03B1<", "n"});
    setStyleItem(*doc, {0, 2}, RtStyleItem::Bold);
    rtSelectInSubref(*doc, getNthChildEmbed(*doc, &fraction, 1), 2, 2);
    equation(SquareRoot, {"x"});
    rtLeaveAllSubrefs(*doc);

    MString mathML = as(TextFormat::MathML);
    // Taking out the prefix keeps the expected text readable; the xhtml prefix stays and shows
    // which elements belong to the text.
    mathML.replace("mathml:", "");
    EXPECT_EQ(mathML, "<xhtml:b>Is</xhtml:b> <math><mfrac><mrow><mtext>&#945;&lt;</mtext><msqrt><mrow><mtext>x</mtext>"
                      "</mrow></msqrt></mrow><mrow><mtext>n</mtext></mrow></mfrac></math>");

    clear();
    // Four columns have three lines between them and two rows have one, which is why the lists
    // hold three values and one.
    insertMatrix(*doc, Tableau2, {.rows = 2, .columns = 4});
    rtLeaveAllSubrefs(*doc);
    EXPECT_TRUE(as(TextFormat::MathML).contains(R"(columnlines="solid none solid" rowlines="solid")"));
}

// A list has one value fewer than there are columns or rows: 4 columns give "solid none solid",
// and a single column gives an empty list. A placeholder for lines that the kind of table does not
// draw is left as it was.
TEST(TableBordersTest, EachKindOfTableFillsOnlyTheListsThatItDraws) {
    const MString both = u"c=~%column_borders r=~%row_borders";
    const struct {
        TemplateCode type;
        int columns, rows;
        const char* filled;
    } cases[] = {
        {AugmentedMatrix, 3, 3, "c=none solid r=~%row_borders"},
        {Tableau3, 3, 3, "c=~%column_borders r=solid none"},
        {Tableau2, 4, 2, "c=solid none solid r=solid"},
        {RowChart, 2, 3, "c=solid r=solid solid"},
        {ColumnChart, 1, 3, "c= r=solid none"},
        {Fraction, 2, 2, "c=~%column_borders r=~%row_borders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withTableBorders(both, c.type, c.columns, c.rows), c.filled) << static_cast<int>(c.type);
}

TEST_F(RichTranslationTest, RaisedAndLoweredTextInsideAnEquationIsAMathMLScriptAndStaysHtmlOutsideOne) {
    scope->exportMarkupFlags = 0;
    scope->exportCharMode = ExportCharMode::References;
    // Access to the text is given up while its whole content is replaced, and taken anew
    // afterwards so that it sees the new content.
    doc = {};
    setMarkup(*text, u"x\\r2\\l \\s\\ob\\r2\\l\u2212 4ac\\l1\\r\\x\\s");
    doc = FormattedTextAccess{text};

    MString mathML = as(TextFormat::MathML);
    tinyxml2::XMLDocument xml;
    // The output is a fragment that begins with plain text, and XML needs a single root, which the
    // body element supplies.
    ASSERT_EQ(xml.Parse(("<body>" + mathML + "</body>").toUtf8().c_str()), tinyxml2::XML_SUCCESS) << mathML;
    std::string allText;
    expectSoundMathML(*xml.RootElement()->FirstChildElement("mathml:math"), allText);
    mathML.replace("mathml:", "");
    // Outside the root the raised 2 is an xhtml:sup. Inside it becomes an msup whose base is an
    // empty mrow, because the letter before it has already been written as text of its own.
    EXPECT_EQ(mathML,
              "x<xhtml:sup>2</xhtml:sup> <math><msqrt><mrow><mtext>b</mtext><msup><mrow/><mtext>2</mtext></msup>"
              "<mtext>&#8722; 4ac</mtext><msub><mrow/><mtext>1</mtext></msub></mrow></msqrt></math>");
}

TEST_F(RichTranslationTest, AVariableIsItsValueOrTheMarkupThatTheWriterCompletes) {
    // The field shows what the callback returns, 7, whatever its formula says.
    insertCalcField(*text, "V", R"(-\v\o1\v)", EmbedDisplayMode::Value, [](const MString&) { return MString("7"); });
    setStyleItem(*doc, {0, 1}, RtStyleItem::Bold);
    EXPECT_TRUE(as(TextFormat::MathML).contains("7"));
    scope->exportMarkupFlags = ExportMarkup::Variables;
    // With this flag the formula's own markup is written in place of the value, and the bold set
    // above leaves no tag.
    EXPECT_EQ(as(TextFormat::MathML), R"(<mathml:math><qlml>-\v\o1\v</qlml>/></mathml:math>)");

    text->setSelection(0, 1);
    text->setTextStyle(rtItemBit(RtStyleItem::Superscript));
    EXPECT_THAT(as(TextFormat::Rtf).toUtf8(), testing::ContainsRegex(R"(\{.plain[^{]*.up[1-9][^{]* 7\})"));
}

TEST_F(RichTranslationTest, CharactersBeyondAByteFollowTheMode) {
    type(u"\u00E9\u03B1\u2200");
    const auto shown = [&](ExportCharMode mode) {
        scope->exportCharMode = mode;
        MString html = extractBody(as(TextFormat::Html));
        // Replaces each image tag by its file name in brackets. Each round removes the tag it
        // found, so the loop ends when none is left.
        for (MString tag; tag = between(html, "<img", "/>"), !tag.isEmpty();)
            html.replace("<img" + tag + "/>", "[" + between(tag, "src=\"", "\"") + "]");
        return html;
    };
    // The three characters are 233, 945 and 8704. The first fits in a byte and is never drawn, the
    // second is drawn in this mode alone, and the third is drawn in all three. The letters a and b
    // keep the later pictures of 8704 from replacing the first.
    EXPECT_EQ(shown(ExportCharMode::Pictures), "&#233;[u945.jpg][u8704.jpg]");
    EXPECT_EQ(shown(ExportCharMode::References), "&#233;&#945;[u8704a.jpg]");
    EXPECT_EQ(shown(ExportCharMode::AsTheyAre), u"\u00E9&#945;[u8704b.jpg]");
}

TEST_F(RichTranslationTest, PicturesLeaveMarksAndRightToLeftLettersToTheBrowser) {
    type(u"e\u0301 \u05E9\u05DC \u0633\u0644 \u03B1");
    scope->exportCharMode = ExportCharMode::Pictures;
    const MString html = extractBody(as(TextFormat::Html));
    // The accent and the Hebrew and Arabic letters are written as references even in this mode,
    // while the alpha after them still becomes a picture.
    EXPECT_TRUE(html.startsWith("e&#769; &#1513;&#1500; &#1587;&#1604; <img")) << html.toUtf8();
    EXPECT_TRUE(html.contains("u945")) << html.toUtf8();
}

TEST_F(RichTranslationTest, RtfPicturesAreFinerThanTheScreenAndOpenAtTheirShownSize) {
    // The scale is in percent and the goal in twips, 20 to the point, so dividing by 100 and 20
    // gives points: 100 times 1440 over 2000 is 72.
    const auto shownWidth = [](const MString& rtf) {
        return *between(rtf, "\\picscalex", "\\").toLong() * *between(rtf, "\\picwgoal", "\\").toLong() / 2000;
    };
    insertGraphic(gfx::ImageEncoding::Png);
    // The graphic is a PNG, yet the data starts with ffd8, the opening bytes of a JPEG.
    EXPECT_TRUE(as(TextFormat::Rtf).contains(R"(\picscalex100\picscaley100\picwgoal1440\pichgoal720\jpegblip ffd8)"));
    // Goals are the size shown in twips, the widest RTF takes, with the scale making up the rest.
    const gfx::Image pixels{{200, 100}, gfx::kBlackPixel};
    EXPECT_TRUE(rtfJpegPicture(pixels, {100, 50}).contains(R"(\picscalex100\picscaley100\picwgoal2000\pichgoal1000\)"));
    // 1600 points are 32000 twips. The goal stops at 30000 and the scale becomes 106, as 106.67
    // loses its fraction; the height needs no such split.
    EXPECT_TRUE(
        rtfJpegPicture(pixels, {1600, 50}).contains(R"(\picscalex106\picscaley100\picwgoal30000\pichgoal1000\)"));

    clear();
    equation(Fraction, {"12345", "6"});
    scope->exportGraphicsFormat = TextFormat::Gif;
    const MString rtf = as(TextFormat::Rtf);
    EXPECT_EQ(between(rtf, "\\picscalex", "\\"), "100");
    EXPECT_EQ(shownWidth(rtf), imageIn(as(TextFormat::Html)).width());
}

TEST_F(RichTranslationTest, ARtfPictureIsLoweredByItsDescentOrStandsOnARaisedLineWithWhiteForWhatItLacks) {
    // Turns the hexadecimal digits after \jpegblip back into bytes, two digits to a byte. Without
    // digits the result is empty, which is what a group with sizes only should give.
    const auto pictureData = [](const MString& group) {
        const std::string hex = between(group, "\\jpegblip ", "}").toUtf8();
        Bytes bytes;
        for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        return bytes;
    };
    // 10 x 10 points at two pixels to the point, half black and half grey.
    gfx::Image pixels{{20, 20}, gfx::kBlackPixel};
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x) pixels.setPixel(x, y, gfx::makePixel(128, 128, 128));
    const struct {
        int raise, descent;
        const char* opening;
        int whiteBelow; ///< In points.
    } cases[] = {
        {0, 0, "{\\*\\shppict", 0},        {0, 3, "{\\dn6 {\\*\\shppict", 0}, {8, 4, "{\\up0 {\\*\\shppict", 0},
        {8, 1, "{\\up0 {\\*\\shppict", 3}, {9, 0, "{\\up0 {\\*\\shppict", 5},
    };
    for (const auto& [raise, descent, opening, whiteBelow] : cases) {
        SCOPED_TRACE(testing::Message() << raise << " " << descent);
        const MString group = rtfPictureOnTheLine(pixels, {10, 10}, descent, {.raise = raise});
        EXPECT_TRUE(group.startsWith(opening)) << group.substring(0, 40).toUtf8();
        EXPECT_EQ(*between(group, "\\pichgoal", "\\").toLong(), 20 * (10 + whiteBelow));
        // One encoding of the pixels with the white below them: none decoded and encoded again.
        gfx::Image expected{{20, 20 + 2 * whiteBelow}};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) expected.setPixel(x, y, pixels.pixel(x, y));
        EXPECT_EQ(pictureData(group), gfx::writeImage(expected, gfx::ImageEncoding::Jpeg));
        const MString sizes = rtfPictureOnTheLine(pixels, {10, 10}, descent, {.raise = raise, .sizesOnly = true});
        // Both calls must agree on the height, so that a layout worked out from sizes alone fits
        // the picture written later.
        EXPECT_EQ(between(sizes, "\\pichgoal", "\\"), between(group, "\\pichgoal", "\\"));
        EXPECT_TRUE(pictureData(sizes).empty());
    }
}

TEST_F(RichTranslationTest, GraphicsAreWrittenUnderSafeNamesInTheFolderOrTheArchive) {
    const GraphicRef graphic = insertGraphic(gfx::ImageEncoding::Jpeg);
    scope->options = {.relativeReferences = true, .screenResolution = false};
    setPictureBaseName("../Map");
    // The slash of the base name becomes an underscore, so the file stays inside the Images
    // folder. Without screen resolution the element states the full 144 by 72 pixels.
    EXPECT_TRUE(as(TextFormat::Html).contains(R"(height="72" width="144" src="Images/.._map_140.jpg")"));
    // A JPEG asked for as a JPEG is copied byte for byte.
    EXPECT_EQ(os::readFile(folder / "Images/.._map_140.jpg"), graphic.getImageData());

    ZipArchive archive{pathOf("Out.zip")};
    scope->currentExportArchive = &archive;
    setExportImagesFolder(pathOf("Out.zip/images"));
    setPictureBaseName("x");
    scope->options = {};
    MString last;
    // The first picture is plain x, the next 26 are xa to xz, and the 28th is xaa. Each call
    // writes a file of its own, although the graphic is the same.
    for (int n = 0; n < 28; ++n) last = writeGraphicPicture(graphic, TextFormat::Gif)->reference;
    EXPECT_EQ(last, "xaa.gif");
    // The archive has to be closed before it can be opened again by its path and unpacked.
    ASSERT_TRUE(archive.close());
    ASSERT_TRUE(ZipArchive{pathOf("Out.zip")}.extractAll(pathOf("Out"), false));
    EXPECT_EQ(gfx::readImage(os::readFile(folder / "Out/images/xz.gif")).size(), (gfx::Size{72, 36}));
}

TEST_F(RichTranslationTest, GraphicsThatKeepTheirNamesNeverShareAFile) {
    scope->options = {.keepGraphicNames = true};
    const auto graphicOf = [&](const MString& name, gfx::Pixel colour) {
        GraphicRef graphic{bank.document->getResourceManager(), {}};
        graphic.setImageData(gfx::writeImage(gfx::Image{{8, 8}, colour}, gfx::ImageEncoding::Jpeg), {72, 72});
        graphic.getGraphicResource()->setName(name);
        return graphic;
    };
    // The first two names differ only in characters that Windows does not allow in file names, and
    // the last two are both empty, so names merely cleaned up would clash. The colours make the
    // contents differ.
    const GraphicRef graphics[] = {graphicOf("Sky?", gfx::makePixel(0, 0, 255)),
                                   graphicOf("Sky*", gfx::makePixel(255, 0, 0)), graphicOf("", gfx::kBlackPixel),
                                   graphicOf("", gfx::kWhitePixel)};
    std::set<MString> files;
    for (const GraphicRef& graphic : graphics) {
        const MString file = writeGraphicPicture(graphic, TextFormat::Jpeg)->reference;
        EXPECT_EQ(writeGraphicPicture(graphic, TextFormat::Jpeg)->reference, file) << "one file for each graphic";
        EXPECT_EQ(os::readFile(folder / ("Images/" + file.toUtf8())), graphic.getImageData()) << file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), std::size(graphics));
}

TEST_F(RichTranslationTest, APictureThatCannotBeWrittenIsReportedAndNotReferredTo) {
    std::vector<MString> errors;
    scope->reportError = [&](const MString& message) { errors.push_back(message); };
    equation(Fraction);
    type(u" remains");
    {
        // The disk fails at the first write and only within this block, so the later steps run on
        // a working one.
        const FailingDisk disk{fillDiskAtWrite(1)};
        // The message takes the place of the picture, and the text after it is still written.
        EXPECT_EQ(extractBody(as(TextFormat::Html)), "Could not convert image:equation remains");
    }
    EXPECT_EQ(errors.size(), 1U);

    setExportImagesFolder(kVerificationFolder);
    EXPECT_EQ(as(TextFormat::Jpeg), "verify.jpg");
    // Neither the failed write nor the naming for verification leaves a file behind.
    EXPECT_THAT(files(), ElementsAre());
}

TEST_F(RichTranslationTest, OutsideAnExportPicturesAreNamedAndNothingIsWritten) {
    // With both folders empty a stray write would go to the current folder, so a temporary one is
    // put there and must stay empty.
    const TempCurrentFolder current;
    setExportFolder({});
    setExportImagesFolder({});
    insertGraphic(gfx::ImageEncoding::Png);
    // A character that is drawn in each of the character modes, so the text holds three kinds of
    // picture: a graphic, a character and an equation.
    type(u"\u2200");
    equation(Fraction);
    for (const TextFormat format : {TextFormat::Html, TextFormat::MathML}) {
        const MString page = as(format);
        EXPECT_TRUE(page.contains("src=\"verify.jpg\"")) << page;
        EXPECT_FALSE(page.contains("Could not convert image")) << page;
    }
    EXPECT_EQ(as(TextFormat::Jpeg), "verify.jpg");
    EXPECT_THAT(current.names(), ElementsAre());
    EXPECT_THAT(files(), ElementsAre());
}

TEST_F(RichTranslationTest, AWholeTextIsDrawnInTheAreaThatIsGiven) {
    type(u"Several words that do not fit on one line");
    // The text is selected on purpose: the highlight belongs to the screen, and the white pixel
    // near the right edge shows that it is not drawn.
    text->selectAll();
    scope->pictureMaxSize = {90, 60};
    EXPECT_EQ(as(TextFormat::Gif), "q1.gif");
    const gfx::Image image = gfx::readImage(os::readFile(folder / "Images/q1.gif")).flattened();
    EXPECT_EQ(image.size(), (gfx::Size{90, 60}));
    // Ink this far down means that the text was wrapped onto further lines instead of being cut
    // off at 90.
    EXPECT_GT(inkBounds(image).bottom, 24);
    EXPECT_EQ(image.pixel(88, 1), gfx::kWhitePixel) << "the selection shows";
}

TEST_F(RichTranslationTest, APastedPictureBecomesAGraphicOfTheFile) {
    gfx::clipboard::clear();
    gfx::clipboard::putPicture(gfx::Picture{gfx::Image{{30, 20}, gfx::kBlackPixel}});
    // The size is checked after reopening, so the graphic must have been saved with the testbank
    // and not just held in memory.
    const GraphicEmbedList graphics = pasteAndReopen();
    ASSERT_EQ(graphics.size(), 1U);
    EXPECT_EQ(graphics[0].resolve().getSize(), (gfx::Size{30, 20}));
    EXPECT_EQ(graphics[0].resolve().getGraphicResource()->getGraphicCategory(), "Miscellaneous");
}

TEST_F(RichTranslationTest, PastedRtfWithAPictureAddsAGraphicThatSurvivesReopening) {
    std::string hex;
    for (const std::uint8_t byte : gfx::writeImage(gfx::Image{{40, 20}, gfx::kBlackPixel}, gfx::ImageEncoding::Png)) {
        constexpr char kDigits[] = "0123456789abcdef";
        // RTF holds picture data as hexadecimal digits, the upper half of each byte first.
        hex += {kDigits[byte >> 4], kDigits[byte & 15]};
    }
    const std::string rtf =
        R"({\rtf1\ansi caf\'e9 {\pict\pngblip\picw40\pich20\picwgoal600\pichgoal300 )" + hex + "} end}";
    gfx::clipboard::clear();
    gfx::clipboard::putRtf(asBytes(rtf));
    const GraphicEmbedList graphics = pasteAndReopen();
    ASSERT_EQ(graphics.size(), 1U);
    // The goals decide the size, not the 40 by 20 pixels: 600 and 300 twips are 30 and 15 points.
    EXPECT_EQ(graphics[0].resolve().getSize(), (gfx::Size{30, 15}));
    EXPECT_TRUE(text->getPlainText().contains(u"caf\u00E9"));
}

// A pair that becomes empty once its content is removed goes too, as the i around the empty b
// does. Elements around an image or a line break stay, and so do empty table cells, a span with a
// class and an empty mathml:mi.
TEST(HtmlCleanupTest, OnlyMatchingEmptyPairsAreRemoved) {
    const std::pair<MString, MString> cases[] = {
        {"a<i><b></b></i><font size=\"+1\"></font>b<mathml:mtext></mathml:mtext>", "ab"},
        {"<font><img src=\"x\"></font><td><br></td>", {}},
        {"<xhtml:tr><xhtml:td></xhtml:td></xhtml:tr><span class=\"a\"></span><mathml:mi></mathml:mi><b/></b>", {}},
    };
    // A case without a second text expects its markup back unchanged.
    for (const auto& [markup, cleaned] : cases)
        EXPECT_EQ(removeEmptyElements(markup), cleaned.isEmpty() ? markup : cleaned);
}

} // namespace
} // namespace quillet::test
