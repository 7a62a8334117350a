/*
 * Exports a small test as a Vista package and judges the package from outside: by importing it
 * into an empty test, by parsing its XML for what earns points, and by comparing the export's
 * report. The fixture fills the test with eight questions; a test may alter or add some, then
 * calls exportPackage, which writes the archive and keeps the report in a shared field. Question
 * numbers in the report follow the order in which the questions were added, so that order is part
 * of what the tests expect.
 */
#include "export/learning/QtiPackageWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "import/packages/WebCTPackage.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>

#include <QXmlStreamReader>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

using testing::HasSubstr;

// Holds an ampersand and angle brackets, which XML must escape, and two letters outside ASCII. It
// serves both as the text of question 1 and as the pool title, so both places are exercised.
constexpr const char16_t* kTypedText = u"R&D <b> \u00e9 \u03c0";
/// The report's line for the second matching question, which gets no item of its own: the first one's item holds its
/// pair.
constexpr const char* kPairLeftOut =
    "8\t\tWarning\tLeft out as an item of its own: the one matching item of question 7 holds this pair.\r";

/// What a teacher sees of a question: its type, text and each answer with its key and feedback, answers sorted
/// where the target may shuffle them.
std::string describe(MNode& node) {
    const auto question = node.getQuestion();
    std::ostringstream out;
    std::string text = question->getText()->getPlainText().trimmed().toUtf8();
    // A picture comes back named after its file.
    if (const auto start = text.find("[graphic: "); start != std::string::npos)
        text.replace(start, text.find(']', start) + 1 - start, "[graphic]");
    // The type goes first, as its number, so a question that comes back as another type differs
    // even when its texts agree.
    out << static_cast<int>(question->getType()) << " | " << text;
    if (question->getType() == QuestionType::TrueFalse) out << " | " << (question->getTrueFalseAnswer() ? "T" : "F");
    std::vector<std::string> answers;
    for (const auto& answer : question->getAnswers()) {
        // The texts of a true/false question's answers are dropped, as the T or F above already
        // tells the key. An answer that is neither correct nor has feedback is then empty and is
        // left out below.
        std::string text = answer->getText()->getPlainText().trimmed().toUtf8();
        if (question->getType() == QuestionType::TrueFalse) text.clear();
        if (answer->isCorrect()) text = "*" + text;
        if (const auto feedback = answer->getFeedback(); feedback && !feedback->getPlainText().isEmpty())
            text += " (" + feedback->getPlainText().trimmed().toUtf8() + ")";
        if (!text.empty()) answers.push_back(text);
    }
    // Question 1 becomes "*7 & 8 (Prime <yes>)", "4 (Even)", "9": the star of a correct answer
    // sorts before digits. Feedback is joined to its answer before sorting, so a swapped feedback
    // still shows.
    std::ranges::sort(answers);
    for (const std::string& answer : answers) out << " | " << answer;
    if (question->getType() == QuestionType::Matching) {
        // A question stores just the name of its instruction; the text is looked up in the
        // resource manager. Comparing the text, not the name, lets an import name the instruction
        // differently.
        const auto instruction = question->getResourceManager()->getInstruction(question->getInstructionName());
        if (instruction && instruction->getText())
            out << " | inst: " << instruction->getText()->getPlainText().trimmed().toUtf8();
    }
    return out.str();
}

/// The answers of every question in their stored order.
std::vector<std::string> answerOrder(MNode& root) {
    // Complements describe, whose sorting would hide an export that shuffled the answers of the
    // test it reads.
    std::vector<std::string> order;
    for (const auto& node : root.getChildren())
        for (const auto& answer : node->getQuestion()->getAnswers())
            order.push_back(answer->getText()->getPlainText().toUtf8());
    return order;
}

// Takes the direct children alone and expects each to hold a question, which suits the flat tests
// used here.
std::vector<std::string> describeAll(MNode& root) {
    std::vector<std::string> all;
    for (const auto& node : root.getChildren()) all.push_back(describe(*node));
    return all;
}

