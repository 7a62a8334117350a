#include "export/exam/CExamExportCommand.h"

#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/resources/MGraphicResource.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "plot/PlotHooks.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace quillet::test {
namespace {

/// A word of a PDF page where poppler finds it, in points from the page's top left corner.
struct Word {
    std::string text;
    int page = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<Word> wordsOf(const std::string& pdf) {
    const std::string boxes = outputOf("pdftotext", {"-bbox", pdf, "-"});
    static const std::regex kPage{"<page "};
    static const std::regex kWord{
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"};
    std::vector<Word> words;
    int page = 0;
    for (std::size_t at = 0; at < boxes.size();) {
        const std::size_t next = boxes.find('\n', at);
        const std::string line = boxes.substr(at, next - at);
        at = next == std::string::npos ? boxes.size() : next + 1;
        std::smatch match;
        if (std::regex_search(line, kPage)) ++page;
        if (!std::regex_search(line, match, kWord)) continue;
        words.push_back(
            {match[5], page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])});
    }
    return words;
}

const Word* find(const std::vector<Word>& words, const std::string& text) {
    const auto found = std::ranges::find(words, text, &Word::text);
    return found == words.end() ? nullptr : &*found;
}

/// Where the blanks end on paper: letter paper with the test's margins of half an inch.
constexpr double kRightMargin = 612 - 36;

/// The first word of that text after the first word of the other.
const Word* after(const std::vector<Word>& words, const std::string& first, const std::string& text) {
    const auto anchor = std::ranges::find(words, first, &Word::text);
    const auto found = std::find_if(anchor, words.end(), [&](const Word& word) { return word.text == text; });
    return found == words.end() ? nullptr : &*found;
}

/// Pixels to the point of the pictures of pages, fine enough for a fraction's bar to show dark.
constexpr int kPixelsPerPoint = 4;

bool isDark(const gfx::Image& page, int x, int y) {
    const gfx::Color colour = gfx::toColor(page.pixel(x, y));
    return colour.red < 128 && colour.green < 128 && colour.blue < 128;
}

/// The height, in points, of the longest dark run across the page's picture within the rectangle, in points.
double heightOfLongestLine(const gfx::Image& page, const gfx::Rect& within) {
    const auto [left, top, right, bottom] = within;
    int best = -1, longest = 0;
    for (int y = std::max(top * kPixelsPerPoint, 0); y < std::min(bottom * kPixelsPerPoint, page.height()); ++y) {
        int run = 0;
        for (int x = std::max(left * kPixelsPerPoint, 0); x < std::min(right * kPixelsPerPoint, page.width()); ++x) {
            run = isDark(page, x, y) ? run + 1 : 0;
            if (run > longest) longest = run, best = y;
        }
    }
    return (best + 0.5) / kPixelsPerPoint;
}

/// The top and bottom, in points, of the longest dark run down the page's picture within the rectangle.
std::pair<double, double> longestUpright(const gfx::Image& page, const gfx::Rect& within) {
    const auto [left, top, right, bottom] = within;
    int longest = 0, end = 0;
    for (int x = std::max(left * kPixelsPerPoint, 0); x < std::min(right * kPixelsPerPoint, page.width()); ++x) {
        int run = 0;
        for (int y = std::max(top * kPixelsPerPoint, 0); y < std::min(bottom * kPixelsPerPoint, page.height()); ++y) {
            run = isDark(page, x, y) ? run + 1 : 0;
            if (run > longest) longest = run, end = y + 1;
        }
    }
    return {static_cast<double>(end - longest) / kPixelsPerPoint, static_cast<double>(end) / kPixelsPerPoint};
}

constexpr int kChoices = 4;
constexpr int kQuestions = 60;

/// The two RTF forms: plain, and with the page's layout.
constexpr const char* kRtfForms[] = {"CRButFormated2", "CRButFormated"};

/// A test exported as RTF and opened in a word processor, which writes it as a PDF.
class WordProcessorFixture : public ModelFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (!isInstalled("soffice")) GTEST_SKIP() << "LibreOffice Writer is not installed; ./dev installs it";
    }

    /// The words of the test as exported to `format` and, for RTF, as the word processor lays it out.
    std::vector<Word> exported(const std::string& button, const std::string& name) {
        ui.expectDialog("CExamExport", [&] {
            ui.click(button);
            ui.click("CPButExport");
        });
        ui.expectChooser(folder / name);
        ui.expectAlert("was exported to " + (folder / name) + ".");
        EXPECT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
        if (!name.ends_with(".rtf")) return wordsOf(folder / name);
        // A profile of its own, so that the conversion neither meets nor changes the user's.
        outputOf("soffice", {"-env:UserInstallation=file://" + (folder / "profile"), "--headless", "--convert-to",
                             "pdf", "--outdir", folder / "processor", folder / name});
        return wordsOf(os::joinPath(folder / "processor", "quiz.pdf"));
    }

    /// A page of what the word processor made of the RTF, or of another PDF, at `kPixelsPerPoint`.
    gfx::Image pageOf(int page, const std::string& pdf = {}) const {
        return gfx::readImage(asBytes(outputOf(
            "pdftoppm", {"-png", "-r", std::to_string(72 * kPixelsPerPoint), "-f", std::to_string(page), "-l",
                         std::to_string(page), pdf.empty() ? os::joinPath(folder / "processor", "quiz.pdf") : pdf})));
    }

    WindowDriver ui;
    TestExam quiz{pathOf("Quiz.tst")};
};

