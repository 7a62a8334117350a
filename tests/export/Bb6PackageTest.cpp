/*
 * Exports a small exam as a zip package and reads it back to check what a learning system would
 * find there. The fixture builds eight questions, and exportPackage writes them with the writer
 * chosen by the settings, keeps the log and returns the archive's path. The tests unpack single
 * entries with the unzip program, parse them as XML and reduce each pool item to its type,
 * question, answers and key. Pictures must be added before the export, and the log holds something
 * only after it.
 */
#include "export/learning/Bb6PackageWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/learning/BlackboardPoolWriter.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/ShownText.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <map>
#include <sstream>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

// Holds an ampersand and angle brackets, which XML and HTML must escape, and two letters outside
// ASCII. Any escaping that is missing or done twice shows as a difference.
constexpr const char* kTyped = "R&D <b> \u00e9 \u03c0";
const MString kTypedText = MString::fromUtf8(kTyped);

std::string textOf(const tinyxml2::XMLElement* element) {
    // A missing element and one without text both give an empty string, as a std::string must not
    // be built from null.
    return element && element->GetText() ? element->GetText() : "";
}

/// Every element of the tree below `element` that is named `name`, in document order.
void collect(const tinyxml2::XMLElement* element, const char* name, std::vector<const tinyxml2::XMLElement*>& found) {
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::string_view{child->Name()} == name) found.push_back(child);
        // Goes below a match as well, so elements of the same name nested in each other are all
        // found, the outer one first.
        collect(child, name, found);
    }
}

std::vector<const tinyxml2::XMLElement*> all(const tinyxml2::XMLElement* element, const char* name) {
    std::vector<const tinyxml2::XMLElement*> found;
    // A null element gives an empty list, so a failed lookup can be passed straight on.
    if (element) collect(element, name, found);
    return found;
}

/// An item of the pool as a learning system reads it: its type, question, answers and what its key accepts.
struct Item {
    std::string type, question;
    std::vector<std::string> answers; ///< Texts of the choices, in order.
    std::vector<std::string> key;     ///< Texts of the choices, or the words, that score.
    std::map<std::string, std::string> pairs;
};

// First collects the shown text behind each ident, then follows the idents in the scoring
// conditions back to those texts. The item must have a question type, as the first match is read
// without a check.
Item readItem(const tinyxml2::XMLElement* item) {
    Item read;
    read.type = textOf(all(item, "bbmd_questiontype").front());
    const auto texts = all(item, "mat_formattedtext");
    // The question's text comes before those of the answers, so the first formatted text is the
    // question.
    if (!texts.empty()) read.question = shownText(textOf(texts.front()));
    std::map<std::string, std::string> labels; // ident -> shown text
    for (const auto* label : all(item, "response_label")) {
        const auto formatted = all(label, "mat_formattedtext");
        const auto plain = all(label, "mattext");
        // Formatted text is taken first, then plain text; a label with neither gets an empty
        // string. Its ident is still recorded, but it does not count as an answer.
        const std::string shown = !formatted.empty() ? shownText(textOf(formatted.front()))
                                  : !plain.empty()   ? textOf(plain.front())
                                                     : "";
        labels[label->Attribute("ident")] = shown;
        if (!shown.empty()) read.answers.push_back(shown);
    }
    // The right column of a matching item: its choices by ident.
    for (const auto* flow : all(item, "flow"))
        if (const char* ident = flow->Attribute("ident"))
            labels[ident] = shownText(textOf(all(flow, "mat_formattedtext").front()));
    // Maps the ident of each left-hand entry of a matching item to its text, which stands beside
    // the response under the same parent. Questions of the other types use the ident "response"
    // and are left out.
    std::map<std::string, std::string> premises;
    for (const auto* lid : all(item, "response_lid"))
        if (std::string_view{lid->Attribute("ident")} != "response")
            premises[lid->Attribute("ident")] =
                shownText(textOf(all(lid->Parent()->ToElement(), "mat_formattedtext").front()));
    for (const auto* condition : all(item, "respcondition")) {
        const char* title = condition->Attribute("title");
        // The condition for a wrong response says nothing about what scores.
        if (title && std::string_view{title} == "incorrect") continue;
        for (const auto* equal : all(condition, "varequal")) {
            // A value directly under a "not" is a choice that must stay unmarked, so it does not
            // belong to the key.
            if (equal->Parent()->ToElement()->Name() == std::string_view{"not"}) continue;
            const std::string value = textOf(equal);
            const std::string respident = equal->Attribute("respident");
            // A respident of its own means a pair, such as "A square" with "49". Otherwise the
            // value is the ident of a choice, or, when no label has that ident, the accepted word
            // itself.
            if (respident != "response")
                read.pairs[premises[respident]] = labels[value];
            else
                read.key.push_back(labels.contains(value) ? labels[value] : value);
        }
    }
    return read;
}