void expectWellFormed(const std::string& xml, const std::string& name) {
    // The reader also counts as at its end once it meets an error, so the loop stops on broken XML
    // and the check after it tells the two endings apart.
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << name << ": " << reader.errorString().toStdString() << "\n" << xml;
}

/// Every element named `name` at or below `element`, in document order.
void collect(const tinyxml2::XMLElement* element, std::string_view name,
             std::vector<const tinyxml2::XMLElement*>& found) {
    // The element itself is tested before its children, which lets a caller pass an element that
    // may be the match.
    if (name == element->Name()) found.push_back(element);
    for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        collect(child, name, found);
}

// The pointers belong to the parsed document and are valid only while it lives, so callers copy
// the texts they want to keep.
std::vector<const tinyxml2::XMLElement*> all(const tinyxml2::XMLElement* element, std::string_view name) {
    std::vector<const tinyxml2::XMLElement*> found;
    collect(element, name, found);
    return found;
}

// Accepts null, and gives an empty text for an element that does not begin with text.
std::string textOf(const tinyxml2::XMLElement* element) {
    return element && element->GetText() ? element->GetText() : "";
}

/// What a learning system scores in one item file: the texts that earn points, each taken only from a condition on
/// a response that the item asks for, and whether answering all of them earns the item's whole score.
struct Scoring {
    // A set, because the order of the conditions does not matter and a text named by two
    // conditions counts once.
    std::set<std::string> scored;
    bool wholeScore = false;
};

/// By the item's question text, or its instruction for a matching item.
std::pair<std::string, Scoring> scoringOf(const std::string& xml) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const tinyxml2::XMLElement* item = document.RootElement()->FirstChildElement("item");
    // A file without an item gives an empty question text and an empty scoring.
    if (!item) return {};
    // Identifiers of what the item asks for. A matching text is gathered here as a response and
    // again below as a label, since it can stand on either side of a condition.
    std::set<std::string> responses;
    for (const char* kind : {"response_lid", "response_str", "webct:matching_text_ext"})
        for (const auto* response : all(item, kind)) responses.insert(response->Attribute("ident"));
    // Conditions name a choice by its identifier. This table leads from there to the text a
    // student sees, so that the tests can state their keys in words.
    std::map<std::string, std::string> labels;
    for (const char* kind : {"response_label", "webct:matching_text_ext"})
        for (const auto* label : all(item, kind))
            labels[label->Attribute("ident")] = textOf(all(label, "mattext").front());
    Scoring scoring;
    double earned = 0;
    for (const auto* condition : all(item, "respcondition")) {
        const auto scores = all(condition, "setvar");
        // A condition that sets no score, or a score of zero, earns nothing; its texts must not
        // count as part of the key.
        if (scores.empty() || std::stod(textOf(scores.front())) == 0) continue;
        earned += std::stod(textOf(scores.front()));
        for (const auto* equal : all(condition, "varequal")) {
            EXPECT_TRUE(responses.contains(equal->Attribute("respident")))
                << "a condition on a response that the item does not ask for\n"
                << xml;
            // For a choice the value is an identifier and is replaced by its label. For a typed
            // answer no label matches, and the value is already the text, such as "2".
            const std::string value = textOf(equal);
            scoring.scored.insert(labels.contains(value) ? labels[value] : value);
        }
    }
    // The comparison is exact, so the shares must add up without a remainder: 33 + 33 + 34 meets a
    // maximum of 100, three times 33.33 does not.
    scoring.wholeScore = earned == all(item, "decvar").front()->DoubleAttribute("maxvalue");
    // The first text in document order identifies the item. Both parts are strings of their own,
    // as the document ends with this function.
    return {textOf(all(item, "mattext").front()), scoring};
}

