/*
 * Exports a small exam as a Blackboard pool and reads the zip archive back, so that the checks
 * look at the files written and not at the writer's inner state. The fixture's constructor fills
 * the exam, exportPool() writes the archive and keeps the command's log, and the tests unpack
 * single entries with the unzip program. Questions and pictures that a test adds must be in the
 * exam before exportPool() runs, since the archive holds the exam as it stood then. Structure is
 * read through an XML parser, while escaping is compared in the raw text, where a parser would
 * already have undone one level of it.
 */
#include "export/learning/BlackboardPoolWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "model/base/Progress.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>

#include <QXmlStreamReader>
#include <tinyxml2.h>

#include <map>
#include <sstream>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Of each item of a pool, read by an XML parser: its id, its answers' texts and the ids its key names.
struct Item {
    // The type is the name of the item's element, such as QUESTION_MATCH.
    std::string type, id;
    std::vector<std::string> answers, keys;
    // Set when a text of the item starts with the writer's ALERT marker instead of real content.
    bool placeholder = false;
};

// Walks the XML once and counts the depth: the root is at 1, an item opens at 2, and what lies
// deeper is credited to the item opened last. Malformed XML ends the loop too and fails the check
// after it, so a caller may drop the result and still have tested that the XML is well formed.
std::vector<Item> readPool(const std::string& xml) {
    std::vector<Item> items;
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    int depth = 0;
    bool inAnswer = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const std::string name = reader.name().toString().toStdString();
            // The underscore matters: an element named just QUESTION, like the entry with a class
            // attribute that the first test looks for, must not be counted as an item.
            if (depth == 2 && name.starts_with("QUESTION_"))
                items.push_back({name, reader.attributes().value("id").toString().toStdString()});
            // Text ahead of the first item, such as the pool's title, belongs to no item, and
            // items.back() must not be called on an empty list.
            if (items.empty() || depth < 3) continue;
            // From here to the ANSWER end tag a TEXT counts as an answer's. The question's own
            // TEXT and those of a matching item's choices lie outside and are not collected.
            if (name == "ANSWER") inAnswer = true;
            if (name == "CORRECTANSWER")
                items.back().keys.push_back(reader.attributes().value("answer_id").toString().toStdString());
            if (name == "TEXT") {
                const std::string text = reader.readElementText().toStdString();
                // readElementText() has already consumed the end tag, so the branch for end
                // elements never sees it. Without this step the depth would grow by one with each
                // TEXT, and the next item would no longer be found at depth 2.
                --depth;
                if (inAnswer) items.back().answers.push_back(text);
                if (text.starts_with("ALERT....")) items.back().placeholder = true;
            }
        } else if (reader.isEndElement()) {
            --depth;
            if (reader.name() == u"ANSWER") inAnswer = false;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    return items;
}

class BlackboardPoolTest : public ModelFixture {
protected:
    // The order of these questions fixes the ids that the tests expect: 1 to 3 stand alone, 4 to 6
    // are one matching run, and the essay is 7. A leading asterisk marks the right answer, so "*7"
    // in second place becomes the key q1_a2. The first text mixes markup characters with letters
    // outside ASCII to exercise the escaping.
    BlackboardPoolTest() {
        using enum QuestionType;
        quiz.addAll({
            {.type = MultipleChoice, .text = u"R&D <b> \u00e9 \u03c0", .answers = {"4", "*7", "9"}},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"two", "*2"}},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"},
            {.type = Matching, .text = "A prime", .answers = {"*7"}, .instruction = "Match"},
            {.type = Essay, .text = "Explain.", .answers = {"*Because."}},
        });
    }

    // Writes Pool.zip into the fixture's folder and returns its path. The settings are filled in
    // directly, without the export dialog. Each call replaces the log member, so a test reads it
    // after the call that it is about.
    std::string exportPool(bool preview = false, bool shuffled = false) {
        CExamExportCommand command{*quiz.exam, nullptr};
        ExportSettings& settings = command.getSettings();
        settings.preview = preview;
        // Both shuffle settings follow the one parameter; with false the ids and keys can be
        // predicted from the order in the exam.
        settings.scrambleMultipleAnswer = shuffled;
        settings.shuffleMultipleAnswer = shuffled;
        settings.textKind = ExportTextKind::Html;
        settings.format = ExportFormat::Blackboard;
        settings.variant = 5;
        settings.blackboardKind = BlackboardKind::Pool;
        settings.charMode = ExportCharMode::References;
        settings.baseName = "unit";
        settings.poolTitle = u"R&D <b> \u00e9 \u03c0";
        BlackboardPoolWriter writer;
        LayoutHost host{*quiz.exam};
        const ExportScope scope;
        // The scope gets the same character mode as the settings, and it lives until the function
        // returns, which is after the package has been written.
        scope->exportCharMode = settings.charMode;
        // An ASSERT cannot be used in a function that returns a value, so a failed export is
        // recorded here and the caller goes on to its own checks.
        EXPECT_TRUE(writeExamPackage(command, writer, host, pathOf("Pool.zip"), noProgress()));
        // The log belongs to the command, which ends with this function, so its text is copied out
        // first.
        log = command.getLog().getText().toUtf8();
        return folder / "Pool.zip";
    }

    void addPicture(MFormattedText& text) { addInlinePicture(*quiz.exam, text); }

    TestExam quiz{pathOf("Quiz.tst")};
    std::string log;
};

