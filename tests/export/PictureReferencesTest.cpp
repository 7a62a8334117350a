#include "export/CExportCommand.h"
#include "export/exam/CExamExportCommand.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/scripts/ImageSources.h"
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
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <regex>

// A learning system finds the pictures of a question at the paths its package gives them, not beside the text.
namespace quillet::test {
namespace {

using testing::HasSubstr;

constexpr const char* kVistaResources = "/webct/RelativeResourceManager/Template/Imported_Resources/";

/// The "src" of every image element in the HTML that the element texts of the XML file hold.
void collectSources(const tinyxml2::XMLElement* element, std::vector<std::string>& sources) {
    static const std::regex image{R"re(<img\b[^>]*\bsrc="([^"]*)")re"};
    if (const char* text = element->GetText()) {
        const std::string html = text;
        for (std::sregex_iterator at{html.begin(), html.end(), image}, end; at != end; ++at)
            sources.push_back((*at)[1]);
    }
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        collectSources(child, sources);
}

std::vector<std::string> imageSources(const std::string& xml) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    std::vector<std::string> sources;
    if (document.RootElement()) collectSources(document.RootElement(), sources);
    return sources;
}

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

TEST_F(PictureReferencesTest, OnlyDvmlAndVistaMoveTheirPicturesAndOnlyTheSourceOfEachImage) {
    // The alternative text repeats the path.
    const MString html = R"(<p>A <img src="medialib/q1g1.jpg" alt="medialib/q1g1.jpg"/> and <img )"
                         R"(src="medialib/q1g2.jpg" width="24"/></p>)";
    const std::string chapter = std::to_string(bank.node(1)->getID());
    const std::string vista = std::string{kVistaResources} + "Cells/medialib/";
    struct Case {
        ExportFormat format;
        int variant;
        std::string first, second;
        bool forANode = true;
    };
    const Case cases[] = {
        {ExportFormat::Vrs, 1, "media/" + chapter + "/q1g1.jpg", "media/" + chapter + "/q1g2.jpg"},
        {ExportFormat::Vrs, 1, "media/99/q1g1.jpg", "media/99/q1g2.jpg", false},
        {ExportFormat::WebCTVista, 3, vista + "q1g1.jpg", vista + "q1g2.jpg"},
        {ExportFormat::Vrs, 2, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
        {ExportFormat::Blackboard, 5, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
        {ExportFormat::Blackboard, 6, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
        {ExportFormat::WebCT, 3, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
        {ExportFormat::Html, 1, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
        {ExportFormat::Tressal, 5, "medialib/q1g1.jpg", "medialib/q1g2.jpg"},
    };
    for (const Case& each : cases) {
        CTestbankExport command{*bank.book, nullptr, NodeList{exported}};
        command.getSettings().format = each.format;
        command.getSettings().variant = each.variant;
        command.getRunState().packageName = "Cells";
        if (each.forANode) command.setCurrentNode(pictured);
        const std::string expected = "<p>A <img src=\"" + each.first + R"(" alt="medialib/q1g1.jpg"/> and <img src=")" +
                                     each.second + R"(" width="24"/></p>)";
        EXPECT_EQ(rewriteImageSources(command, html).toUtf8(), expected)
            << static_cast<int>(each.format) << " variant " << each.variant;
    }
}

// The package manifest lists each question's manifest, and that the file manifest of each of its pictures.
TEST_F(PictureReferencesTest, AVistaItemPointsAtItsPictureInTheImportedResourcesAndOurImportFindsItThere) {
    const std::string archive = exportTestbank(ExportFormat::WebCTVista, 3, "Cells.zip");
    const std::vector<std::string> files = filesInZip(archive);
    std::vector<std::string> sources;
    std::string manifests;
    for (const std::string& file : files) {
        const std::string xml = outputOf("unzip", {"-p", archive, file});
        if (xml.find("<questestinterop") != std::string::npos)
            std::ranges::copy(imageSources(xml), back_inserter(sources));
        if (xml.find("<schema>webct.file</schema>") != std::string::npos) manifests += xml;
    }
    ASSERT_EQ(sources.size(), 1U);
    const std::string folder = std::string{kVistaResources} + "Cells/";
    ASSERT_THAT(sources[0], testing::StartsWith(folder));
    const std::string picture = "x-webct-vista-v0/" + sources[0].substr(folder.size());
    EXPECT_TRUE(holds(files, picture)) << picture << " is not in the package\n" << testing::PrintToString(files);
    EXPECT_THAT(manifests, HasSubstr("<file href=\"" + picture + "\"/>"));

    TestExam back{pathOf("Back.tst")};
    const PackageImport imported = WebCTPackage{MString::fromUtf8(archive)}.importInto(*back.exam);
    ASSERT_TRUE(imported.imported) << imported.message.toUtf8();
    EXPECT_EQ(collectGraphicEmbeds(*back.node(1)->getQuestion()->getText()).size(), 1U) << "the picture came back";
}

// A DVML package keeps its pictures in "medialib", which the learning system files under the chapter's number, or
// under the part's when the hierarchy keeps parts and the chapter holds them.
TEST_F(PictureReferencesTest, ADvmlItemPointsAtItsPictureUnderTheNumberOfItsChapterOrPart) {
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

    struct Case {
        bool partsLevel;
        ObjectID deepFolder;
    };
    for (const Case& each : {Case{false, bank.node(2)->getID()}, Case{true, part->getID()}}) {
        SCOPED_TRACE(each.partsLevel ? "with parts" : "chapters only");
        const std::string archive =
            exportTestbank(ExportFormat::Vrs, 1, each.partsLevel ? "parts.zip" : "chapters.zip", each.partsLevel);
        const std::vector<std::string> files = filesInZip(archive);
        std::map<std::string, std::string> sources; // by the question text that shows the picture
        for (const std::string& file : files) {
            if (!file.ends_with(".dvml")) continue;
            const std::string xml = outputOf("unzip", {"-p", archive, file});
            for (const std::string& source : imageSources(xml))
                sources[xml.find("Explain the drawing.") != std::string::npos ? "deep" : "shallow"] = source;
        }
        ASSERT_EQ(sources.size(), 2U) << testing::PrintToString(files);
        const std::pair<std::string, ObjectID> folders[] = {{"shallow", bank.node(1)->getID()},
                                                            {"deep", each.deepFolder}};
        for (const auto& [question, number] : folders) {
            const std::string folder = "media/" + std::to_string(number) + "/";
            ASSERT_THAT(sources[question], testing::StartsWith(folder)) << question;
            const std::string picture = "medialib/" + sources[question].substr(folder.size());
            EXPECT_TRUE(holds(files, picture)) << picture << " is not in the package";
        }
    }
}

} // namespace
} // namespace quillet::test
