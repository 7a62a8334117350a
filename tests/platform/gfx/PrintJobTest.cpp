/*
 * Draws the same marks through a PDF job, an image in memory and a picture recorder, and checks
 * that they agree in looks, text and measures. The fixture gives each test a folder and one PDF
 * path; a job writes there once its pages are drawn and it is finished, and only then do programs
 * such as pdftotext and pdftoppm read the file. Tests of cancelled, failed and joined jobs look at
 * what ends up at that path. The last two tests drive real dialogs from timers, because the call
 * that opens a dialog does not return until it closes.
 */
#include "platform/gfx/PrintJob.h"

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PageSetup.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/marks/Renderer.h"
#include "platform/gfx/printing/PdfPages.h"
#include "platform/gfx/printing/QtPrinter.h"
#include "platform/gfx/qt/Application.h"
#include "support/FailingDisk.h"
#include "support/FailureCode.h"
#include "support/Pixels.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>

namespace quillet::gfx {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// The paper is 144 wide and 216 high, so on its side a page is 216 by 144 points. The sizes that
// pictures are shrunk to below, 108 by 72 and 72 by 48, keep that 3 to 2 shape.
const PageSetup kCard{.orientation = Orientation::Landscape, .paperWidth = 144, .paperHeight = 216};

using test::outputOf;

/// Answers where the pen ended after the first line of text.
Point drawPage(Port& port) {
    port.setFont({u"Palatino", 13.5});
    port.drawText({10, 20}, u"Café: find α if x ⊂ y");
    // Read before the later marks move the pen. As the text began at x = 10, this end tells how
    // wide the port measured it, which is what the test of measures compares.
    const Point end = port.penPosition();
    port.setFont({u"Arial", 10, kBold | kUnderline});
    port.drawText({10, 40}, u"Name \uE001");
    port.setPenSize(2, 2);
    port.frame(RoundRect{{10, 50, 80, 90}, {16, 16}});
    port.drawLine({10, 130}, {200, 100});
    port.fill(Arc{{90, 50, 130, 90}, 0, 120}, Color{200, 0, 0});
    port.drawImage(Image{{2, 2}, makePixel(0, 0, 200)}, {150, 50, 190, 70});
    // From here on only a strip from y = 135 to 140 can be marked. Painting the whole bounds
    // therefore fills just that strip, and the word at baseline 70 falls outside it and must show
    // up nowhere.
    port.clipTo(Rect{0, 135, 100, 140});
    port.paint(port.bounds());
    port.drawText({10, 70}, u"secret");
    return end;
}

// GoogleTest builds a new fixture for every test, so no test sees a PDF that another one printed.
class PrintJobTest : public testing::Test {
protected:
    // Prints the same drawing on each page and answers the pen's end on the last one. The file is
    // complete when this returns, so callers can read it straight away.
    Point print(int pages = 1) {
        PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
        Point end;
        for (int page = 0; page < pages; ++page) end = drawPage(job.beginPage());
        job.finish();
        return end;
    }

    // Judges the first page of a PDF that must already be printed. At 288 dots an inch a point is
    // 4 pixels, the scale given to the image port, so both pictures are 864 by 576 before they are
    // shrunk eightfold to 108 by 72.
    void expectPdfLooksLikeTheImage() {
        ImagePort port{kCard.pageSize(), 4};
        drawPage(port);
        const Image printed =
            readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "288", "-f", "1", "-l", "1", pdf})));
        // Two rasterisers smooth edges differently, so both pages are judged from a little distance.
        EXPECT_TRUE(test::sameImage(printed.scaled({108, 72}), port.image().scaled({108, 72}), 48));
    }

    // Paper and screen share this one drawing, so a difference between them can only come from the
    // port.
    static void drawLine(Port& port, std::u16string_view text) {
        port.setFont({u"DejaVu Sans", 14});
        port.drawText({10, 40}, text);
    }

    /// Prints a page with one line of `text` and answers what a PDF reader reads on it.
    QString printLine(std::u16string_view text) {
        PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
        drawLine(job.beginPage(), text);
        job.finish();
        return QString::fromStdString(outputOf("pdftotext", {pdf, "-"}));
    }

    /// Whether the printed page looks from a little distance as the line does on screen.
    testing::AssertionResult looksAsOnScreen(std::u16string_view text) {
        // Reads the PDF that is already there and does not print: printLine must have been called
        // with the same text first.
        ImagePort screen{kCard.pageSize(), 4};
        drawLine(screen, text);
        const Image printed = readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "288", pdf})));
        return test::sameImage(printed.scaled({72, 48}), screen.image().scaled({72, 48}), 48);
    }

    // Must stay declared before the path below, which is built from it; members are initialised in
    // the order of their declaration.
    test::TempFolder folder;
    const std::string pdf = folder / "quiz.pdf";
};