TEST_F(BlackboardPoolTest, ItemsAreWellFormedWithTheirKeysAndOneMatchingItemHoldsTheRunWhoseNumbersTheRestKeep) {
    const std::string archive = exportPool();
    const std::string pool = outputOf("unzip", {"-p", archive, "Pool.dat"});
    const std::vector<Item> items = readPool(pool);
    // Seven questions give five items, because questions 5 and 6 go into the matching item of
    // question 4.
    ASSERT_EQ(items.size(), 5U) << pool;
    EXPECT_EQ(items[0].type, "QUESTION_MULTIPLECHOICE");
    EXPECT_THAT(items[0].keys, ElementsAre("q1_a2"));
    EXPECT_THAT(items[1].answers, ElementsAre("True", "False"));
    // True is written as the first answer and False as the second, so a statement that is false
    // has a2 as its key.
    EXPECT_THAT(items[1].keys, ElementsAre("q2_a2"));
    EXPECT_THAT(items[2].keys, ElementsAre("q3_a1")) << "the one answer written names the key";
    EXPECT_EQ(items[2].answers.size(), 1U);
    EXPECT_EQ(items[3].type, "QUESTION_MATCH");
    EXPECT_THAT(items[3].keys, ElementsAre("q4_a1", "q4_a2", "q4_a3"));
    for (const Item& item : items) EXPECT_FALSE(item.placeholder) << item.id;
    // The fifth item is still q7: the numbers taken up by the matching run are not closed up.
    EXPECT_EQ(items[4].id, "q7");
    for (const char* member : {"5", "6"})
        EXPECT_THAT(log, HasSubstr(std::string{member} + "\t\tWarning\tLeft out as an item of its own: the one "
                                                         "matching item of question 4 holds this pair."));
    // The title is escaped once, for XML. The question's text is HTML first and is then escaped
    // again, so its ampersand appears as amp;amp; in the check that follows.
    EXPECT_THAT(pool, HasSubstr("<TITLE value=\"R&amp;D &lt;b&gt; &#233; &#960;\"/>"));
    EXPECT_THAT(pool, HasSubstr("<TEXT>R&amp;amp;D &amp;lt;b&amp;gt; &amp;#233; &amp;#960;</TEXT>"))
        << "the question's HTML, escaped once more as the element's text";
    EXPECT_THAT(pool, HasSubstr("<QUESTION id=\"q7\" class=\"QUESTION_ESSAY\" points=\"1\"/>"));
}

