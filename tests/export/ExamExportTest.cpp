/*
 * Runs the exam export command through its dialogs and reads back the plain text, RTF, PDF and
 * practice test that it makes. The fixture builds one exam whose question numbers, letters and
 * formatting the expectations rely on. Windows are scripted ahead: a test or exportAs() tells the
 * WindowDriver what will appear and how to answer, in order of appearance, and then runs the
 * command. The last two tests leave the files aside and look at the log of nested commands and at
 * the dialog for package names.
 */
#include "export/exam/CExamExportCommand.h"

#include "export/DExportOptionsDialog.h"
#include "export/html/HtmlTestFolder.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/prefs/Preferences.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/FileSystem.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Algorithmic.h"
#include "support/ExportDialogs.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <functional>
#include <regex>

namespace quillet::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class ExamExportTest : public ModelFixture {
protected:
    /// Every type; then, on a new page, a question with two fonts, a colour, an equation and a picture.
    ExamExportTest() {
        for (QuestionSpec spec : everyQuestionType()) {
            if (spec.type == QuestionType::Essay) spec.workspace = 8;
            if (spec.type != QuestionType::Matching) {
                quiz.add(spec);
                continue;
            }
            // Three matching questions take the place of the one in the list. The answers get the
            // positions 93, 92 and 91, so the column of matches runs backwards: A is 81, B is 64
            // and C is 49, and the key of the group reads C, B, A. A mix-up of order and letter
            // therefore shows.
            for (const int root : {7, 8, 9})
                quiz.add({.type = spec.type,
                          .text = "Square of " + MString{root},
                          .answers = {"*" + MString{root * root}}})
                    ->getQuestion()
                    ->getAnswer(1)
                    ->setPosition(100 - root);
        }
        // This is question 11, the last one; its right answer is the second, so its key is B.
        const auto node = quiz.add({.text = "", .answers = {"half", "*three quarters"}});
        node->setPageBreak(true);
        const auto text = node->getQuestion()->getText();
        setMarkup(*text, uR"(Café α: what is \f\o3\x4\x\f of this? )");
        // Characters 0 to 4 are the word "Café"; only that word gets the font and the colour,
        // which the RTF tests look for just before it.
        text->setSelection(0, 4);
        text->setFontName("Courier");
        text->setTextColor(ColorCode::Red);
        // An empty selection at the end puts the picture after the text; with "Café" still
        // selected the insertion would concern that word.
        text->setSelection(text->getTextLength(), text->getTextLength());
        // The reference starts without a name. The name used for the insertion is read after the
        // image data has been stored.
        GraphicRef graphic{quiz.document->getResourceManager(), {}};
        graphic.setImageData(gfx::writeImage(gfx::Image{{80, 40}, gfx::makePixel(0, 90, 200)}, gfx::ImageEncoding::Png),
                             {72, 72});
        insertInlineReference(*FormattedTextAccess{text}, graphic.getName());
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        quiz.exam->setOptionLetters("B");
        setAdornmentText(*quiz.exam, AdornmentPlace::FirstPageHeader, "Name: ____________");
    }

    /// `alert` is expected after the file was chosen.
    bool exportAs(const std::string& button, const std::string& name, const std::string& alert = {}) {
        expectTestExportDialogs(ui, button);
        ui.expectChooser(folder / name);
        if (!alert.empty()) ui.expectAlert(alert);
        if (alert.empty()) ui.expectAlert("The test \"Quiz\" was exported to " + (folder / name) + ".");
        return runCommand<CExamExportCommand>(*quiz.exam, nullptr);
    }

    // Returns the bytes as they are on disk, so that the byte order mark and the line ends can be
    // compared too.
    std::string contentOf(const std::string& name) const {
        const Bytes bytes = os::readFile(folder / name);
        return {bytes.begin(), bytes.end()};
    }