TEST(SuggestedPdfNameTest, IsTheDocumentsNameWithoutTheExtensionOfItsFile) {
    // A file's extension goes whatever its case, but the ".5" of "Chapter 3.5" belongs to the name
    // and stays. A slash would point into another folder, so it becomes an underscore, and an
    // empty title still gets a name.
    const std::pair<std::string, std::string> cases[] = {
        {"Unit Review Quiz.tst", "Unit Review Quiz.pdf"},
        {"Algebra.BOK", "Algebra.pdf"},
        {"Chapter 3.5", "Chapter 3.5.pdf"},
        {"Tests/Week 2", "Tests_Week 2.pdf"},
        {"", "Untitled.pdf"},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(suggestedPdfName(title), name) << title;
}

TEST_F(PrintJobTest, APdfShowsWhatAnImageDoesAndKeepsItsTextAndFonts) {
    print(2);
    expectPdfLooksLikeTheImage();
    EXPECT_THAT(outputOf("pdfinfo", {pdf}), testing::ContainsRegex("Pages: +2\n"));
    // The clipped word must be missing from the text of the file, not merely hidden from view.
    EXPECT_THAT(outputOf("pdftotext", {pdf, "-"}), AllOf(HasSubstr("Café: find α if x ⊂ y"), Not(HasSubstr("secret"))));
    // The drawing asks for Palatino and the file is to list Pagella for it. In the pdffonts table
    // the column after the encoding says whether a font is embedded, so "Identity-H" followed by
    // "no" would be a font that the reader's machine has to supply.
    EXPECT_THAT(outputOf("pdffonts", {pdf}),
                AllOf(HasSubstr("Pagella"), Not(testing::ContainsRegex("Identity-H +no"))));
}

TEST_F(PrintJobTest, TurnedTextReadsUpTheSideOnScreenAndStaysTextInAPdf) {
    // One drawing for both ports. The pen is put at a spot away from the turned text, so that a
    // port that moved it while drawing would be noticed.
    const auto draw = [](Port& port) {
        port.setFont({u"Palatino", 12});
        port.moveTo({5, 5});
        port.drawTurnedText({30, 130}, u"Distance (m)", 90);
        // The pen stays where it was.
        EXPECT_EQ(port.penPosition(), (Point{5, 5}));
    };
    ImagePort screen{kCard.pageSize()};
    draw(screen);
    const Rect onScreen = test::inkBounds(screen.image());
    // Read from the bottom up, it starts at its baseline's start, its letters left of the baseline and only the
    // brackets' tails beyond it.
    EXPECT_GT(onScreen.height(), 4 * onScreen.width()) << testing::PrintToString(onScreen);
    EXPECT_THAT(onScreen.bottom, AllOf(testing::Ge(128), testing::Le(131))) << testing::PrintToString(onScreen);
    EXPECT_THAT(onScreen.right, AllOf(testing::Ge(28), testing::Le(34))) << testing::PrintToString(onScreen);

    PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
    draw(job.beginPage());
    job.finish();
    EXPECT_THAT(outputOf("pdftotext", {pdf, "-"}), HasSubstr("Distance (m)"));
    // At 72 dots an inch a pixel is a point, as on the image port made without a scale, so the two
    // bounds compare directly. Two pixels are allowed for the different rasterisers.
    const Image printed = readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "72", pdf})));
    const Rect onPaper = test::inkBounds(printed);
    EXPECT_NEAR(onPaper.top, onScreen.top, 2) << testing::PrintToString(onPaper);
    EXPECT_NEAR(onPaper.left, onScreen.left, 2) << testing::PrintToString(onPaper);
    EXPECT_NEAR(onPaper.bottom, onScreen.bottom, 2) << testing::PrintToString(onPaper);
}