/// A test long enough to fill pages, with a blank, choices short enough to run together and a fraction.
class RtfInAWordProcessorTest : public WordProcessorFixture {
protected:
    RtfInAWordProcessorTest() {
        quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the even prime.", .answers = {"2"}});
        const auto fraction = quiz.add({.text = "", .answers = {"*9", "8", "6", "3"}});
        setMarkup(*fraction->getQuestion()->getText(), uR"(What is \f\o3\x4\x\f of twelve?)");
        for (int question = 1; question <= kQuestions; ++question) {
            const MString number{question};
            std::vector<MString> answers;
            for (const char letter : {'a', 'b', 'c', 'd'})
                answers.push_back("w" + number + MString{std::u16string(1, letter)});
            answers.front() = "*" + answers.front();
            quiz.add({.text = "Stem q" + number + " asks which of these is right.", .answers = answers});
        }
    }
};

TEST_P(RtfInAWordProcessorTest, ItsBlanksChoicesQuestionsAndFractionsStandAsOnThePrintedPage) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");
    ASSERT_FALSE(words.empty());

    // Every blank ends at the right margin, as on paper.
    int blanks = 0;
    for (const Word& word : words) {
        if (!word.text.starts_with("_____")) continue;
        ++blanks;
        EXPECT_NEAR(word.right, kRightMargin, 3) << word.text << " on page " << word.page;
    }
    EXPECT_GE(blanks, kQuestions);

    // Choices start where the page starts them, their letters and the questions' numbers end where it ends them, and
    // each question stays on one page with all its choices.
    const auto wordsBefore = [](const std::vector<Word>& all, const std::string& text, int words) -> const Word* {
        const auto found = std::ranges::find(all, text, &Word::text);
        return found - all.begin() < words || found == all.end() ? nullptr : &*(found - words);
    };
    std::map<int, int> pagesOfQuestions;
    for (int question = 1; question <= kQuestions; ++question) {
        const std::string number = std::to_string(question);
        const Word* stem = find(words, "q" + number);
        ASSERT_TRUE(stem) << question;
        const Word* label = wordsBefore(words, stem->text, 2);
        const Word* labelOnPaper = wordsBefore(printed, stem->text, 2);
        ASSERT_TRUE(label && labelOnPaper);
        EXPECT_NEAR(label->right, labelOnPaper->right, 3) << label->text;
        for (const char letter : {'a', 'b', 'c', 'd'}) {
            const std::string choice = "w" + number + letter;
            const Word* inProcessor = find(words, choice);
            const Word* onPaper = find(printed, choice);
            ASSERT_TRUE(inProcessor && onPaper) << choice;
            EXPECT_NEAR(inProcessor->left, onPaper->left, 3) << choice;
            EXPECT_NEAR(wordsBefore(words, choice, 1)->right, wordsBefore(printed, choice, 1)->right, 3) << choice;
            EXPECT_EQ(inProcessor->page, stem->page) << choice;
        }
        ++pagesOfQuestions[stem->page];
    }
    EXPECT_GE(pagesOfQuestions.size(), 2u) << "the questions must fill more than one page";

    // The fraction's bar lies within the line of the words around it.
    const auto what = std::ranges::find(words, "What", &Word::text);
    ASSERT_LT(what + 1, words.end());
    const Word* before = &*(what + 1);
    const auto onItsLine = [&](const Word& word) {
        return word.text == "of" && word.page == before->page && std::abs(word.bottom - before->bottom) < 3 &&
               word.left > before->right;
    };
    const auto after = std::ranges::find_if(words, onItsLine);
    ASSERT_NE(after, words.end());
    const gfx::Image page = pageOf(before->page);
    // Anywhere from a line above to a line below it.
    const double line = before->bottom - before->top;
    const double bar =
        heightOfLongestLine(page, {static_cast<int>(before->right) + 1, static_cast<int>(before->top - line),
                                   static_cast<int>(after->left) - 1, static_cast<int>(before->bottom + line)});
    EXPECT_GT(bar, before->top);
    EXPECT_LT(bar, before->bottom);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfInAWordProcessorTest, testing::ValuesIn(kRtfForms));