    WindowDriver ui;
    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(ExamExportTest, APracticeTestNamesTheFolderItBecomesAndWhereItWentAndWarnsOnlyOfDescriptorsThatShow) {
    ASSERT_TRUE(initHtmlExamsFolder());
    // Runs the whole export once. The warning about descriptors comes between the dialog and the
    // chooser, so it is passed in as a function that queues its alert at just that point.
    const auto practice = [&](const std::function<void()>& descriptorWarning) {
        ui.expectDialog("CExamExport", [&] {
            ui.click("CRButHTML2");
            ui.click("CPButExport");
        });
        descriptorWarning();
        ui.expectChooser(folder / "Unit 3 Quiz");
        // The folder name is put in lower case and its blanks become underscores, as "Unit 3 Quiz"
        // turns into "unit_3_quiz"; the closing alert must name the changed folder.
        ui.expectAlert("The folder name \"Unit 3 Quiz\" cannot contain spaces. The test will be exported to the folder "
                       "\"unit_3_quiz\" instead.");
        ui.expectAlert("was exported to " + (folder / "unit_3_quiz") + ".");
        EXPECT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
    };
    // The topic is asked for, and no question has one.
    quiz.exam->setOptionLetters("BT");
    practice([] {});
    EXPECT_TRUE(os::isFolder(folder / "unit_3_quiz"));

    // A single question with a topic is enough for the warning. The answer "Yes" lets the export
    // go on, into the folder that the first run has made.
    quiz.node(1)->getQuestion()->setDescriptor(Descriptor::Topic, "Squares");
    practice([&] { ui.expectAlert("One or more descriptors are displayed", "Yes"); });
}

TEST_F(ExamExportTest, APracticeTestOffersAFolderNameThatNeedsNoChanging) {
    ASSERT_TRUE(initHtmlExamsFolder());
    TestExam spaced{pathOf("Unit 3 Quiz.tst")};
    spaced.add({.text = "Two?", .answers = {"*2", "3"}});
    ui.expectDialog("CExamExport", [&] {
        ui.click("CRButHTML2");
        ui.click("CPButExport");
    });
    // With an empty path the command returns false and exports nothing, but the driver still knows
    // which name the chooser offered.
    ui.expectChooser("");
    EXPECT_FALSE(runCommand<CExamExportCommand>(*spaced.exam, nullptr));
    EXPECT_EQ(ui.lastChooser().name, "unit_3_quiz");
}

TEST_F(ExamExportTest, TheGreyVrsChoiceSaysWhereVrsIsMade) {
    ui.expectDialog("CExamExport", [&] {
        EXPECT_FALSE(ui.isEnabled("CRButVRS"));
        EXPECT_EQ(ui.text("CTAreaVRSNote"), "Made from a testbank: File > Export Testbank.");
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
}

TEST_F(ExamExportTest, TextIsUtf8KeepsEquationsAndHasTheLettersOfItsOwnMatchingGroup) {
    ASSERT_TRUE(exportAs("CRButPlainText", "quiz.txt"));

    const std::string text = contentOf("quiz.txt");
    // These three bytes are the UTF-8 byte order mark.
    EXPECT_THAT(text, StartsWith("\xEF\xBB\xBF"));
    // A stacked fraction has to fit on one line, so 3 over 4 is written as (3)/(4).
    EXPECT_THAT(text, HasSubstr("11) Café α: what is (3)/(4) of this"));
    EXPECT_THAT(text, ContainsRegex("A\\) 81.*B\\) 64.*C\\) 49"));
    // Questions 4 to 6 are the matching group, whose letters run C, B, A because of the positions
    // set in the fixture.
    EXPECT_THAT(text, ContainsRegex("1\\) C\n.*4\\) C\n+5\\) B\n+6\\) A\n+7\\) TRUE\n.*11\\) B\n"));
    EXPECT_THAT(text, HasSubstr(std::string(6, '\n')));
}

TEST_F(ExamExportTest, AKeyWhoseNumbersRestartWithEachTypeHeadsEachRunAsTheTestDoes) {
    auto display = quiz.exam->getDisplayOptions();
    display.renumber = true;
    quiz.exam->setDisplayOptions(display);
    ASSERT_TRUE(exportAs("CRButPlainText", "quiz.txt"));

    const std::string text = contentOf("quiz.txt");
    // The test's own text lies before this point and the key after it, so the headings of the two
    // parts can be compared.
    const std::size_t key = text.find("Answer Key");
    ASSERT_NE(key, std::string::npos);
    const auto headingsIn = [](const std::string& part) {
        // A heading is a run of capitals, blanks and slashes that starts a line and ends with a
        // full stop; the second group holds it without the line ending before it.
        static const std::regex heading{R"((^|\n)([A-Z][A-Z/ ]+)\.)"};
        std::vector<std::string> headings;
        for (std::sregex_iterator found{part.begin(), part.end(), heading}, end; found != end; ++found)
            headings.push_back((*found)[2]);
        return headings;
    };
    EXPECT_THAT(headingsIn(text.substr(key)), testing::ElementsAreArray(headingsIn(text.substr(0, key))));
    // The squares are questions 4 to 6 when numbered straight through. With numbers that restart
    // they are 1 to 3, and the letters stay the same.
    EXPECT_THAT(text.substr(key), ContainsRegex("MATCHING\\..*\n+1\\) C\n+2\\) B\n+3\\) A\n"));
}

TEST_F(ExamExportTest, AKeySaysOfAMatchingQuestionWithoutAMatchWhatThePrintedKeySays) {
    // The question has no answers at all. It follows the fixture's eleven, which makes it number
    // 12.
    quiz.add({.type = QuestionType::Matching, .text = "Square of 10", .instruction = "Match each square."});
    ASSERT_TRUE(exportAs("CRButPlainText", "quiz.txt"));

    const std::string text = contentOf("quiz.txt");
    EXPECT_THAT(text.substr(text.find("Answer Key")), ContainsRegex("\\b12\\) No Correct Answer Was Provided\\.\n"));
}

TEST_F(ExamExportTest, RaisedTextIsAPowerInTextSoThatItsMathStaysRight) {
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "", .answers = {""}});
    // In a raw literal the backslash codes reach setMarkup() unchanged, so the x before "2a" is
    // the fraction's separator and not the start of a hexadecimal character. Here 2a is the
    // denominator.
    setMarkup(*node->getQuestion()->getText(),
              uR"(Is 84 = 2\r2\l × 3 × 7, and 8 = 2\r3\l? Is x = \f\o−b ± \s\ob\r2\l − 4ac\s\x2a\x\f?)");
    ASSERT_TRUE(exportAs("CRButPlainText", "quiz.txt"));

    EXPECT_THAT(contentOf("quiz.txt"), HasSubstr("Is 84 = 2^(2) × 3 × 7, and 8 = 2^(3)?"));
    // A power inside a root inside a fraction is a power still.
    EXPECT_THAT(contentOf("quiz.txt"), HasSubstr("x = (−b ± sqrt(b^(2) − 4ac))/(2a)?"));
}

TEST_F(ExamExportTest, BothKindsOfRtfHaveOneHeaderThatEveryReferencePointsInto) {
    // The two kinds break pages with different control words; all the other checks in the loop
    // hold for both.
    for (const auto& [button, pageBreak] : {std::pair{"CRButFormated2", "\\page"}, {"CRButFormated", "\\sbkpage"}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(exportAs(button, "quiz.rtf"));

        const std::string rtf = contentOf("quiz.rtf");
        EXPECT_THAT(rtf, StartsWith("{\\rtf1"));
        // RTF measures in twips, 1440 to the inch, so this is a page of 8.5 by 11 inches.
        EXPECT_THAT(rtf, HasSubstr("\\paperw12240\\paperh15840"));
        EXPECT_LT(rtf.find("Name: ___"), rtf.find("MULTIPLE CHOICE"));
        EXPECT_EQ(countOf(rtf, "\\fonttbl"), 1);
        // Braces open and close groups in RTF, and an unequal number would leave the document
        // broken off or cut short.
        EXPECT_EQ(countOf(rtf, "{"), countOf(rtf, "}"));
        EXPECT_EQ(countOf(rtf, pageBreak), 2);
        // The equation and the picture are each written as a JPEG.
        EXPECT_EQ(countOf(rtf, "\\jpegblip"), 2);

        // The 20 characters before the word hold the control words that format it. The search
        // stops at "Caf" because the accented letter need not appear as itself in RTF.
        const std::string beforeWord = rtf.substr(rtf.find("Caf") - 20, 20);
        std::smatch font, colour;
        ASSERT_TRUE(std::regex_search(beforeWord, font, std::regex{R"(\\f(\d+))"}));
        ASSERT_TRUE(std::regex_search(beforeWord, colour, std::regex{R"(\\cf(\d+))"}));
        EXPECT_THAT(rtf, ContainsRegex("\\{\\\\f" + font.str(1) + "\\\\[^;]*Courier;"));
        // Entries of the colour table end with a semicolon and are counted from 0. For cf1 the
        // pattern skips one entry and then expects a red value from 200 to 299 at the entry that
        // the text refers to.
        EXPECT_THAT(rtf, ContainsRegex("colortbl([^;]*;){" + colour.str(1) + "}\\\\red2[0-9][0-9]\\\\green"));

        // Each row of a matching group stands together, in columns or on one line.
        EXPECT_LT(rtf.find("Square of 7"), rtf.find(" 81{}"));
        EXPECT_LT(rtf.find(" 81{}"), rtf.find("Square of 8"));
    }
}

TEST_F(ExamExportTest, InBothKindsOfRtfTheKeysHeadingIsTwoLinesAsOnPaper) {
    for (const char* button : {"CRButFormated2", "CRButFormated"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(exportAs(button, "quiz.rtf"));
        const std::string rtf = contentOf("quiz.rtf");
        const std::size_t heading = rtf.find("Answer Key"), testName = rtf.find("Testname: QUIZ");
        // The length taken below is an unsigned difference, which would wrap round if the test's
        // name came first.
        ASSERT_LT(heading, testName);
        // A word processor reads no paragraph into a bare line ending.
        EXPECT_THAT(rtf.substr(heading, testName - heading), HasSubstr("\\par"));
    }
}

TEST_F(ExamExportTest, InRtfABlankStandsApartFromItsTextAndAnEquationSitsOnTheBaseline) {
    ASSERT_TRUE(exportAs("CRButFormated2", "quiz.rtf"));
    const std::string rtf = contentOf("quiz.rtf");
    // A blank as well as a tab: a text that ends just before a tab stop would otherwise touch what follows.
    EXPECT_THAT(rtf, HasSubstr("Name the even prime.{} \\tab "));
    EXPECT_THAT(rtf, Not(ContainsRegex(R"(\{\}\\tab)")));
    // The text is raised by the fraction's descent instead of the fraction lowered, and both pictures stand on the
    // line's baseline, the graphic with white below it to meet the text's.
    EXPECT_THAT(rtf, ContainsRegex(R"(\\plain\\up[1-9][0-9]*\\f[0-9]+\\fs20\\cf1 Caf)"));
    EXPECT_EQ(countOf(rtf, "{\\up0 {\\*\\shppict"), 2);
    EXPECT_EQ(countOf(rtf, "{\\dn"), 0);
}

TEST_F(ExamExportTest, ThePdfHasThePagesOfThePrintout) {
    ASSERT_TRUE(exportAs("CRButPDF", "quiz.pdf"));

    // The expected pages come from laying out the same exam and printing it to a second file, so
    // the test needs no stored picture of the result.
    LayoutHost host{*quiz.exam};
    ExamLayout layout{host};
    EXPECT_EQ(pdfPages(folder / "quiz.pdf"), printedPages(layout, folder / "printed.pdf"));
}

TEST_F(ExamExportTest, AFailedExportSaysSoAndLeavesTheEarlierFile) {
    ASSERT_TRUE(openPreferences());
    for (const auto& [button, alert] : {std::pair{"CRButPlainText", "problem creating the file"},
                                        {"CRButFormated2", "problem creating the file"},
                                        {"CRButPDF", "Exam save error."}}) {
        os::writeFile(folder / "earlier", Bytes{'o', 'l', 'd'});
        // The list of names is taken before the attempt and compared after it, so a partly written
        // or temporary file left in the folder would be noticed.
        const auto files = folder.names();
        {
            // The failing disk lives only for the export itself; the checks that follow must be
            // able to read the folder again.
            const FailingDisk disk{failWrite(1)};
            EXPECT_FALSE(exportAs(button, "earlier", alert)) << button;
        }
        EXPECT_EQ(contentOf("earlier"), "old");
        EXPECT_EQ(folder.names(), files);
    }
}

TEST_F(ExamExportTest, AnIssueIsLoggedOnceUnderTheLocationOfItsQuestion) {
    // Neither prepares nor exports anything. The test needs only what a command does while it
    // exists: it is the current one and keeps a log.
    struct Export : CExportCommand {
        explicit Export(MProblemSet& set) : CExportCommand(set, nullptr) {}
        bool prepare() override { return true; }
        bool doIt() override { return true; }
    };
    TestBank bank{pathOf("Algebra.BOK")};
    bank.add({.text = "First"});
    const auto second = bank.section().add({.text = "Second"});
    // The log gives a question's location without the first four characters of its label.
    const MString location = second->getLabel().substring(4);
    bank.book->setRunningNumbers(true);

    Export outer{*quiz.exam};
    {
        Export inner{*bank.book};
        inner.setCurrentNode(second);
        // The same error is sent twice and may appear once. Each message brings its own leading
        // tab, and with the one that the log adds there are two tabs between location and kind.
        for (const char* message : {"\tError\tOne", "\tError\tOne", "\tAlert\tTwo"})
            CExportCommand::currentExportCommand()->logIssue(message);
        EXPECT_EQ(inner.getLog().getText(),
                  MString::concat(location, "\t\tError\tOne\r", location, "\t\tAlert\tTwo\r"));
    }
    EXPECT_TRUE(bank.book->usesRunningNumbers());
    EXPECT_EQ(CExportCommand::currentExportCommand(), &outer);
}

TEST_F(ExamExportTest, APackageNeedsAllOfItsRequiredNames) {
    ui.expectDialog("CWebCTExport", [&] {
        ui.enter("CSTEdDir", "unit3");
        // One name of the two is not enough, so the button stays disabled until the second has
        // been entered.
        EXPECT_FALSE(ui.isEnabled("CPButOK"));
        ui.enter("CSTEdCatName", "Algebra");
        ui.click("CPButOK");
    });
    DExportOptionsDialog dialog{DExportOptionsDialog::Mode::Folder};
    ASSERT_TRUE(dialog.run());
    // Joined together, the two names show that "Algebra", the category, has ended up in neither of
    // them.
    EXPECT_EQ(dialog.getFolderName() + dialog.getPoolName(), "unit3");
}

} // namespace
} // namespace quillet::test