// Keeps the source test, and the report of the latest export, for the tests below.
class QtiPackageTest : public ModelFixture {
protected:
    QtiPackageTest() {
        registerQtiPackageWriter();
        using enum QuestionType;
        // These become questions 1 to 8, and tests address them by number: 5 is the essay, 6 the
        // short answer, 7 and 8 the matching pair. The last two share one instruction, which makes
        // them a single matching item. Feedback lines up with the answers by position, with an
        // empty text where an answer has none.
        quiz.addAll({
            {.type = MultipleChoice,
             .text = kTypedText,
             .answers = {"4", "*7 & 8", "9"},
             .feedback = {"Even", "Prime <yes>", ""}},
            {.type = MultipleChoice, .text = "Which are odd?", .answers = {"*1", "2", "*3", "*5"}},
            {.type = TrueFalse, .text = "Every square is a rectangle.", .feedback = {"By definition"}, .isTrue = true},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false},
            {.type = Essay, .text = "Explain why 1 is not prime.", .answers = {"*It has one divisor."}},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}, .feedback = {"Only 2"}},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match each number"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match each number"},
        });
    }

    /// Exports the test as a Vista package and answers the package's path.
    std::string exportPackage(const char* name = "Unit.zip", ExportCharMode charMode = ExportCharMode::References) {
        // The command, the writer and the layout host are made anew for each call, so a test can
        // change the questions and export again without anything left from the first run.
        CExamExportCommand command{*quiz.exam, nullptr};
        ExportSettings& settings = command.getSettings();
        settings.textKind = ExportTextKind::Html;
        settings.format = ExportFormat::WebCTVista;
        settings.exportUnit = ExportUnit::Question;
        settings.variant = 3;
        settings.charMode = charMode;
        settings.baseName = "unit";
        settings.poolTitle = kTypedText;
        QtiPackageWriter writer;
        LayoutHost host{*quiz.exam};
        const ExportScope scope;
        // The character mode is held both in the settings and in the export scope; it is copied so
        // that the two agree while the package is written.
        scope->exportCharMode = settings.charMode;
        EXPECT_TRUE(writeExamPackage(command, writer, host, pathOf(name), noProgress()));
        // Copied now because the command, and its log with it, ends with this method. A second
        // export replaces the text of the first.
        log = command.getLog().getText().toUtf8();
        return folder / name;
    }

    void addPicture(MFormattedText& text) { addInlinePicture(*quiz.exam, text); }

    TestExam quiz{pathOf("Quiz.tst")};
    // Each issue is one line ended by a carriage return, with the question's number first and
    // then, after tabs, its kind and message.
    std::string log;
};

TEST_F(QtiPackageTest, OurImportReadsBackTheTextsKeysFeedbackAndPairs) {
    addPicture(*quiz.node(5)->getQuestion()->getText());
    // Taken after the picture is added, so that the description to compare with includes it.
    const std::vector<std::string> before = describeAll(*quiz.exam->getTopNode());
    const std::vector<std::string> order = answerOrder(*quiz.exam->getTopNode());
    const std::string archive = exportPackage();
    EXPECT_EQ(describeAll(*quiz.exam->getTopNode()), before) << "the export changes nothing";
    EXPECT_EQ(answerOrder(*quiz.exam->getTopNode()), order);

    // A separate, empty test receives the import, so whatever it holds afterwards came from the
    // package.
    TestExam back{pathOf("Back.tst")};
    WebCTPackage package{MString::fromUtf8(archive)};
    ASSERT_EQ(package.problem(), "");
    const PackageImport imported = package.importInto(*back.exam);
    EXPECT_TRUE(imported.imported) << imported.message.toUtf8();
    // Equality covers the count too: the package holds one matching item for questions 7 and 8,
    // yet eight questions must come back.
    const std::vector<std::string> read = describeAll(*back.exam->getTopNode());
    EXPECT_EQ(read, before) << "the one matching item gives back both matching questions";
    EXPECT_EQ(collectGraphicEmbeds(*back.node(5)->getQuestion()->getText()).size(), 1U);
    // The whole report is compared, so one more issue of any kind fails the test.
    EXPECT_EQ(log, std::string{"5\t\tAlert\tQuestion contains graphic that will not display properly in target "
                               "delivery mode.\r"} +
                       kPairLeftOut)
        << "the picture is the one issue besides the pair left out";
}