/// Text in another script, exported: a font that has its characters shows them, on our page as in the processor.
class RtfInAnotherScriptTest : public WordProcessorFixture {
protected:
    RtfInAnotherScriptTest() {
        quiz.add({.type = QuestionType::ShortAnswer, .text = u"Which city is \u5317\u4EAC?", .answers = {"Beijing"}});
    }

    std::string fontsOf(const std::string& pdf) const { return outputOf("pdffonts", {pdf}); }
};

TEST_P(RtfInAnotherScriptTest, ChineseIsTextInAFontThatHasIt) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");
    for (const auto* read : {&printed, &words}) {
        std::string all;
        for (const Word& word : *read) all += word.text + " ";
        EXPECT_THAT(all, testing::HasSubstr("\u5317\u4EAC")) << all;
    }
    EXPECT_THAT(fontsOf(folder / "quiz.pdf"), testing::HasSubstr("CJK"));
    EXPECT_THAT(fontsOf(os::joinPath(folder / "processor", "quiz.pdf")), testing::HasSubstr("CJK"));
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfInAnotherScriptTest, testing::ValuesIn(kRtfForms));

/// Graphs that fall where pages end, and a choice that holds a fraction.
class RtfGraphsInAWordProcessorTest : public WordProcessorFixture {
protected:
    RtfGraphsInAWordProcessorTest() {
        registerPlotHooks();
        for (int graph = 1; graph <= kGraphs; ++graph) {
            for (int filler = 0; filler < 5; ++filler)
                quiz.add({.text = "Which of these is right?", .answers = {"*one", "two", "three", "four"}});
            const auto node = quiz.add({.type = QuestionType::ShortAnswer,
                                        .text = "Read graph" + MString{graph} + " here:",
                                        .answers = {"4"}});
            addInlineGraph(*node->getQuestion()->getText());
        }
        const auto choice = quiz.add({.text = "Which is smallest?", .answers = {"*x", "halve", "third", "quarter"}});
        setMarkup(*choice->getQuestion()->getAnswer(1)->getText(), uR"(\f\o1\x11\x\f)");
    }

    static constexpr int kGraphs = 4;
    /// The size of a new graph, in points.
    static constexpr int kGraphSize = 225;
};