TEST_F(PrintJobTest, BracketsOfHebrewFaceTheirTextOnPaperAndThePdfHoldsThemAsWritten) {
    const std::u16string_view written = u"\u05E9\u05DC\u05D5\u05DD (\u05E2\u05D5\u05DC\u05DD) \u05D8\u05D5\u05D1";
    // Sought as a part of the output, since pdftotext ends a page with a form feed. The letters
    // must come in the order in which they are stored, not in the order they stand on the page
    // from left to right.
    EXPECT_THAT(printLine(written).toStdString(),
                HasSubstr(QString::fromUtf16(written.data(), written.size()).toStdString()));
    // Read from the right, the word in brackets comes second, each bracket facing it as on screen. The bracket turned
    // over on paper and the mirrored one on screen differ only as two drawings of a glyph do.
    EXPECT_TRUE(looksAsOnScreen(written));
}

TEST_F(PrintJobTest, ArabicStaysJoinedOnPaperAndThePdfHoldsTheLettersAsTyped) {
    // Letters that join, and a lam that takes the alef after it into one glyph.
    const std::u16string_view written = u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645";
    const QString read = printLine(written);
    EXPECT_TRUE(read.contains(QString::fromUtf16(written.data(), written.size()))) << read.toStdString();
    // This range takes in Arabic's presentation forms, the joined shapes that have code points of
    // their own. The lam and alef typed as U+0644 U+0627 must not come back as the single U+FEFB,
    // or a search for the typed word would miss it.
    EXPECT_FALSE(std::ranges::any_of(read, [](QChar c) { return c.unicode() >= 0xFB50 && c.unicode() <= 0xFEFE; }));
    outputOf("qpdf", {"--check", pdf});
    EXPECT_TRUE(looksAsOnScreen(written));
}

TEST_F(PrintJobTest, ChineseIsDrawnFromAFontThatHasItOnScreenAndPaper) {
    // The line is set in DejaVu Sans, which has no Chinese characters, so both ports have to turn
    // to another font. The PDF's font list shows which one was taken.
    const std::u16string_view written = u"\u5317\u4EAC";
    EXPECT_THAT(printLine(written).toStdString(), HasSubstr("\u5317\u4EAC"));
    EXPECT_THAT(outputOf("pdffonts", {pdf}), HasSubstr("CJK"));
    EXPECT_TRUE(looksAsOnScreen(written));
    // Not boxes: the characters have ink of their own, unlike a character no font has.
    ImagePort screen{kCard.pageSize(), 4};
    drawLine(screen, written);
    ImagePort box{kCard.pageSize(), 4};
    // The last code point of Unicode's private use, which stands for no character. Compared at
    // full size, without shrinking, so that small differences count.
    drawLine(box, u"\U0010FFFD\U0010FFFD");
    EXPECT_FALSE(test::sameImage(screen.image(), box.image()));
}

