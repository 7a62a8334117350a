/*
 * Sends layouts through complete print jobs and reads the resulting PDF. The fixture also plays
 * the print dialogs, so a test decides beforehand whether they are accepted and which pages are
 * chosen. UPrint() handles a single layout, while a PrintRun takes several print() calls and needs
 * finish() to complete the job. Cancelled, failed and impossible jobs must answer false and leave
 * no file behind.
 */
#include "PagesFixture.h"

#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MGraphicResource.h"
#include "model/text/TextFormat.h"
#include "objectstore/CDbStore.h"
#include "render/pages/PrintLoop.h"

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PrintLoopTest : public PagesFixture, public gfx::PrintDialogs {
protected:
    PrintLoopTest() {
        gfx::installPrintDialogs(this);
        addChoiceQuestions(1, 4);
        // A break before each later question puts question n alone on page n, so page ranges can
        // be checked by their stems.
        for (int number = 2; number <= 4; ++number) quiz.node(number)->setPageBreak(true);
    }
    // The installed pointer outlives the test unless it is taken back here.
    ~PrintLoopTest() override { gfx::installPrintDialogs(nullptr); }

    bool choosePageSetup(gfx::PageSetup& setup) override {
        // The setup is overwritten even if the dialog is then dismissed, which lets a test see
        // that the host ignores such a change.
        setup = {gfx::Orientation::Landscape, 595.3, 841.9, {.top = 20, .left = 30, .bottom = 40, .right = 50}};
        return accepts;
    }
    bool chooseSettings(gfx::PrintSettings& settings, const gfx::PageSetup&, const std::string&) override {
        ++dialogs;
        settings.pdfPath = pdf;
        if (range) std::tie(settings.firstPage, settings.lastPage) = *range;
        return accepts;
    }
    bool printed() const { return std::ranges::count(folder.names(), "out.pdf") > 0; }

    bool accepts = true;
    int dialogs = 0;
    std::optional<std::pair<int, int>> range;
};

TEST_F(PrintLoopTest, ARangePrintsOnlyItsPagesAndCanBeRepeated) {
    range = {2, 3};
    ExamLayout layout{host};
    ASSERT_TRUE(UPrint(layout));
    EXPECT_THAT(pdfPages(pdf), ElementsAre(HasSubstr("Stem2."), HasSubstr("Stem3.")));

    // The layout after the first is drawn while it is paginated.
    PrintRun run{{.showDialog = false, .reuseLastSettings = true}};
    ExamLayout next{host};
    // The reused settings include the range, which applies to each layout separately: pages 2 and
    // 3 come out twice, with no second dialog.
    ASSERT_TRUE(run.print(layout) && run.print(next) && run.finish());
    EXPECT_THAT(pdfPages(pdf),
                ElementsAre(HasSubstr("Stem2."), HasSubstr("Stem3."), HasSubstr("Stem2."), HasSubstr("Stem3.")));
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PrintLoopTest, AGraphicPrintsFromItsHighResolutionImage) {
    const auto graphic = quiz.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{24, 12}, gfx::kBlackPixel}, {72, 72});
    // Both images describe the same printed size, as 24 / 72 and 96 / 288 are each a third. The
    // PDF must hold just the larger one.
    graphic->setFromKitImage(gfx::Image{{96, 48}, gfx::kBlackPixel}, {288, 288}, true);
    insertGraphicReference(*quiz.node(1)->getQuestion()->getText(), *graphic, GraphicPlacement::Inline);
    range = {1, 1};
    ExamLayout layout{host};
    ASSERT_TRUE(UPrint(layout));
    EXPECT_THAT(pdfPictureSizes(pdf), ElementsAre(std::pair{96, 48}));
}