TEST_P(RtfGraphsInAWordProcessorTest, GraphsStandWholeBesideTheirStemsAndAFractionInItsChoicesColumn) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");
    ASSERT_FALSE(words.empty());

    std::map<int, gfx::Image> pages;
    const auto page = [&](int number) -> const gfx::Image& {
        if (!pages.contains(number)) pages[number] = pageOf(number);
        return pages[number];
    };
    std::set<int> pagesOfGraphs;
    for (int graph = 1; graph <= kGraphs; ++graph) {
        SCOPED_TRACE(graph);
        const auto stem = std::ranges::find(words, "graph" + std::to_string(graph), &Word::text);
        ASSERT_NE(stem, words.end());
        const Word& here = *(stem + 1);
        ASSERT_EQ(here.text, "here:");
        // The graph's upright axis runs down beside the stem, on its page, most of the graph's height, and the line
        // of the stem is the graph's foot.
        const auto [top, bottom] = longestUpright(
            page(here.page), {static_cast<int>(here.right) + 1, static_cast<int>(here.bottom) - 2 * kGraphSize,
                              static_cast<int>(here.right) + kGraphSize, static_cast<int>(here.bottom) + kGraphSize});
        EXPECT_GT(bottom - top, 0.75 * kGraphSize);
        EXPECT_NEAR(bottom, here.bottom, 0.2 * kGraphSize);
        // Its number and blank stand at the right, on the stem's line.
        const auto blank =
            std::find_if(stem, words.end(), [](const Word& word) { return word.text.starts_with("___"); });
        ASSERT_NE(blank, words.end());
        EXPECT_EQ(blank->page, here.page);
        EXPECT_NEAR(blank->bottom, here.bottom, 3);
        EXPECT_NEAR(blank->right, kRightMargin, 3);
        pagesOfGraphs.insert(here.page);
    }
    EXPECT_GE(pagesOfGraphs.size(), 2u) << "the graphs must meet a page's end";

    // The fraction stands between its letter and the next choice's, on their line, where the page puts them.
    const Word* letter = after(words, "smallest?", "A)");
    const Word* next = after(words, "smallest?", "B)");
    const Word* onPaper = after(printed, "smallest?", "B)");
    ASSERT_TRUE(letter && next && onPaper);
    EXPECT_NEAR(letter->bottom, next->bottom, 2);
    EXPECT_NEAR(next->left, onPaper->left, 3);
    const double line = letter->bottom - letter->top;
    const double bar = heightOfLongestLine(page(letter->page),
                                           {static_cast<int>(letter->right) + 1, static_cast<int>(letter->top - line),
                                            static_cast<int>(next->left) - 1, static_cast<int>(letter->bottom + line)});
    EXPECT_GT(bar, letter->top);
    EXPECT_LT(bar, letter->bottom);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfGraphsInAWordProcessorTest, testing::ValuesIn(kRtfForms));

/// A question whose text holds a table, between short questions.
class RtfTablesInAWordProcessorTest : public WordProcessorFixture {
protected:
    RtfTablesInAWordProcessorTest() {
        quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the even prime.", .answers = {"2"}});
        const auto table = quiz.add({.text = "Which land had more people?", .answers = {"*Chile", "Peru"}});
        appendTable(*table->getQuestion()->getText(),
                    {{"Land", "People 1900 (millions)"}, {"Chile", "3"}, {"Peru", "4"}}, kColumnWidth);
        quiz.add({.text = "Which is larger?", .answers = {"*nine", "eight"}});
        quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the odd prime below five.", .answers = {"3"}});
    }

    static constexpr int kColumnWidth = 120;
};

TEST_P(RtfTablesInAWordProcessorTest, TablesKeepTheirCellsWidthsAndPlaceAndTheQuestionsAfterThemKeepTheirLines) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");
    ASSERT_FALSE(words.empty());

    // Each cell's words stand whole where the page puts them, on the line of their first word.
    const Word* stem = find(words, "Which");
    const Word* stemOnPaper = find(printed, "Which");
    ASSERT_TRUE(stem && stemOnPaper);
    for (const char* text : {"Land", "People", "1900", "(millions)", "Chile", "3", "Peru", "4"}) {
        SCOPED_TRACE(text);
        const Word* word = after(words, "people?", text);
        const Word* onPaper = after(printed, "people?", text);
        ASSERT_TRUE(word && onPaper);
        EXPECT_NEAR(word->left, onPaper->left, 3);
        EXPECT_NEAR(word->top - stem->top, onPaper->top - stemOnPaper->top, 3);
    }

    // The next question starts below the table, its number where the page sets it, and a blank stays on the line of
    // its question.
    const Word* larger = find(words, "larger?");
    const Word* largerOnPaper = find(printed, "larger?");
    ASSERT_TRUE(larger && largerOnPaper);
    EXPECT_GT(larger->top, after(words, "people?", "Peru")->bottom);
    EXPECT_NEAR(larger->left, largerOnPaper->left, 3);
    const Word* number = after(words, "larger?", "4)");
    const auto five = std::ranges::find(words, "five.", &Word::text);
    const auto blank = std::find_if(five, words.end(), [](const Word& word) { return word.text.starts_with("___"); });
    ASSERT_TRUE(number && blank != words.end());
    EXPECT_NEAR(blank->bottom, number->bottom, 2);
    EXPECT_NEAR(blank->right, kRightMargin, 3);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfTablesInAWordProcessorTest, testing::ValuesIn(kRtfForms));