TEST_F(PrintJobTest, TextMeasuresTheSameOnEveryPortAndInADecimalCommaLocale) {
    ImagePort small{kCard.pageSize()};
    // Measured before the locale changes; every later result is held against this one.
    const Point end = drawPage(small);

    // Builds the German locale in the test's own folder, so that the machine need not have it
    // installed. LOCPATH must point there before setlocale is called, or the name would not be
    // found.
    outputOf("localedef", {"-i", "de_DE", "-f", "ISO-8859-1", folder / "de_DE"});
    ::setenv("LOCPATH", folder.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE"), nullptr);
    QLocale::setDefault(QLocale::German);

    // A scale that is no whole number: the page becomes 576 by 384 pixels, and 10 points fall at
    // 26.67. Text measured in whole pixels of the port would end elsewhere here than at scale 1.
    ImagePort dense{kCard.pageSize(), 8.0 / 3};
    PictureRecorder recorder{small.bounds()};
    EXPECT_EQ(drawPage(dense), end);
    EXPECT_EQ(drawPage(recorder), end);
    // Also leaves a PDF written while the decimal sign is a comma. A size put down as "13,5" would
    // spoil the page, which the last line of the test would show.
    EXPECT_EQ(print(), end);

    // The locale belongs to the whole process, so tests that run later would inherit it.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    ::unsetenv("LOCPATH");
    expectPdfLooksLikeTheImage();
}

TEST_F(PrintJobTest, ACancelledOrFailedJobLeavesTheOldFile) {
    os::writeFile(pdf, asBytes("old"));
    {
        // Goes out of scope with a page drawn but without finish, which is how a job is cancelled.
        PrintJob cancelled{kCard, {.pdfPath = pdf}, "Quiz"};
        drawPage(cancelled.beginPage());
    }
    // Set up only after the old content is written, as that write would otherwise count towards
    // the failing one.
    const test::FailingDisk disk{test::fillDiskAtWrite(2)};
    EXPECT_EQ(test::failureCodeOf([&] { print(); }), os::DiskFull);
    EXPECT_EQ(asText(os::readFile(pdf)), "old");
    // An unknown printer is refused as the job is made, before any page could be drawn for it.
    EXPECT_EQ(test::failureCodeOf([] { PrintJob{kCard, {.printerName = "No such printer"}, "Quiz"}; }), os::NotFound);
}

TEST_F(PrintJobTest, APdfKeepsEveryPageInTheOrderItWasDrawn) {
    // Nine is the most that the page text allows: it adds the number to the character '0', and '0'
    // + 10 is a colon.
    constexpr int kPages = 9;
    PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
    for (int page = 1; page <= kPages; ++page) {
        Port& port = job.beginPage();
        port.setFont({u"Palatino", 12});
        port.drawText({10, 20}, u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + page)));
    }
    job.finish();
    std::string expected;
    // pdftotext closes each page with a form feed, so page 1 reads "Page 1\n\f". Comparing the
    // whole output catches a page lost, doubled or out of place.
    for (int page = 1; page <= kPages; ++page) expected += "Page " + std::to_string(page) + "\n\f";
    EXPECT_EQ(outputOf("pdftotext", {"-layout", pdf, "-"}), expected);
}

/// Pages that read "Page N", from `first` to `last`.
void drawNumberedPages(PrintJob& job, int first, int last) {
    // Page numbers must be single digits. Fonts alternate, so joined parts bring both shared and
    // differing ones, and the bar grows with the number: on page 3 it runs from x = 10 to 40.
    // Pages that were swapped or given another's content would thus differ in looks too.
    for (int page = first; page <= last; ++page) {
        Port& port = job.beginPage();
        port.setFont({page % 2 == 0 ? u"Palatino" : u"DejaVu Sans", 12});
        port.drawText({10, 20}, u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + page)));
        port.fill(Rect{10, 30, 10 + 10 * page, 40}, Color{0, 0, 0});
    }
}