TEST_F(QtiPackageTest, TheValuesOfAnAlgorithmicQuestionAreNoGraphicButAFractionIs) {
    // The question gets its variable before the text that shows its value is set.
    makeAlgorithmic(*quiz.node(6), R"(\v1(2,9))");
    setMarkup(*quiz.node(6)->getQuestion()->getText(), R"(Name the even prime after \v\o1\v.)");
    exportPackage();
    EXPECT_EQ(log, kPairLeftOut) << "the values go out as text";

    // This text shows the same value next to a fraction, and now question 6 is reported. The alert
    // therefore comes from the fraction.
    setMarkup(*quiz.node(6)->getQuestion()->getText(), R"(Name \f\o3\x4\x\f of \v\o1\v.)");
    exportPackage("Again.zip");
    EXPECT_EQ(log, std::string{"6\t\tAlert\tQuestion contains graphic that will not display properly in target "
                               "delivery mode.\r"} +
                       kPairLeftOut);
}

TEST_F(QtiPackageTest, EveryFileIsWellFormedAndTheManifestsListWhatThePackageHolds) {
    // One picture in a question's text and one in an answer, so that both places must contribute a
    // file to the package.
    addPicture(*quiz.node(1)->getQuestion()->getText());
    addPicture(*quiz.node(1)->getQuestion()->getAnswer(2)->getText());
    const std::string archive = exportPackage();
    // The listing gives one name per line. Folders, which end in a slash, are passed over because
    // no manifest refers to them as files.
    std::istringstream listing{outputOf("unzip", {"-Z1", archive})};
    std::vector<std::string> names;
    for (std::string name; std::getline(listing, name);)
        if (!name.empty() && name.back() != '/') names.push_back(name);
    const std::string manifest = outputOf("unzip", {"-p", archive, "imsmanifest.xml"});
    EXPECT_THAT(manifest, HasSubstr("<schema>webct.cis</schema>"));
    for (const std::string& name : names) {
        if (!name.ends_with(".xml") && !name.ends_with(".xsd")) continue;
        expectWellFormed(outputOf("unzip", {"-p", archive, name}), name);
    }
    // The main manifest is joined with the XML files beside the items. Names ending in "_r.xml"
    // are the items themselves and are left out, so a mention inside an item does not count as
    // being listed.
    std::string listed = manifest;
    for (const std::string& name : names)
        if (name.starts_with("x-webct-vista-v0/") && name.ends_with(".xml") && !name.ends_with("_r.xml"))
            listed += outputOf("unzip", {"-p", archive, name});
    // Counting the files shows that the two pictures did not end up as one, and that none was
    // written twice.
    EXPECT_EQ(std::ranges::count_if(names, [](const std::string& name) { return name.ends_with(".jpg"); }), 2);
    for (const std::string& name : names) {
        // The schemas and the main manifest itself are the two exceptions; any other file must be
        // named in a reference.
        if (name.ends_with(".xsd") || name == "imsmanifest.xml") continue;
        EXPECT_THAT(listed, HasSubstr("href=\"" + name + "\"")) << "unlisted";
    }
}

