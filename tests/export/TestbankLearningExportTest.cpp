/*
 * Exports a small testbank to Blackboard, WebCT Vista and WebCT text packages and checks what
 * arrives in them. The fixture registers the writers, fills a chapter with six questions of five
 * types, and runs the export command with settings made in code. The tests then list and read the
 * zip's entries with unzip, parse them as XML or decode them as text, and compare them with what
 * was typed. One test closes the circle by importing the Vista package into an empty exam.
 */
#include "export/learning/Bb6PackageWriter.h"
#include "export/learning/QtiPackageWriter.h"
#include "export/learning/WebctTextWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "import/packages/WebCTPackage.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "support/Builders.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"
#include "support/ShownText.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

// The ampersand and the angle brackets break a format that forgets to escape them. The é exists in
// Windows-1252 and the π does not, so the text also shows how a writer treats characters outside
// that code page.
constexpr const char* kTyped = "R&D <b> \u00e9 \u03c0";

/// A question as a teacher checks it: its type, text and answers, the correct ones marked.
std::string describe(MNode& node) {
    const auto question = node.getQuestion();
    std::string text = std::to_string(static_cast<int>(question->getType())) + " " +
                       question->getText()->getPlainText().trimmed().toUtf8();
    // A true/false question keeps its key in a flag and not in its answers, so it returns before
    // the answers are read: a false one ends in " F".
    if (question->getType() == QuestionType::TrueFalse) return text + (question->getTrueFalseAnswer() ? " T" : " F");
    std::vector<std::string> answers; // sorted, since the target may shuffle them
    for (const auto& answer : question->getAnswers())
        answers.push_back((answer->isCorrect() ? "*" : "") + answer->getText()->getPlainText().trimmed().toUtf8());
    // The asterisk sorts before digits and letters, which puts correct answers first: "4", "*7"
    // and "9" are described as "*7 4 9" whatever order the target gave them.
    std::ranges::sort(answers);
    for (const std::string& answer : answers) text += " " + answer;
    return text;
}