// The four added questions follow the fixture's seven and are found again by their text, so the
// test does not depend on their ids.
TEST_F(BlackboardPoolTest, ItemsCarryTheFeedbackOfTheirAnswersAndOtherwiseTheExplanation) {
    using enum QuestionType;
    quiz.addAll({
        {.type = MultipleChoice,
         .text = "Pick 3.",
         .answers = {"1", "*3", "5"},
         .feedback = {"No", "Yes & right", "No"}},
        {.type = MultipleChoice, .text = "Pick 4.", .answers = {"*4", "6"}, .feedback = {"Even", "Too big"}},
        {.type = TrueFalse, .text = "Two is odd.", .isTrue = false, .explanation = "It is even."},
        {.type = ShortAnswer, .text = "Name 3.", .answers = {"two", "*three"}, .feedback = {"", "Counted <well>"}},
    });
    const std::string pool = outputOf("unzip", {"-p", exportPool(), "Pool.dat"});
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(pool.c_str()), tinyxml2::XML_SUCCESS) << pool;
    std::map<std::string, std::pair<std::string, std::string>> feedback; // by question text: when right, when wrong
    for (auto* item = document.RootElement()->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const auto* body = item->FirstChildElement("BODY");
        const auto* gradable = item->FirstChildElement("GRADABLE");
        // Elements under the root that are not gradable questions, such as the title, lack one of
        // these two and are passed over.
        if (!body || !gradable) continue;
        const auto text = [](const tinyxml2::XMLElement* element) {
            // GetText() is null for an element without text, and the element itself may be absent;
            // both become an empty string here.
            return std::string{element && element->GetText() ? element->GetText() : ""};
        };
        feedback[text(body->FirstChildElement("TEXT"))] = {
            text(gradable->FirstChildElement("FEEDBACK_WHEN_CORRECT")),
            text(gradable->FirstChildElement("FEEDBACK_WHEN_INCORRECT"))};
    }
    using Pair = std::pair<std::string, std::string>;
    // The parser has undone the XML escaping, so the amp; that remains belongs to the feedback's
    // own HTML. Both wrong answers say "No", which is why that text can stand for a wrong reply in
    // general.
    EXPECT_EQ(feedback["Pick 3."], (Pair{"Yes &amp; right", "No"})) << "what every wrong answer says";
    EXPECT_EQ(feedback["Pick 4."], (Pair{"Even", "Too big"}));
    EXPECT_EQ(feedback["Two is odd."], (Pair{"It is even.", "It is even."})) << "the explanation, without feedback";
    // The pool names one accepted answer here, and its feedback is given in both cases; the empty
    // feedback of "two" plays no part.
    EXPECT_EQ(feedback["Name 3."], (Pair{"Counted &lt;well&gt;", "Counted &lt;well&gt;"}));
    EXPECT_EQ(feedback["Zero is positive."], (Pair{"", ""})) << "none where there is none";
}

TEST_F(BlackboardPoolTest, APreviewPutsEachLabelBeforeItsQuestion) {
    const std::string pool = outputOf("unzip", {"-p", exportPool(true), "Pool.dat"});
    EXPECT_THAT(
        pool, HasSubstr(MString::concat("<TEXT>", quiz.node(2)->getIDLabel(), "&lt;BR&gt;Zero is positive.").toUtf8()));
}

// Compares premises and matches by their texts, not by position or id, so the test holds for
// whatever order the shuffle produces.
TEST_F(BlackboardPoolTest, ShuffledMatchingColumnsStillPairEachPremiseWithItsMatch) {
    const std::string pool = outputOf("unzip", {"-p", exportPool(false, true), "Pool.dat"});
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(pool.c_str()), tinyxml2::XML_SUCCESS);
    const auto* match = document.RootElement()->FirstChildElement("QUESTION_MATCH");
    ASSERT_NE(match, nullptr);
    std::map<std::string, std::string> texts; // by the id of a premise or a choice
    for (const char* side : {"ANSWER", "CHOICE"})
        for (auto* element = match->FirstChildElement(side); element; element = element->NextSiblingElement(side))
            texts[element->Attribute("id")] = element->FirstChildElement("TEXT")->GetText();
    std::map<std::string, std::string> pairs;
    // Each CORRECTANSWER joins a premise's id to a choice's id; looking both up in the map turns
    // the link back into a pair such as "A cube" and "27".
    for (auto* key = match->FirstChildElement("GRADABLE")->FirstChildElement("CORRECTANSWER"); key;
         key = key->NextSiblingElement("CORRECTANSWER"))
        pairs[texts[key->Attribute("answer_id")]] = texts[key->Attribute("choice_id")];
    EXPECT_THAT(pairs, testing::UnorderedElementsAre(std::pair{"A square", "49"}, std::pair{"A cube", "27"},
                                                     std::pair{"A prime", "7"}));
}

