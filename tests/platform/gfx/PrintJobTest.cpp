#include "platform/gfx/PrintJob.h"

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PageSetup.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/qt/Application.h"
#include "support/FailingDisk.h"
#include "support/FailureCode.h"
#include "support/Pixels.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <clocale>

namespace quillet::gfx {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

const PageSetup kCard{.orientation = Orientation::Landscape, .paperWidth = 144, .paperHeight = 216};

using test::outputOf;

/// Answers where the pen ended after the first line of text.
Point drawPage(Port& port) {
    port.setFont({u"Palatino", 13.5});
    port.drawText({10, 20}, u"Café: find α if x ⊂ y");
    const Point end = port.penPosition();
    port.setFont({u"Arial", 10, kBold | kUnderline});
    port.drawText({10, 40}, u"Name \uE001");
    port.setPenSize(2, 2);
    port.frame(RoundRect{{10, 50, 80, 90}, {16, 16}});
    port.drawLine({10, 130}, {200, 100});
    port.fill(Arc{{90, 50, 130, 90}, 0, 120}, Color{200, 0, 0});
    port.drawImage(Image{{2, 2}, makePixel(0, 0, 200)}, {150, 50, 190, 70});
    port.clipTo(Rect{0, 135, 100, 140});
    port.paint(port.bounds());
    port.drawText({10, 70}, u"secret");
    return end;
}

class PrintJobTest : public testing::Test {
protected:
    Point print(int pages = 1) {
        PrintJob job{kCard, {.pdfPath = pdf}, "Quiz"};
        Point end;
        for (int page = 0; page < pages; ++page) end = drawPage(job.beginPage());
        job.finish();
        return end;
    }

    void expectPdfLooksLikeTheImage() {
        ImagePort port{kCard.pageSize(), 4};
        drawPage(port);
        const Image printed =
            readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "288", "-f", "1", "-l", "1", pdf})));
        // Two rasterisers smooth edges differently, so both pages are judged from a little distance.
        EXPECT_TRUE(test::sameImage(printed.scaled({108, 72}), port.image().scaled({108, 72}), 48));
    }

    test::TempFolder folder;
    const std::string pdf = folder / "quiz.pdf";
};

TEST_F(PrintJobTest, APdfShowsWhatAnImageDoesAndKeepsItsTextAndFonts) {
    print(2);
    expectPdfLooksLikeTheImage();
    EXPECT_THAT(outputOf("pdfinfo", {pdf}), testing::ContainsRegex("Pages: +2\n"));
    EXPECT_THAT(outputOf("pdftotext", {pdf, "-"}), AllOf(HasSubstr("Café: find α if x ⊂ y"), Not(HasSubstr("secret"))));
    EXPECT_THAT(outputOf("pdffonts", {pdf}),
                AllOf(HasSubstr("Pagella"), Not(testing::ContainsRegex("Identity-H +no"))));
}

TEST_F(PrintJobTest, TextMeasuresTheSameOnEveryPortAndInADecimalCommaLocale) {
    ImagePort small{kCard.pageSize()};
    const Point end = drawPage(small);

    outputOf("localedef", {"-i", "de_DE", "-f", "ISO-8859-1", folder / "de_DE"});
    ::setenv("LOCPATH", folder.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE"), nullptr);
    QLocale::setDefault(QLocale::German);

    ImagePort dense{kCard.pageSize(), 8.0 / 3};
    PictureRecorder recorder{small.bounds()};
    EXPECT_EQ(drawPage(dense), end);
    EXPECT_EQ(drawPage(recorder), end);
    EXPECT_EQ(print(), end);

    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    ::unsetenv("LOCPATH");
    expectPdfLooksLikeTheImage();
}

TEST_F(PrintJobTest, ACancelledOrFailedJobLeavesTheOldFile) {
    os::writeFile(pdf, asBytes("old"));
    {
        PrintJob cancelled{kCard, {.pdfPath = pdf}, "Quiz"};
        drawPage(cancelled.beginPage());
    }
    const test::FailingDisk disk{test::fillDiskAtWrite(2)};
    EXPECT_EQ(test::failureCodeOf([&] { print(); }), os::DiskFull);
    EXPECT_EQ(asText(os::readFile(pdf)), "old");
    EXPECT_EQ(test::failureCodeOf([] { PrintJob{kCard, {.printerName = "No such printer"}, "Quiz"}; }), os::NotFound);
}

TEST(PrintDialogsTest, TheWindowUnderThePageSetupIsActiveAgainOnceItIsDone) {
    qt::ensureApplication();
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    PageSetup setup;
    EXPECT_FALSE(printDialogs().choosePageSetup(setup));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 500));
}

} // namespace
} // namespace quillet::gfx