/// Questions whose texts run on in a second paragraph, as a source quoted under its question does.
class RtfParagraphsInAWordProcessorTest : public WordProcessorFixture {
protected:
    RtfParagraphsInAWordProcessorTest() {
        quiz.add({.text = "Read the source below.\rHarold fell at Hastings in the autumn.",
                  .answers = {"*1066", "1215", "1415", "1492"}});
        quiz.add(
            {.type = QuestionType::ShortAnswer, .text = "Who wrote this?\rVeni, vidi, vici.", .answers = {"Caesar"}});
    }
};

TEST_P(RtfParagraphsInAWordProcessorTest, ALaterParagraphStandsUnderTheFirstAndTheBlankBesideTheFirst) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");
    ASSERT_FALSE(words.empty());

    for (const auto& [first, last, later] : {std::tuple{"Read", "below.", "Harold"}, {"Who", "this?", "Veni,"}}) {
        SCOPED_TRACE(first);
        const Word* opening = find(words, first);
        const Word* end = find(words, last);
        const Word* run = find(words, later);
        const Word* runOnPaper = find(printed, later);
        ASSERT_TRUE(opening && end && run && runOnPaper);
        // The later paragraph starts under the first word of the text, not under the question's number.
        EXPECT_GT(run->top, opening->top);
        EXPECT_NEAR(run->left, opening->left, 2);
        EXPECT_NEAR(run->left, runOnPaper->left, 3);
        // The number and blank stand at the right of the first line, where the page sets them.
        const auto blank = std::find_if(words.begin() + (end - words.data()), words.end(),
                                        [](const Word& word) { return word.text.starts_with("___"); });
        ASSERT_NE(blank, words.end());
        EXPECT_NEAR(blank->bottom, end->bottom, 2);
        EXPECT_NEAR(blank->right, kRightMargin, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfParagraphsInAWordProcessorTest, testing::ValuesIn(kRtfForms));

/// The bytes of the first picture group at least that high in twips, and its height.
std::pair<Bytes, int> pictureOfHeightAtLeast(const std::string& rtf, int twips) {
    static const std::regex kPicture{R"(\\pichgoal([0-9]+)\\jpegblip ([0-9a-f]*)\})"};
    for (std::sregex_iterator at{rtf.begin(), rtf.end(), kPicture}, end; at != end; ++at) {
        const int height = std::stoi((*at)[1]);
        if (height < twips) continue;
        const std::string hex = (*at)[2];
        Bytes bytes;
        for (std::size_t digit = 0; digit + 1 < hex.size(); digit += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(digit, 2), nullptr, 16)));
        return {bytes, height};
    }
    return {};
}

/// A picture in a line that a fraction lowers: the text is raised, and the picture stands on the line with white below.
class RtfPictureBesideAFractionTest : public WordProcessorFixture {
protected:
    RtfPictureBesideAFractionTest() {
        const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "", .answers = {"2"}});
        MFormattedText& text = *node->getQuestion()->getText();
        setMarkup(text, uR"(Is \f\o3\x4\x\f less than)");
        const auto graphic = quiz.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
        graphic->setFromKitImage(square(), {72, 72});
        text.setSelection(text.getTextLength(), text.getTextLength());
        insertGraphicReference(text, *graphic, GraphicPlacement::Inline);
    }

    /// The square's side in points, a pixel to the point.
    static constexpr int kSquare = 24;

    /// Shades that no encoding keeps exactly, beside a black edge that runs the square's height.
    static gfx::Image square() {
        gfx::Image image{{kSquare, kSquare}, gfx::kBlackPixel};
        for (int y = 0; y < kSquare; ++y)
            for (int x = 2; x < kSquare; ++x)
                image.setPixel(
                    x, y, gfx::makePixel(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(9 * y), 200));
        return image;
    }
};