/// The places of an XML file whose text, as its reader shows it, is the typed text: attribute values, and texts
/// that hold it plainly or as HTML.
int typedPlaces(const tinyxml2::XMLElement* element) {
    int places = 0;
    for (const auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        places += std::string{attribute->Value()}.find(kTyped) != std::string::npos;
    // The parser has already undone the XML escaping, so a plain text matches directly. Text
    // stored as HTML inside XML still reads R&amp;D at this point and matches after shownText. An
    // element counts once even when both forms match.
    if (const char* text = element->GetText())
        places +=
            std::string{text}.find(kTyped) != std::string::npos || shownText(text).find(kTyped) != std::string::npos;
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        places += typedPlaces(child);
    return places;
}

class TestbankLearningExportTest : public ModelFixture {
protected:
    // The writers are registered here because the export command is given a format and not a
    // writer. The two matching questions share the instruction "Match", so they form one run that
    // a writer can turn into a single item.
    TestbankLearningExportTest() {
        registerBlackboardWriters();
        registerQtiPackageWriter();
        registerWebctTextWriter();
        using enum QuestionType;
        bank.chapter(MString::fromUtf8(kTyped)).section(MString::fromUtf8(kTyped));
        bank.add({.type = MultipleChoice, .text = MString::fromUtf8(kTyped), .answers = {"4", "*7", "9"}});
        bank.add({.type = TrueFalse, .text = "Zero is positive.", .isTrue = false});
        bank.add({.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}});
        bank.add({.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"});
        bank.add({.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"});
        bank.add({.type = Essay, .text = "Explain.", .answers = {"*Because it has a single divisor."}});
    }

    /// Exports the whole testbank, a file for each chapter, and answers the names of the zip's files.
    std::vector<std::string> exportAs(ExportFormat format, int variant, const std::string& name,
                                      ExportUnit unit = ExportUnit::Chapter, bool scrambled = false) {
        // Without a selection of its own a test exports the first chapter. The settings and the
        // output path are set directly, which leaves the closing alert as the one prompt to
        // script.
        CTestbankExport command{*bank.book, nullptr, NodeList{selected ? selected : bank.node(1)}};
        ExportSettings& settings = command.getSettings();
        settings.format = format;
        settings.variant = variant;
        settings.textKind = ExportTextKind::Html;
        settings.exportUnit = unit;
        settings.blackboardKind = BlackboardKind::Pool;
        settings.charMode = ExportCharMode::References;
        settings.questionChecks = false;
        settings.imagesFolder = "medialib";
        settings.baseName = "bio";
        settings.shuffleMultipleChoice = scrambled;
        command.setOutputPath(pathOf(name));
        user.expectAlert("questions exported in");
        EXPECT_TRUE(command.exportTo(noProgress()));
        // The -Z1 option prints bare entry names, one to a line. Names that end in a slash are
        // folders and are left out, so callers can read whatever is returned as a file.
        std::istringstream listing{outputOf("unzip", {"-Z1", folder / name})};
        std::vector<std::string> files;
        for (std::string entry; std::getline(listing, entry);)
            if (!entry.empty() && entry.back() != '/') files.push_back(entry);
        return files;
    }

    std::string entry(const std::string& archive, const std::string& name) const {
        return outputOf("unzip", {"-p", folder / archive, name});
    }

    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    MRefPtr<MNode> selected; ///< What is exported, when not the first chapter.
    ScriptedUser user;
};

TEST_F(TestbankLearningExportTest, TypedTextSurvivesInTheQuestionAndThePoolTitleOfEveryFormat) {
    struct Case {
        ExportFormat format;
        int variant;
        const char* name;
    };
    for (const Case& each : {Case{ExportFormat::Blackboard, 5, "bb5.zip"}, Case{ExportFormat::Blackboard, 6, "bb6.zip"},
                             Case{ExportFormat::WebCTVista, 3, "vista.zip"}}) {
        SCOPED_TRACE(each.name);
        int places = 0;
        // The count runs over all files of a package, since the pool title and the question text
        // need not be in the same one. Entries other than .dat and .xml are not parsed.
        for (const std::string& file : exportAs(each.format, each.variant, each.name, ExportUnit::Section)) {
            if (!file.ends_with(".dat") && !file.ends_with(".xml")) continue;
            tinyxml2::XMLDocument document;
            const std::string xml = entry(each.name, file);
            ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << file << "\n" << xml;
            places += typedPlaces(document.RootElement());
        }
        EXPECT_GE(places, 2) << "the question text and the pool title, or the chapter name as category";
    }
    // WebCT text is no XML, but Windows-1252: its HTML question and its plain section line, which holds what the
    // code page holds.
    std::string text;
    for (const std::string& file : exportAs(ExportFormat::WebCT, 3, "webct.zip"))
        text += fromWindows1252(entry("webct.zip", file));
    // With line ends turned into newlines, a search text that begins and ends with one matches a
    // whole line. A CR LF pair becomes two newlines, which still bounds the line on both sides.
    std::ranges::replace(text, '\r', '\n');
    EXPECT_THAT(text, testing::HasSubstr(std::string{"\n:SECTION:"} + heldByWindows1252(kTyped) + "\n"));
    EXPECT_THAT(text, testing::HasSubstr("\n:TITLE:01.01-001\n")) << "the label from the chapter on, padded";
    // The π has no byte in Windows-1252, so it can reach the file only as a character reference,
    // as the charMode setting asks. Here shownText turns the reference back, and the full typed
    // text is expected, unlike in the section line above.
    EXPECT_THAT(shownText(text), testing::HasSubstr(std::string{"\n"} + kTyped + "\n"));
}

TEST_F(TestbankLearningExportTest, ScrambledChoicesKeepTheirKeyAndTheStoredOrder) {
    const auto node = bank.add({.text = "Pick c.", .answers = {"a", "b", "*c", "d", "e"}});
    exportAs(ExportFormat::Blackboard, 5, "bb5.zip", ExportUnit::Chapter, true);
    tinyxml2::XMLDocument pool;
    const std::string xml = entry("bb5.zip", "bio00001.dat");
    ASSERT_EQ(pool.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const tinyxml2::XMLElement* item = pool.RootElement()->FirstChildElement("QUESTION_MULTIPLECHOICE");
    // The fixture already holds another multiple choice question, so the item is found by its text
    // and not by its position in the pool.
    while (item && std::string{item->FirstChildElement("BODY")->FirstChildElement("TEXT")->GetText()} != "Pick c.")
        item = item->NextSiblingElement("QUESTION_MULTIPLECHOICE");
    ASSERT_NE(item, nullptr);
    std::map<std::string, std::string> answers;
    std::string order;
    for (auto* answer = item->FirstChildElement("ANSWER"); answer; answer = answer->NextSiblingElement("ANSWER")) {
        answers[answer->Attribute("id")] = answer->FirstChildElement("TEXT")->GetText();
        order += answers[answer->Attribute("id")];
    }
    EXPECT_NE(order, "abcde") << "scrambled";
    // The key names an answer by id. Looking that id up must give "c", wherever the shuffle has
    // put it; a key that still pointed at the third place would name another answer as soon as "c"
    // moved.
    const auto* key = item->FirstChildElement("GRADABLE")->FirstChildElement("CORRECTANSWER");
    EXPECT_EQ(answers[key->Attribute("answer_id")], "c");
    std::string stored;
    // The shuffle must stay in the exported file: the question in the testbank still lists its
    // answers as they were added.
    for (const auto& answer : node->getQuestion()->getAnswers()) stored += answer->getText()->getPlainText().toUtf8();
    EXPECT_EQ(stored, "abcde");
}

TEST_F(TestbankLearningExportTest, EveryQuestionOfAVistaPackageHasFilesOfItsOwnInEveryChapter) {
    bank.chapter("Genes").section("Traits").add({.text = "Pick b.", .answers = {"a", "*b"}});
    // This replaces the default of the first chapter, so that both chapters go into one package
    // and item numbers that restarted with the second would give a name twice.
    selected = bank.node();
    const std::vector<std::string> files = exportAs(ExportFormat::WebCTVista, 3, "vista.zip");
    // A set drops duplicates, so it is smaller than the list as soon as two entries share a name.
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), files.size()) << "no name twice\n"
                                                                                      << testing::PrintToString(files);
    std::string items;
    // Item files are recognised by their QTI root element and not by name, so the check holds
    // whatever the files are called.
    for (const std::string& file : files)
        if (const std::string content = entry("vista.zip", file); content.find("<questestinterop") != std::string::npos)
            items += content;
    for (const char* question : {"Zero is positive.", "Name the even prime.", "Explain.", "Pick b."})
        EXPECT_THAT(items, testing::HasSubstr(question));
}

TEST_F(TestbankLearningExportTest, AVistaPackageOfAChapterReadsBackWithItsKeysAndPictures) {
    const auto graphic = bank.book->getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{24, 24}, gfx::kBlackPixel}, {72, 72});
    // The picture goes into the sixth question, the essay. It is looked for again in question 6 of
    // the imported exam at the end of the test.
    insertGraphicReference(*bank.node(1, 1, 6)->getQuestion()->getText(), *graphic, GraphicPlacement::Inline);
    const std::vector<std::string> files = exportAs(ExportFormat::WebCTVista, 3, "vista.zip");
    // The package manifest lists the question manifests, and they their items and the pictures' file manifests.
    std::string listed = entry("vista.zip", "imsmanifest.xml");
    // Files ending in _r.xml add nothing to the listing, but the loop below still requires them to
    // be listed themselves. Schemas and the package manifest are exempt from that.
    for (const std::string& file : files)
        if (file.starts_with("x-webct-vista-v0/") && file.ends_with(".xml") && !file.ends_with("_r.xml"))
            listed += entry("vista.zip", file);
    for (const std::string& file : files) {
        if (file.ends_with(".xsd") || file == "imsmanifest.xml") continue;
        EXPECT_THAT(listed, testing::HasSubstr("href=\"" + file + "\"")) << "unlisted";
    }

    TestExam back{pathOf("Back.tst")};
    WebCTPackage package{pathOf("vista.zip")};
    ASSERT_EQ(package.problem(), "");
    const PackageImport imported = package.importInto(*back.exam);
    ASSERT_TRUE(imported.imported) << imported.message.toUtf8();
    std::vector<std::string> read;
    for (const auto& node : back.exam->getTopNode()->getChildren()) read.push_back(describe(*node));
    // The leading numbers are QuestionType values as describe prints them, so renumbering that
    // enum changes these strings. The essay is compared by its beginning, because its model answer
    // follows the text.
    EXPECT_THAT(read, testing::ElementsAre(std::string{"0 "} + kTyped + " *7 4 9", "4 Zero is positive. F",
                                           "2 Name the even prime. *2", "3 A square *49", "3 A cube *27",
                                           testing::StartsWith("1 Explain.")))
        << "the run's one matching item gives back both of its questions";
    EXPECT_EQ(collectGraphicEmbeds(*back.node(6)->getQuestion()->getText()).size(), 1U);
}

} // namespace
} // namespace quillet::test