class Bb6PackageTest : public ModelFixture {
protected:
    Bb6PackageTest() {
        // Comes before any call of makeQuestionWriter, which has to find these writers.
        registerBlackboardWriters();
        using enum QuestionType;
        // A leading asterisk marks a right answer. Questions 5 to 7 are matching questions in a
        // row with the same instruction and share one item, so eight questions become six items.
        quiz.addAll({
            {.type = MultipleChoice, .text = kTypedText, .answers = {"4", "*7", "9"}, .feedback = {"", "Prime", ""}},
            {.type = MultipleChoice, .text = "Which are odd?", .answers = {"*1", "2", "*3"}},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"two", "*2"}},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"},
            {.type = Matching, .text = "A prime", .answers = {"*7"}, .instruction = "Match"},
            {.type = Essay, .text = "Explain.", .answers = {"*Because."}},
        });
    }

    std::string exportPackage(const MString& imagesFolder = "ppg/unit") {
        CExamExportCommand command{*quiz.exam, nullptr};
        ExportSettings& settings = command.getSettings();
        settings.textKind = ExportTextKind::Html;
        settings.format = ExportFormat::Blackboard;
        // Chooses the writer within the Blackboard format; the check after makeQuestionWriter
        // makes sure that it took effect.
        settings.variant = 6;
        settings.blackboardKind = BlackboardKind::Pool;
        settings.charMode = ExportCharMode::References;
        settings.baseName = "unit";
        settings.poolTitle = kTypedText;
        settings.imagesFolder = imagesFolder;
        const auto writer = makeQuestionWriter(settings);
        EXPECT_NE(dynamic_cast<Bb6PackageWriter*>(writer.get()), nullptr);
        LayoutHost host{*quiz.exam};
        // Sets up the export context for as long as this object lives, so it must be filled before
        // the package is written and last until that is done.
        const ExportScope scope;
        scope->exportCharMode = settings.charMode;
        scope->options.relativeReferences = settings.partialPath;
        EXPECT_TRUE(writeExamPackage(command, *writer, host, pathOf("Pool.zip"), noProgress()));
        // Copied out because the command, and its log with it, ends with this function.
        log = command.getLog().getText().toUtf8();
        return folder / "Pool.zip";
    }

    void parse(tinyxml2::XMLDocument& document, const std::string& xml) {
        // ASSERT_EQ works only in a function that returns void, so the document is filled through
        // a parameter. On failure the message shows the XML that could not be parsed.
        ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr() << "\n" << xml;
    }

    void addPicture(MFormattedText& text) { addInlinePicture(*quiz.exam, text); }

    TestExam quiz{pathOf("Quiz.tst")};
    // Text of the latest export's log, empty until exportPackage has run.
    std::string log;
};

TEST_F(Bb6PackageTest, EveryTypeIsWellFormedWithItsKeyAndOneMatchingItemHoldsTheRun) {
    const std::string archive = exportPackage();
    tinyxml2::XMLDocument pool;
    // With -p, unzip writes just the content of the entry to its output, ready for parsing.
    parse(pool, outputOf("unzip", {"-p", archive, "res00001.dat"}));
    const auto* assessment = pool.RootElement()->FirstChildElement("assessment");
    ASSERT_NE(assessment, nullptr);
    // The parser has already resolved the escapes, so the attribute must equal the title exactly
    // as typed.
    EXPECT_STREQ(assessment->Attribute("title"), kTyped) << "the pool title, as typed";
    std::vector<Item> items;
    for (const auto* item : all(assessment, "item")) items.push_back(readItem(item));
    ASSERT_EQ(items.size(), 6U) << "one matching item for the three matching questions"
                                << outputOf("unzip", {"-p", archive, "res00001.dat"});
    // All pairs right earn the matching item's whole score, and no fewer do.
    const auto* matching = all(assessment, "item")[4];
    double pairs = 0;
    for (const auto* score : all(matching, "setvar")) pairs += std::stod(textOf(score));
    // The points of the three pairs must add up to the item's maximum, so leaving out any pair
    // that earns points gives less than the whole score.
    EXPECT_DOUBLE_EQ(pairs, all(matching, "decvar").front()->DoubleAttribute("maxvalue"));
    EXPECT_EQ(all(matching, "setvar").size(), 3U);

    EXPECT_EQ(items[0].type, "Multiple Choice");
    EXPECT_EQ(items[0].question, kTyped) << "the question text, as typed";
    EXPECT_THAT(items[0].answers, ElementsAre("4", "7", "9"));
    EXPECT_THAT(items[0].key, ElementsAre("7"));
    EXPECT_EQ(items[1].type, "Multiple Answer");
    EXPECT_THAT(items[1].key, ElementsAre("1", "3")) << "the wrong answer stands under a not";
    EXPECT_EQ(items[2].type, "True/False");
    EXPECT_THAT(items[2].key, ElementsAre("False"));
    EXPECT_EQ(items[3].type, "Fill in the Blank");
    // Only the starred answer is in the key; "two" is not.
    EXPECT_THAT(items[3].key, ElementsAre("2"));
    EXPECT_EQ(items[4].type, "Matching");
    EXPECT_THAT(items[4].pairs, UnorderedElementsAre(std::pair{"A square", "49"}, std::pair{"A cube", "27"},
                                                     std::pair{"A prime", "7"}));
    for (const Item& item : items) EXPECT_THAT(item.question, Not(HasSubstr("ALERT....")));
    EXPECT_EQ(items[5].type, "Essay");
    // Each entry has the question number, two tabs, the kind, a tab and the message, and ends in a
    // carriage return. Question 5 is missing because its item carries the pairs of 6 and 7.
    EXPECT_EQ(log,
              "6\t\tWarning\tLeft out as an item of its own: the one matching item of question 5 holds this pair.\r"
              "7\t\tWarning\tLeft out as an item of its own: the one matching item of question 5 holds this pair.\r")
        << "the run's other members are the only issues";
}