TEST_F(PrintJobTest, DocumentsOfOtherJobsStandWhereTheyWereAddedAmongThePagesDrawn) {
    // Makes a complete PDF of its own for the given pages and hands back its bytes.
    const auto documentOf = [&](int first, int last) {
        PrintJob part{kCard, {.pdfPath = pdf}, "Quiz"};
        drawNumberedPages(part, first, last);
        return part.finishInMemory();
    };
    PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
    // The order covers each kind of neighbour: an added document after a drawn page, one after
    // another added one, drawn pages after an added one, and an added one at the end.
    drawNumberedPages(job, 1, 1);
    job.addDocument(documentOf(2, 4));
    job.addDocument(documentOf(5, 5));
    drawNumberedPages(job, 6, 7);
    job.addDocument(documentOf(8, 9));
    job.finish();

    std::string expected;
    for (int page = 1; page <= 9; ++page) expected += "Page " + std::to_string(page) + "\n\f";
    EXPECT_EQ(outputOf("pdftotext", {"-layout", pdf, "-"}), expected);
    EXPECT_THAT(outputOf("pdfinfo", {pdf}), AllOf(HasSubstr("Pages:           9"), HasSubstr("Title:           Quiz")));
    // Each page as drawn, its rule as long as its number says.
    PrintJob alone{kCard, {.pdfPath = folder / "alone.pdf"}, "Quiz"};
    drawNumberedPages(alone, 1, 9);
    alone.finish();
    // Compares all nine pages byte for byte. No tolerance is needed, because the same program
    // rasterises both files with the same settings.
    EXPECT_EQ(outputOf("pdftoppm", {"-r", "36", "-gray", pdf}),
              outputOf("pdftoppm", {"-r", "36", "-gray", folder / "alone.pdf"}));
}

TEST_F(PrintJobTest, ADocumentThatCannotBeJoinedFailsTheJobAndLeavesTheFile) {
    os::writeFile(pdf, asBytes("old"));
    PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
    drawNumberedPages(job, 1, 2);
    // Starts as a PDF does but breaks off after announcing its cross-reference table, with neither
    // entries nor trailer.
    const std::string cutShort = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 2\n";
    job.addDocument({cutShort.begin(), cutShort.end()});
    // The bytes are accepted when added; the failure comes out of finish, and must come before the
    // old file is replaced.
    EXPECT_EQ(test::failureCodeOf([&] { job.finish(); }), os::InputOutput);
    EXPECT_EQ(asText(os::readFile(pdf)), "old");
}

/// Marks inside their clips, across them and between them, so that a clip left out or left over would show.
void drawClipped(Port& port) {
    port.setFont({u"Palatino", 12});
    for (int row = 0; row < 6; ++row) {
        const std::int32_t top = 10 + 30 * row;
        // Each clip is 20 high in rows 30 apart, and its right edge moves 10 further per row: 120
        // in the first, 130 in the second. No two rows share a clip, so one carried over from the
        // row before would cut in the wrong place.
        port.setClip(Rect{10, top, 120 + 10 * row, top + 20});
        port.drawText({12, top + 15}, u"Inside the clip");
        // The baseline is only 4 below the clip's top, so most of the height of 12-point letters
        // is cut away.
        port.drawText({14, top + 4}, u"Tops cut off");
        port.drawText({60 + 10 * row, top + 8}, u"Across its edge");
        port.drawLine({0, top + 18}, {200, top + 18});
        Path rule;
        rule.moveTo({20, top + 2.5}).lineTo({190, top + 2.5}).strokeWidth = 1;
        port.drawPath(rule);
        // Only odd rows drop the clip before the next text, which starts at x = 130. In row 0 the
        // clip ends at 120 and hides that text whole; in row 2 it ends at 140 and lets the first
        // 10 points through.
        if (row % 2 == 1) port.removeClip();
        port.drawText({130, top + 12}, u"Beyond it");
    }
    PictureRecorder recorder{{0, 0, 40, 40}};
    recorder.fill(Oval{{0, 0, 40, 40}}, Color{0, 120, 0});
    recorder.drawText({2, 38}, u"Picture");
    port.setClip(Rect{0, 190, 30, 216});
    // The picture's 40 by 40 goes into a frame 40 wide and 36 high, so it is squeezed to nine
    // tenths of its height, while the clip set just before cuts it at x = 30.
    port.drawPicture(recorder.takePicture(), {10, 180, 50, 216});
    port.drawText({35, 210}, u"After the picture");
}