TEST_P(RtfPictureBesideAFractionTest, ThePictureIsOneEncodingOfItsPixelsAndStandsOnTheBaselineAsOnPaper) {
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");

    // The square with the white that the fraction's descent asks below it, encoded once from its pixels.
    const Bytes rtf = os::readFile(folder / "quiz.rtf");
    const auto [bytes, height] = pictureOfHeightAtLeast({rtf.begin(), rtf.end()}, 20 * kSquare);
    const int whiteBelow = height / 20 - kSquare;
    EXPECT_GT(whiteBelow, 0);
    gfx::Image expected{{kSquare, kSquare + whiteBelow}};
    for (int y = 0; y < kSquare; ++y)
        for (int x = 0; x < kSquare; ++x) expected.setPixel(x, y, square().pixel(x, y));
    EXPECT_EQ(bytes, gfx::writeImage(expected, gfx::ImageEncoding::Jpeg));

    // Its foot lies as far below the line's words as on paper.
    const auto footBelowTheWord = [&](const std::vector<Word>& all, const std::string& pdf) {
        const Word* word = find(all, "than");
        if (!word) return 1000.0;
        const int right = static_cast<int>(word->right);
        const auto [top, bottom] =
            longestUpright(pageOf(word->page, pdf), {right + 1, static_cast<int>(word->top) - 2 * kSquare,
                                                     right + 2 * kSquare, static_cast<int>(word->bottom) + kSquare});
        EXPECT_NEAR(bottom - top, kSquare, 1.5) << pdf;
        return bottom - word->bottom;
    };
    EXPECT_NEAR(footBelowTheWord(words, {}), footBelowTheWord(printed, folder / "quiz.pdf"), 1.5);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfPictureBesideAFractionTest, testing::ValuesIn(kRtfForms));

/// Half-letter paper, on which a matching group's column of premises is narrow.
class RtfOnSmallPaperTest : public WordProcessorFixture {
protected:
    RtfOnSmallPaperTest() {
        PageSettings paper = quiz.exam->getPageSettings();
        paper.width = 420;
        paper.height = 595;
        quiz.exam->setPageSettings(paper);
    }
};

TEST_P(RtfOnSmallPaperTest, MatchingRowsKeepTheirNumbersLettersAndMatchesOnTheLineOfTheirPremises) {
    // Premises that wrap on paper, and a short one that does not.
    constexpr const char* kPremises[][2] = {{"Pone", "Mone"}, {"Ptwo", "Mtwo"}, {"Pthree", "Mthree"}};
    for (const auto& [premise, match] : kPremises) {
        const MString words = std::string_view{premise} == "Pthree" ? "" : " stands for yellow garden river quiet";
        quiz.add({.type = QuestionType::Matching,
                  .text = MString::fromUtf8(premise) + words,
                  .answers = {"*" + MString::fromUtf8(match)}});
    }
    const std::vector<Word> printed = exported("CRButPDF", "quiz.pdf");
    const std::vector<Word> words = exported(GetParam(), "quiz.rtf");

    const auto before = [](const std::vector<Word>& all, const std::string& text) -> const Word* {
        const auto found = std::ranges::find(all, text, &Word::text);
        return found == all.begin() || found == all.end() ? nullptr : &*(found - 1);
    };
    const auto onOneLine = [](const Word& first, const Word& second) {
        return std::abs(first.bottom - second.bottom) < 2;
    };
    for (const auto& [premise, match] : kPremises) {
        SCOPED_TRACE(premise);
        const Word* number = before(words, premise);
        const Word* onPaper = find(printed, match);
        const Word* inProcessor = find(words, match);
        const Word* letter = before(words, match);
        ASSERT_TRUE(number && onPaper && inProcessor && letter);
        EXPECT_TRUE(onOneLine(*number, *find(words, premise))) << number->text;
        EXPECT_TRUE(onOneLine(*letter, *inProcessor)) << letter->text;
        EXPECT_NEAR(inProcessor->left, onPaper->left, 3);
        // Numbers and letters end where the page ends them.
        EXPECT_NEAR(number->right, before(printed, premise)->right, 3) << number->text;
        EXPECT_NEAR(letter->right, before(printed, match)->right, 3) << letter->text;
    }
    // The wrapped premises did wrap on paper: their last words lie below their first.
    EXPECT_GT(find(printed, "quiet")->top, find(printed, "Pone")->bottom);
}

INSTANTIATE_TEST_SUITE_P(BothForms, RtfOnSmallPaperTest, testing::ValuesIn(kRtfForms));

} // namespace
} // namespace quillet::test