TEST_F(Bb6PackageTest, TheManifestListsThePoolAndEveryPictureAndThePackageFilesAreThere) {
    addPicture(*quiz.node(1)->getQuestion()->getText());
    addPicture(*quiz.node(8)->getQuestion()->getText());
    // The folder is named after the pool, which may hold an ampersand.
    const std::string archive = exportPackage("ppg/r&d_unit");
    const std::vector<std::string> files = filesInZip(archive);
    tinyxml2::XMLDocument manifest;
    parse(manifest, outputOf("unzip", {"-p", archive, "imsmanifest.xml"}));
    const auto resources = all(manifest.RootElement(), "resource");
    ASSERT_EQ(resources.size(), 1U);
    EXPECT_STREQ(resources[0]->Attribute("bb:title"), kTyped);
    EXPECT_STREQ(resources[0]->Attribute("type"), "assessment/x-bb-qti-pool");
    // The count must be exactly one: zero would mean a dangling reference, two a duplicate entry.
    EXPECT_EQ(std::ranges::count(files, std::string{resources[0]->Attribute("bb:file")}), 1)
        << "the pool is in the zip";
    std::vector<std::string> listed;
    for (const auto* file : all(resources[0], "file")) listed.push_back(file->Attribute("href"));
    std::vector<std::string> pictures;
    for (const std::string& file : files)
        if (file.ends_with(".jpg")) pictures.push_back(file);
    EXPECT_EQ(pictures.size(), 2U);
    for (const std::string& listing : listed)
        EXPECT_EQ(std::ranges::count(files, listing), 1) << listing << "\n" << testing::PrintToString(files);
    // Each listed file is in the zip, and there are as many listings as pictures, two in all, one
    // each from questions 1 and 8.
    EXPECT_EQ(listed.size(), pictures.size());
    for (const char* package : {".bb-package-info", ".bb-package-sig"})
        EXPECT_EQ(std::ranges::count(files, std::string{package}), 1) << package;
}

TEST_F(Bb6PackageTest, AMatchThatHoldsAPictureIsAnAlertOfItsMember) {
    // Question 6 is the second member of the matching run, so its picture ends up in the item
    // written for question 5. One alert is therefore logged under each number.
    addPicture(*quiz.node(6)->getQuestion()->getAnswer(1)->getText());
    exportPackage();
    EXPECT_THAT(log, HasSubstr("6\t\tAlert\tQuestion contains formatting that may not display properly online."));
    EXPECT_THAT(log, HasSubstr("5\t\tAlert\tQuestion contains graphic that will not display properly"))
        << "the picture in the item that the group's first question stands for";
    // Two alerts and two entries for the members left out make four. Both kinds of line end are
    // counted, so it does not matter which one an entry uses.
    EXPECT_EQ(std::ranges::count(log, '\r') + std::ranges::count(log, '\n'), 4) << "and the two members left out";
}

TEST_F(Bb6PackageTest, BothVersionsAreWrittenByTheirOwnWriter) {
    ExportSettings settings;
    settings.format = ExportFormat::Blackboard;
    settings.variant = 5;
    // The format is the same both times and only the variant differs, so the type of the object
    // returned shows which writer was chosen.
    EXPECT_NE(dynamic_cast<BlackboardPoolWriter*>(makeQuestionWriter(settings).get()), nullptr);
    settings.variant = 6;
    EXPECT_NE(dynamic_cast<Bb6PackageWriter*>(makeQuestionWriter(settings).get()), nullptr);
}

} // namespace
} // namespace quillet::test