TEST_F(QtiPackageTest, EachItemScoresItsOwnResponseOnTheCorrectAnswersAndThoseEarnItsWholeScore) {
    // Question 9 puts its wrong answer first, so a writer that simply took the first answer would
    // score "two".
    quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the odd prime below 5.", .answers = {"two", "*3"}});
    quiz.add({.type = QuestionType::Matching, .text = "A prime", .answers = {"*7", "8"}, .instruction = "Match it"});
    const std::string archive = exportPackage();
    // Keyed by question text, which is why the added questions have texts of their own: an insert
    // under an existing key would be ignored.
    std::map<std::string, Scoring> items;
    std::istringstream listing{outputOf("unzip", {"-Z1", archive})};
    for (std::string name; std::getline(listing, name);)
        if (name.ends_with("_r.xml")) items.insert(scoringOf(outputOf("unzip", {"-p", archive, name})));
    using Key = std::set<std::string>;
    // The first matching entry expects the answers of questions 7 and 8 together, as they share
    // one item. Its key is the instruction, in bold as the export writes it.
    const std::pair<std::string, Key> keys[] = {
        {"Which are odd?", {"1", "3", "5"}},
        {"Every square is a rectangle.", {"True"}},
        {"Zero is positive.", {"False"}},
        {"Name the even prime.", {"2"}},
        {"Name the odd prime below 5.", {"3"}}, // the correct answer, not the first
        {"<b>Match each number</b>", {"49", "27"}},
        {"<b>Match it</b>", {"7"}}, // a matching question alone lists its choices too
    };
    for (const auto& [question, key] : keys) {
        // Looking up a missing question yields an empty scoring, so a lost item fails here with
        // its name instead of ending the run.
        EXPECT_EQ(items[question].scored, key) << question;
        EXPECT_TRUE(items[question].wholeScore) << question;
    }
    // Question 1 is found by its key rather than by its text. The label is HTML, so an escaped
    // ampersand remains after the XML parser has undone its own layer of escaping.
    EXPECT_EQ(std::ranges::count_if(items, [](const auto& item) { return item.second.scored == Key{"7 &amp; 8"}; }), 1)
        << "the typed question keeps its key";
}

TEST_F(QtiPackageTest, APictureInAShortAnswerIsOneErrorWithItsPlaceAndARaisedDigitIsTypedAsAPower) {
    // Becomes question 9, the number the error line must start with. The answer holds some text as
    // well as a picture, so it is not merely empty.
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the ratio.", .answers = {"*pi "}});
    addPicture(*node->getQuestion()->getAnswer(1)->getText());
    // Typed without its raised 2, the key would read 22 x 3.
    const auto square = quiz.add({.type = QuestionType::ShortAnswer, .text = "Factor 12.", .answers = {"*12"}});
    // The raised digit must come out as "2^2", since a typed answer has no formatting to carry it.
    setMarkup(*square->getQuestion()->getAnswer(1)->getText(), uR"(2\r2\l x 3)");
    const std::string archive = exportPackage("Pictures.zip");
    std::vector<std::string> errors;
    std::istringstream lines{log};
    for (std::string line; std::getline(lines, line, '\r');)
        if (line.find("\tError\t") != std::string::npos) errors.push_back(line);
    // Exactly one error: the picture's answer is reported once, and the power in question 10 is
    // not reported at all.
    ASSERT_EQ(errors.size(), 1U) << log;
    EXPECT_THAT(errors[0], HasSubstr("9\t\tError\tAnswer contains information that cannot be entered or evaluated"));
    EXPECT_THAT(errors[0], HasSubstr("picture")) << "why";
    // The pattern joins the XML files of the archive into one text, so the test need not know
    // which file holds the item.
    EXPECT_THAT(outputOf("unzip", {"-p", archive, "*.xml"}), HasSubstr(">2^2 x 3</varequal>"));

    TestExam back{pathOf("Back.tst")};
    EXPECT_TRUE(WebCTPackage{MString::fromUtf8(archive)}.importInto(*back.exam).imported);
    // Eight questions from the fixture and two added here: the one with the error is still in the
    // package, and the matching item still gives two.
    EXPECT_EQ(back.exam->getTopNode()->getChildCount(), 10);
}

} // namespace
} // namespace quillet::test