TEST_F(PrintJobTest, PagesDrawnTogetherLookAsEachMarkDrawnAloneAndAreShorter) {
    // Recording gives the marks as a list with the state each was drawn in, so both PDFs below are
    // made from the very same marks.
    PictureRecorder recorder{Rect::at({}, kCard.pageSize())};
    drawClipped(recorder);
    const std::vector<PageMarks> pages{PictureAccess::contentOf(recorder.takePicture()).marks};
    const Bytes together = pdfOf(pages, kCard, "Quiz");
    os::writeFile(pdf, together);

    const std::string alone = folder / "alone.pdf";
    {
        QPdfWriter writer{QString::fromStdString(alone)};
        QPageLayout layout = toPageLayout(kCard);
        // Without margins the painter's origin is the corner of the paper, where the marks count
        // from.
        layout.setMargins({});
        writer.setPageLayout(layout);
        // Declared after the writer and so destroyed before it, which ends the document. The block
        // closes before the file is read.
        QPainter painter{&writer};
        const double scale = writer.logicalDpiX() / double{kPointsPerInch};
        for (const auto& [mark, state] : pages.front())
            render(painter, {.scaleX = scale, .scaleY = scale}, mark, state);
    }
    const auto pixels = [](const std::string& path) { return outputOf("pdftoppm", {"-png", "-r", "144", path}); };
    // Compared outside the matcher, so that a failure does not print the bytes of two pictures.
    EXPECT_TRUE(pixels(pdf) == pixels(alone));
    EXPECT_LT(together.size(), os::readFile(alone).size());
}

TEST(PrintDialogsTest, TheWindowUnderThePageSetupIsActiveAgainOnceItIsDone) {
    qt::ensureApplication();
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Has to be set before the dialog opens: choosePageSetup blocks, and it is the dialog's own
    // event loop that runs this timer. Closing the dialog counts as cancelling, hence the false
    // below.
    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    PageSetup setup;
    EXPECT_FALSE(printDialogs().choosePageSetup(setup));
    // The window system gives the activation back some time after the dialog is gone, so it is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 500));
}

TEST(PrintDialogsTest, TypingAnOutputFileBesideASimilarOneAndClickingPrintPrintsAtTheFirstClick) {
    qt::ensureApplication();
    test::TempFolder folder;
    os::writeFile(folder / "keys.pdf.old", asBytes("old")); // offered as the typed name's completion
    const std::string typed = folder / "keys.pdf";
    bool clickedOnce = false;
    QTimer::singleShot(100, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QLineEdit* outputFile = nullptr;
        // The field is known only by its content: a visible one whose text already ends in ".pdf".
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
            if (field->isVisible() && field->text().endsWith(".pdf")) outputFile = field;
        ASSERT_NE(outputFile, nullptr);
        outputFile->setFocus();
        // With everything selected, the typed path replaces the offered one instead of being added
        // to it.
        outputFile->selectAll();
        QTest::keyClicks(outputFile, QString::fromStdString(typed));
        QTest::qWait(500); // the folder is listed in the background
        // Clicked through the window, as a mouse does, so that an open popup sees the click first.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().remove('&') == "Print")
                QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(dialog, button->rect().center()));
        clickedOnce = true;
        // If the first click only closed a popup, the dialog would still be open. Closing it here
        // makes chooseSettings answer false, where the test would otherwise wait forever.
        QTimer::singleShot(500, [] {
            if (QWidget* stillOpen = QApplication::activeModalWidget()) stillOpen->close();
        });
    });
    PrintSettings settings;
    EXPECT_TRUE(printDialogs().chooseSettings(settings, {}, "Quiz")) << "one click on Print";
    EXPECT_TRUE(clickedOnce);
    EXPECT_EQ(settings.pdfPath, typed);
}

} // namespace
} // namespace quillet::gfx
