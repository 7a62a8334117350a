#include "export/CExportCommand.h"
#include "export/exam/CExamExportCommand.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "import/packages/WebCTPackage.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "support/Builders.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <algorithm>

// A learning system finds the pictures of a question at the paths its package gives them, not beside the text.
namespace quillet::test {
namespace {

using testing::HasSubstr;

bool holds(const std::vector<std::string>& files, const std::string& name) {
    return std::ranges::find(files, name) != files.end();
}

class PictureReferencesTest : public ModelFixture {
protected:
    PictureReferencesTest() {
        registerQtiPackageWriter();
        registerVrsMarkupWriter();
        exported = bank.chapter("Cells").section("Membranes").node(1);
        pictured = bank.add({.type = QuestionType::MultipleChoice,
                             .text = "Which organelle is shown? ",
                             .answers = {"*Mitochondrion", "Nucleus"}});
        addInlinePicture(*bank.book, *pictured->getQuestion()->getText());
        bank.add({.type = QuestionType::TrueFalse, .text = "Cells divide.", .isTrue = true});
    }

    /// Exports the chapter as the learning-system command of the format fixes its settings, and answers the package.
    std::string exportTestbank(ExportFormat format, int variant, const std::string& name, bool partsLevel = true) {
        CTestbankExport command{*bank.book, nullptr, NodeList{exported}};
        ExportSettings& settings = command.getSettings();
        settings.format = format;
        settings.variant = variant;
        settings.textKind = ExportTextKind::Html;
        settings.exportUnit = format == ExportFormat::Vrs ? ExportUnit::Outline : ExportUnit::Question;
        settings.originalNames = format == ExportFormat::Vrs;
        settings.imagesFolder = "medialib";
        settings.partialPath = true;
        settings.partsLevel = partsLevel;
        settings.charMode = ExportCharMode::References;
        settings.questionChecks = false;
        settings.baseName = "cells";
        command.setOutputPath(pathOf(name));
        user.expectAlert("questions exported in");
        EXPECT_TRUE(command.exportTo(noProgress()));
        return folder / name;
    }

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    MRefPtr<MNode> pictured;
    MRefPtr<MNode> exported; ///< The chapter, unless a test exports more.
    ScriptedUser user;
};

// The package manifest lists each question's manifest, and that the file manifest of each of its pictures; the item
// names the picture as a URL from where it stands, so that a reader finds it in the package.
TEST_F(PictureReferencesTest, AVistaItemPointsAtItsPictureBesideItAndOurImportFindsItThere) {
    const std::string archive = exportTestbank(ExportFormat::WebCTVista, 3, "Cells.zip");
    const std::vector<std::string> files = filesInZip(archive);
    std::vector<std::string> pictures, manifests;
    for (const ReadItem& item : readQti(archive)) std::ranges::copy(item.pictures, back_inserter(pictures));
    for (const std::string& file : files) {
        const std::string xml = outputOf("unzip", {"-p", archive, file});
        if (xml.find("<schema>webct.file</schema>") != std::string::npos) manifests.push_back(xml);
    }
    ASSERT_EQ(pictures.size(), 1U);
    EXPECT_TRUE(holds(files, pictures[0])) << pictures[0] << " is not in the package\n"
                                           << testing::PrintToString(files);
    EXPECT_THAT(manifests, testing::Contains(HasSubstr("<file href=\"" + pictures[0] + "\"/>")));

    TestExam back{pathOf("Back.tst")};
    const PackageImport imported = WebCTPackage{MString::fromUtf8(archive)}.importInto(*back.exam);
    ASSERT_TRUE(imported.imported) << imported.message.toUtf8();
    EXPECT_EQ(collectGraphicEmbeds(*back.node(1)->getQuestion()->getText()).size(), 1U) << "the picture came back";
}

// A DVML document names the pictures of its questions, whatever chapter or part holds them, in the package's
// "medialib", as a URL from where the document stands.
TEST_F(PictureReferencesTest, ADvmlItemPointsAtItsPictureInThePackage) {
    bank.chapter("Energy");
    const auto part = bank.book->newSectionNode();
    part->setName("Organelles");
    bank.node(2)->appendChild(*part);
    const auto section = bank.book->newSectionNode();
    section->setName("Mitochondria");
    part->appendChild(*section);
    const auto deep = addQuestion(*section, {.type = QuestionType::Essay, .text = "Explain the drawing. "});
    addInlinePicture(*bank.book, *deep->getQuestion()->getText());
    exported = bank.node();

    for (const bool partsLevel : {false, true}) {
        SCOPED_TRACE(partsLevel ? "with parts" : "chapters only");
        const std::string archive =
            exportTestbank(ExportFormat::Vrs, 1, partsLevel ? "parts.zip" : "chapters.zip", partsLevel);
        const Contents contents = contentsOf(zipPackage(archive));
        EXPECT_EQ(contents.pictures, 2) << testing::PrintToString(filesInZip(archive));
        EXPECT_EQ(contents.picturesFound, 2) << testing::PrintToString(contents.missing);
    }
}

} // namespace
} // namespace quillet::test