TEST_F(PrintLoopTest, FormsShareOneJobEveryPageShowsItsLetterAndTheTestDoesNotChange) {
    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    for (const auto place : {AdornmentPlace::FirstPageFooter, AdornmentPlace::OtherPageFooter})
        setAdornmentText(*quiz.exam, place, "page #");
    setAdornmentText(*quiz.exam, AdornmentPlace::LastPageFooter, "the end #");
    const auto footer = host.getAdornmentText(AdornmentPlace::FirstPageFooter);
    const MString before = footer->exportText(TextFormat::Text);
    // Saving first clears the store's mark of unsaved changes, so the check at the end notices
    // anything that printing altered.
    ASSERT_TRUE(quiz.document->saveChanges());

    PrintRun run{{}};
    for (int form = 1; form <= 2; ++form) {
        ExamLayout layout{host};
        layout.setForm(form);
        ASSERT_TRUE(run.print(layout));
    }
    ASSERT_TRUE(run.finish());

    EXPECT_EQ(dialogs, 1);
    const auto pages = pdfPages(pdf);
    // Each form has four test pages and one page of key, which makes ten for the two.
    ASSERT_EQ(pages.size(), 10U);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // Index 7 belongs to the second form and gives 7 % 5 + 1 = 3, so that page must read "B-3"
        // exactly once.
        EXPECT_EQ(countOf(pages[page], (page < 5 ? "A-" : "B-") + std::to_string(page % 5 + 1)), 1) << pages[page];
        EXPECT_EQ(countOf(pages[page], "the end"), page % 5 == 4 ? 1 : 0) << "only a form's last page";
    }
    EXPECT_EQ(footer->exportText(TextFormat::Text), before);
    EXPECT_FALSE(quiz.exam->getStore()->isDirty());
}

TEST_F(PrintLoopTest, ACancelledOrFailedJobAnswersFalseAndLeavesNoFile) {
    struct Impatient : Progress {
        explicit Impatient(int most) : patience(most) {}
        void step() override { ++pages; }
        bool isCancelled() override { return pages >= patience; }
        void setStatusText(const MString& text) override { status = text; }
        int patience;
        int pages = 0;
        MString status;
    };
    // Cancelled in the first layout's four pages, or in the second's, which are drawn while it is paginated.
    for (const int patience : {2, 6}) {
        Impatient progress{patience};
        PrintRun run{{}, progress};
        ExamLayout first{host};
        ExamLayout second{host};
        EXPECT_FALSE(run.print(first) && run.print(second));
        EXPECT_FALSE(run.finish());
        // Equal numbers show that no further page was drawn once the job had been cancelled.
        EXPECT_EQ(progress.pages, patience);
        EXPECT_EQ(progress.status, u"Printing Cancelled.");
        EXPECT_FALSE(printed());
    }

    ExamLayout layout{host};
    accepts = false;
    EXPECT_FALSE(UPrint(layout));

    user.expectAlert("A print error has occurred.");
    // The folder does not exist, so the file cannot be written. This failure raises an alert,
    // unlike the dismissed dialog before it.
    EXPECT_FALSE(UPrint(layout, PrintRequest::toPdf(folder / "no such folder/out.pdf")));
    EXPECT_FALSE(printed());
}

TEST_F(PrintLoopTest, PagesWithoutRoomStopWithAnAlertInsteadOfHanging) {
    const auto expectRefused = [this] {
        user.expectAlert("no room");
        ExamLayout layout{host};
        EXPECT_FALSE(UPrint(layout));
        EXPECT_FALSE(printed());
    };
    // On a page 792 high, the first margins overlap by 8 and the last leave a height of 12, which
    // is more than nothing but still too little.
    for (const gfx::Margins& margins : {gfx::Margins{400, 0, 400, 0}, {0, 300, 0, 300}, {390, 36, 390, 36}}) {
        host.setPageSetup({.margins = margins});
        expectRefused();
    }
    host.setPageSetup({});
    // With a header this tall no later page has room for a question, so adding pages would never
    // bring the layout to an end.
    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, numberedLines("header", 80));
    expectRefused();

    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, "");
    setAdornmentText(*quiz.exam, AdornmentPlace::FirstPageHeader, numberedLines("cover", 80));
    EXPECT_EQ(pageWith(print(), "Stem1."), 2) << "a first page may be all header";
}

TEST_F(PrintLoopTest, APageSetupIsStoredWithTheTestUnlessItIsDismissed) {
    accepts = false;
    EXPECT_FALSE(host.doPageSetup());
    EXPECT_EQ(host.printableHeight(), 792 - 36 - 43);

    accepts = true;
    EXPECT_TRUE(host.doPageSetup());
    const LayoutHost next{*quiz.exam};
    EXPECT_EQ(next.getPageSetup(), host.getPageSetup());
    // The paper is turned to landscape, so its long side of 841.9 becomes the width and is rounded
    // to 842 before the margins come off.
    EXPECT_EQ(next.printableWidth(), 842 - 30 - 50);
    EXPECT_EQ(std::pair(next.leftMargin(), next.topMargin()), std::pair(30, 20));
}

} // namespace
} // namespace quillet::test