TEST_F(BlackboardPoolTest, TheManifestListsEveryPoolAndEveryPicture) {
    // One picture goes into the first question and one into the last, so the manifest must cover
    // more than a single item.
    addPicture(*quiz.node(1)->getQuestion()->getText());
    addPicture(*quiz.node(7)->getQuestion()->getText());
    const std::string archive = exportPool();
    // The option -Z1 makes unzip print the bare entry names, one on each line; names that end in a
    // slash are folders.
    std::istringstream listing{outputOf("unzip", {"-Z1", archive})};
    std::vector<std::string> files;
    for (std::string name; std::getline(listing, name);)
        if (!name.empty() && name.back() != '/') files.push_back(name);
    const std::string manifest = outputOf("unzip", {"-p", archive, "imsmanifest.xml"});
    // Called for its check that the XML is well formed; the items are not needed.
    readPool(manifest);
    EXPECT_THAT(manifest, HasSubstr("file=\"Pool.dat\""));
    int pictures = 0;
    for (const std::string& file : files) {
        if (!file.ends_with(".jpg")) continue;
        ++pictures;
        // Compares the name without its leading folder. For a name without a slash, find() gives
        // npos, adding 1 wraps to 0, and the whole name is used.
        EXPECT_THAT(manifest, HasSubstr(file.substr(file.find('/') + 1))) << "listed";
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(std::ranges::count(files, "Pool.dat"), 1);
}

TEST_F(BlackboardPoolTest, APicturePlacedOverAQuestionThatThePoolCannotHoldIsReported) {
    MFormattedText& text = *quiz.node(2)->getQuestion()->getText();
    const auto graphic = quiz.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{24, 24}, gfx::kBlackPixel}, {72, 72});
    insertGraphicReference(text, *graphic, GraphicPlacement::Placed);
    // Makes sure that the picture really is in the text, since otherwise a missing alert could not
    // be told from a missing picture.
    ASSERT_EQ(EmbedRefList{text}.count(), 1);
    exportPool();
    EXPECT_THAT(log, HasSubstr("2\t\tAlert\tQuestion contains graphic that will not display properly")) << log;
}

// No typed answer can match a picture: the question is an essay, marked by hand, and the pool holds every picture
// that it shows.
TEST_F(BlackboardPoolTest, APictureInATypedAnswerMakesAnEssayThatHoldsItsPictures) {
    // One picture is in the question's text and one in the answer marked right, so both the
    // wording and the key have to survive the change to an essay.
    addPicture(*quiz.node(3)->getQuestion()->getText());
    addPicture(*quiz.node(3)->getQuestion()->getAnswer(2)->getText());
    const std::string archive = exportPool();
    const std::vector<Item> items = readPool(outputOf("unzip", {"-p", archive, "Pool.dat"}));
    ASSERT_EQ(items.size(), 5U);
    EXPECT_FALSE(items[2].placeholder);
    EXPECT_EQ(items[2].type, "QUESTION_ESSAY");
    EXPECT_THAT(log, HasSubstr("3\t\tError\tAnswer contains information that cannot be entered or evaluated"));
    EXPECT_THAT(log, HasSubstr("3\t\tWarning\tWritten as an essay, which is marked by hand"));
    const std::string pool = outputOf("unzip", {"-p", archive, "Pool.dat"});
    for (const std::string& file : filesInZip(archive)) {
        if (!file.ends_with(".jpg")) continue;
        EXPECT_THAT(pool, HasSubstr(file.substr(file.find('/') + 1))) << "shown";
    }
    // The loop above would also pass for an archive without pictures, so their number is checked
    // apart.
    EXPECT_EQ(
        std::ranges::count_if(filesInZip(archive), [](const std::string& file) { return file.ends_with(".jpg"); }), 2);
}

} // namespace
} // namespace quillet::test
