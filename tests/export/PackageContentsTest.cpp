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
#include "platform/os/FileSystem.h"
#include "plot/PlotHooks.h"
#include "richtext/table/TableEditing.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>

// Every package that the export dialogs write holds each file that its texts and manifests name, read as a learning
// system reads them: a picture of each kind of object a question shows, and each file a manifest lists.
namespace quillet::test {
namespace {

namespace fs = std::filesystem;

/// Vista files the content folder of a package among the course's imported resources, under the package's name.
constexpr const char* kVistaResources = "/webct/RelativeResourceManager/Template/Imported_Resources/";
/// A DVML package keeps its pictures in "medialib", which the learning system files under a chapter's number.
const std::regex kDvmlMedia{R"(^media/\d+/)"};

/// A file of a package and what it names: pictures that its texts show and files that it lists.
struct Reference {
    std::string file;
    std::string named;
};

bool isExternal(const std::string& reference) {
    return reference.empty() || reference.starts_with("http:") || reference.starts_with("https:") ||
           reference.starts_with("#") || reference.starts_with("mailto:");
}

void referencesInMarkup(const std::string& file, const std::string& markup, std::vector<Reference>& found) {
    static const std::regex source{R"re(<(?:xhtml:)?img\b[^>]*?\bsrc\s*=\s*"([^"]*)")re", std::regex::icase};
    for (std::sregex_iterator at{markup.begin(), markup.end(), source}, end; at != end; ++at)
        found.push_back({file, (*at)[1]});
}

/// An attribute's name without its namespace prefix.
std::string_view localName(std::string_view name) {
    return name.substr(name.find(':') + 1);
}

/// An XML file of a package: its XHTML pictures, those in the HTML that its texts hold as markup or escaped, and the
/// files that a content-package manifest lists in its resources ("href", and Blackboard's "bb:file"), each taken from
/// the resource's "xml:base" as a relative reference is taken from its base: from the base's last "/" on.
void referencesInXml(const std::string& file, const tinyxml2::XMLElement* element, std::vector<Reference>& found,
                     const std::string& base = {}) {
    const std::string name = element->Name();
    std::string within = base;
    if (const char* declared = element->Attribute("xml:base"))
        within = base + std::string{declared}.substr(0, std::string{declared}.rfind('/') + 1);
    for (const auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const std::string_view key = localName(attribute->Name());
        if ((name == "file" || name == "resource") && (key == "href" || key == "file"))
            found.push_back({file, within + attribute->Value()});
        if (localName(name) == "img" && key == "src") found.push_back({file, attribute->Value()});
    }
    if (const char* text = element->GetText()) referencesInMarkup(file, text, found);
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        referencesInXml(file, child, found, within);
}

std::vector<Reference> referencesIn(const std::string& file, const std::string& content) {
    std::vector<Reference> found;
    tinyxml2::XMLDocument document;
    if (content.starts_with("<?xml") && document.Parse(content.c_str()) == tinyxml2::XML_SUCCESS)
        referencesInXml(file, document.RootElement(), found);
    else
        referencesInMarkup(file, content, found);
    return found;
}

/// The package's file that a reference leads to, as its learning system resolves it: from the referring file's folder
/// or from the package's root.
std::vector<std::string> candidatesFor(const Reference& reference) {
    std::string named = reference.named;
    if (named.starts_with(kVistaResources)) {
        const std::string rest = named.substr(std::string_view{kVistaResources}.size());
        return {"x-webct-vista-v0/" + rest.substr(rest.find('/') + 1)};
    }
    if (std::regex_search(named, kDvmlMedia)) return {std::regex_replace(named, kDvmlMedia, "medialib/")};
    const fs::path beside = fs::path{reference.file}.parent_path() / named;
    return {beside.lexically_normal().generic_string(), fs::path{named}.lexically_normal().generic_string()};
}

/// What a package holds, by its relative paths, and the contents of its text files.
struct Package {
    std::vector<std::string> files;
    std::function<std::string(const std::string&)> read;
};

Package zipPackage(const std::string& archive) {
    return {filesInZip(archive), [archive](const std::string& name) {
                return outputOf("unzip", {"-p", archive, name});
            }};
}

Package folderPackage(const fs::path& folder) {
    Package package;
    for (const auto& entry : fs::recursive_directory_iterator{folder})
        if (entry.is_regular_file()) package.files.push_back(fs::relative(entry.path(), folder).generic_string());
    package.read = [folder](const std::string& name) {
        const Bytes bytes = os::readFile(folder / name);
        return std::string{bytes.begin(), bytes.end()};
    };
    return package;
}

bool isText(const std::string& name) {
    for (const char* extension : {".xml", ".dat", ".txt", ".dvml", ".vrsml", ".html", ".htm", ".qln"})
        if (name.ends_with(extension)) return true;
    return false;
}

/// Every reference of the package that names no file of it, and how many pictures its texts show.
struct Contents {
    std::vector<std::string> missing;
    int pictures = 0;
};

Contents contentsOf(const Package& package) {
    Contents contents;
    const std::set<std::string> held{package.files.begin(), package.files.end()};
    for (const std::string& file : package.files) {
        if (!isText(file)) continue;
        for (const Reference& reference : referencesIn(file, package.read(file))) {
            if (isExternal(reference.named)) continue;
            const std::vector<std::string> candidates = candidatesFor(reference);
            if (std::ranges::none_of(candidates, [&](const std::string& path) { return held.contains(path); }))
                contents.missing.push_back(file + " names " + reference.named);
            const std::string_view named = reference.named;
            if (named.ends_with(".gif") || named.ends_with(".jpg") || named.ends_with(".png")) ++contents.pictures;
        }
    }
    return contents;
}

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
        bank.chapter("Cells").section("Membranes");
        addEveryObject(*bank.book, [&](const QuestionSpec& spec) { return bank.add(spec); });
        addEveryObject(*quiz.exam, [&](const QuestionSpec& spec) { return quiz.add(spec); });
    }

    /// A question with a picture, one with an equation, one with a graph and one with a table.
    static void addEveryObject(MProblemSet& set, const std::function<MRefPtr<MNode>(const QuestionSpec&)>& add) {
        const auto text = [](const MRefPtr<MNode>& node) { return node->getQuestion()->getText(); };
        addInlinePicture(set,
                         *text(add({.text = "Which organelle is shown? ", .answers = {"*Mitochondrion", "Cell"}})));
        setMarkup(*text(add({.text = "x", .answers = {"*A half", "A third"}})), R"(What is \f\o1\x2\x\f of it?)");
        addInlineGraph(*text(add({.text = "Which curve is drawn? ", .answers = {"*A line", "A circle"}})));
        const auto table = text(add({.type = QuestionType::Essay, .text = "Explain the table."}));
        rtInsertTable(*FormattedTextAccess{table}, table->getTextLength(), {.columnCount = 2, .defaultColumnWidth = 80},
                      2);
    }

    /// Runs the test window's export of that format button, answering what it asks, and answers the package.
    Package exportTest(const std::string& button, const std::string& name) {
        ui.expectDialog("CExamExport", [&] {
            ui.click(button);
            ui.click("CPButExport");
        });
        if (button == "CRButBB6")
            ui.expectDialog("CBBExport", [&] {
                ui.enter("CSTEdPoolName", "Cells");
                ui.click("CPButOK");
            });
        if (button == "CRButWebCT" || button == "CRButWebCT4")
            ui.expectDialog("CWebCTExport", [&] {
                ui.enter("CSTEdDir", "cells");
                ui.enter("CSTEdCatName", "Biology");
                ui.click("CPButOK");
            });
        if (button == "CRButTressal") ui.expectDialog("CTressalExport", [&] { ui.click("CPButOK"); });
        ui.expectChooser(folder / name);
        ui.expectAlert("was exported to");
        EXPECT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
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

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    TestExam quiz{pathOf("Cells.tst")};
    WindowDriver ui;
};

TEST_F(PackageContentsTest, EveryPackageOfTheTestExportHoldsWhatItsTextsAndManifestsName) {
    for (const char* button : {"CRButBB6", "CRButWebCT", "CRButWebCT4", "CRButVISTA", "CRButTressal", "CRButHTML"}) {
        SCOPED_TRACE(button);
        const Package package =
            exportTest(button, std::string{button} + (std::string{button} == "CRButHTML" ? "" : ".zip"));
        const Contents contents = contentsOf(package);
        EXPECT_THAT(contents.missing, testing::IsEmpty()) << testing::PrintToString(package.files);
        EXPECT_GE(contents.pictures, 3) << testing::PrintToString(package.files);
    }
}

TEST_F(PackageContentsTest, EveryPackageOfTheTestbankExportsHoldsWhatItsTextsAndManifestsName) {
    const auto ok = [&] { ui.click("CPButOK"); };
    const auto optionsThenFile = [&](const char* dialog) {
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
        const std::string name = std::string{format} + version;
        packages.emplace_back(name, exportTestbank<CTestbankExport>(name + ".zip", [&](const std::string& path) {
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
