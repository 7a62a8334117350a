/*
 * Fills a testbank and a test with the same four kinds of question, runs the real export commands
 * on them and reads the written packages back. The fixture's constructor registers the writers and
 * builds both sets; exportTest and exportTestbank then line up the answers to the windows, run a
 * command and return the package. Both tests pass that package to contentsOf, which reports the
 * names it could not find and the pictures it counted. The answers have to be lined up before a
 * command runs, since the command asks for them while it works.
 */
#include "export/exam/CExamExportCommand.h"
#include "export/learning/Bb6PackageWriter.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/learning/WebctTextWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "plot/PlotHooks.h"
#include "richtext/table/TableEditing.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ExportDialogs.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

// Every package that the export dialogs write holds each file that its texts and manifests name, read as a learning
// system reads them: a picture of each kind of object a question shows, and each file a manifest lists.
namespace quillet::test {
namespace {

class PackageContentsTest : public ModelFixture {
protected:
    PackageContentsTest() {
        registerBlackboardWriters();
        registerWebctTextWriter();
        registerQtiPackageWriter();
        registerVrsMarkupWriter();
        registerScriptItemWriters();
        // As the program does at its start, so that graphs can be drawn.
        registerPlotHooks();
        // The chapter is made before the questions, since exportTestbank picks the bank's node 1
        // as the chapter to export.
        bank.chapter("Cells").section("Membranes");
        addEveryObject(*bank.book, [&](const QuestionSpec& spec) { return bank.add(spec); });
        addEveryObject(*quiz.exam, [&](const QuestionSpec& spec) { return quiz.add(spec); });
    }

    /// A question with a picture, one with an equation, one with a graph and one with a table.
    static void addEveryObject(MProblemSet& set, const std::function<MRefPtr<MNode>(const QuestionSpec&)>& add) {
        // `add` must put the question into the same `set` that addInlinePicture is given; the two
        // calls in the constructor pair them so.
        const auto text = [](const MRefPtr<MNode>& node) { return node->getQuestion()->getText(); };
        addInlinePicture(set,
                         *text(add({.text = "Which organelle is shown? ", .answers = {"*Mitochondrion", "Cell"}})));
        // The raw string hands the markup over with its backslashes; in a plain literal C++ would
        // turn \f and \x2 into control characters.
        setMarkup(*text(add({.text = "x", .answers = {"*A half", "A third"}})), R"(What is \f\o1\x2\x\f of it?)");
        addInlineGraph(*text(add({.text = "Which curve is drawn? ", .answers = {"*A line", "A circle"}})));
        const auto table = text(add({.type = QuestionType::Essay, .text = "Explain the table."}));
        // Inserting at the text's length puts the table after the words. The access object is a
        // temporary that lives until the call returns.
        rtInsertTable(*FormattedTextAccess{table}, table->getTextLength(), {.columnCount = 2, .defaultColumnWidth = 80},
                      2);
    }

    /// Runs the test window's export of that format button, answering what it asks, and answers the package.
    Package exportTest(const std::string& button, const std::string& name) {
        expectTestExportDialogs(ui, button);
        ui.expectChooser(folder / name);
        ui.expectAlert("was exported to");
        EXPECT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
        // The HTML export leaves a folder, so its package is read from disk and not from an
        // archive.
        return button == "CRButHTML" ? folderPackage(folder / name) : zipPackage(folder / name);
    }

    /// Runs the testbank export of the chapter that the command stands for, with `ask` expecting what it asks before
    /// it writes, and answers the package.
    template <class Command>
    Package exportTestbank(const std::string& name, const std::function<void(const std::string& path)>& ask) {
        ask(folder / name);
        ui.expectAlert("questions exported in");
        EXPECT_TRUE(runCommand<Command>(*bank.book, nullptr, NodeList{bank.node(1)}));
        return zipPackage(folder / name);
    }

    // Both sets exist before the constructor's body fills them, and `ui`, declared last, is
    // destroyed first.
    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    TestExam quiz{pathOf("Cells.tst")};
    WindowDriver ui;
};

TEST_F(PackageContentsTest, EveryPackageOfTheTestExportHoldsWhatItsTextsAndManifestsName) {
    for (const char* button : {"CRButBB6", "CRButWebCT", "CRButWebCT4", "CRButVISTA", "CRButTressal", "CRButHTML"}) {
        SCOPED_TRACE(button);
        // A name for each button keeps the exports apart in the shared folder: CRButBB6 writes
        // CRButBB6.zip, while CRButHTML names a folder and gets no ending.
        const Package package =
            exportTest(button, std::string{button} + (std::string{button} == "CRButHTML" ? "" : ".zip"));
        const Contents contents = contentsOf(package);
        EXPECT_THAT(contents.missing, testing::IsEmpty()) << testing::PrintToString(package.files);
        // Guards the check above, which a package that names no files would also pass. Three of
        // the four questions show a picture, an equation or a graph.
        EXPECT_GE(contents.pictures, 3) << testing::PrintToString(package.files);
    }
}

TEST_F(PackageContentsTest, EveryPackageOfTheTestbankExportsHoldsWhatItsTextsAndManifestsName) {
    const auto ok = [&] { ui.click("CPButOK"); };
    const auto optionsThenFile = [&](const char* dialog) {
        // `dialog` is copied because the outer call has returned by the time this runs; `ok` can
        // stay a reference, as it lives as long as the test.
        return [&, dialog](const std::string& path) {
            ui.expectDialog(dialog, ok);
            ui.expectChooser(path);
        };
    };
    std::vector<std::pair<std::string, Package>> packages;
    packages.emplace_back(
        "QTI", exportTestbank<CExportQti>("Qti.zip", [&](const std::string& path) { ui.expectChooser(path); }));
    packages.emplace_back("DVML", exportTestbank<CExportVrs>("Dvml.zip", optionsThenFile("CDVMLExport")));
    packages.emplace_back("VRSML", exportTestbank<CExportVrsml2>("Vrsml.zip", optionsThenFile("CVRSMLExport")));
    struct Custom {
        const char* format;
        const char* version;
    };
    for (const auto& [format, version] :
         {Custom{"CRButBBPoolFormat", "CRButVersion5"}, Custom{"CRButBBAssessFormat", "CRButVersion5"},
          Custom{"CRButBBPoolFormat", "CRButVersion6"}, Custom{"CRButWebCTFormat", "CRButVersion3"},
          Custom{"CRButWebCTFormat", "CRButVersion4"}, Custom{"CRButWebCTFormat", "CRButVersion6"}}) {
        // The format alone would not do as a name, since CRButWebCTFormat comes three times, with
        // versions 3, 4 and 6.
        const std::string name = std::string{format} + version;
        packages.emplace_back(name, exportTestbank<CTestbankExport>(name + ".zip", [&](const std::string& path) {
                                  // Here the file is expected before the dialogs, the reverse of
                                  // optionsThenFile.
                                  ui.expectChooser(path);
                                  ui.expectDialog("CBookJump", ok);
                                  ui.expectDialog("CExamExport2", [&] {
                                      ui.click(format);
                                      ui.click(version);
                                      ui.click("CRButHTML");
                                      ui.click("CPButOK");
                                  });
                              }));
    }
    for (const auto& [name, package] : packages) {
        SCOPED_TRACE(name);
        const Contents contents = contentsOf(package);
        EXPECT_THAT(contents.missing, testing::IsEmpty()) << testing::PrintToString(package.files);
        EXPECT_GE(contents.pictures, 3) << testing::PrintToString(package.files);
    }
}

} // namespace
} // namespace quillet::test
