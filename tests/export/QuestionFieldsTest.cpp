/*
 * Resolves field paths on questions and compares the resulting texts, with the alerts that some of
 * them leave in an export's log. The resolver is handed only a node and a path, so the tests first
 * construct an export command, and what a field gives can depend on it: the same ISBN path has a
 * value under a testbank export and none under a test export. Tests that read the log also make
 * the question the command's current node before they resolve the field.
 */
#include "export/fields/QuestionFields.h"

#include "export/exam/CExamExportCommand.h"
#include "export/testbank/CTestbankExport.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"

#include <gtest/gtest.h>

#include <ctime>

namespace quillet::test {
namespace {

// Holds an empty test that each case fills with the questions it needs.
class QuestionFieldsTest : public ModelFixture {
protected:
    // For a node that exists; a case without a node calls the resolver directly.
    MString field(MNode& node, const char* path) { return resolveQuestionField(&node, path); }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(QuestionFieldsTest, KeysLabelsAndCreditSharesOfTheAnswers) {
    const auto choice = quiz.add({.text = "Odd?", .answers = {"*1", "2", "*3", "*5"}});
    const auto truth = quiz.add({.type = QuestionType::TrueFalse, .text = "Zero is positive.", .isTrue = false});
    const auto pair = quiz.add({.type = QuestionType::Matching, .text = "Square of 7", .answers = {"*49"}});
    // The category supplies the "learning" fields below. Its ampersand shows where escaping takes
    // place.
    choice->getQuestion()->setExportCategory("Odd & even");
    CExamExportCommand command{*quiz.exam, nullptr};
    struct Case {
        MNode* node;
        const char* path;
        const char* expected;
    };
    // Credit is split in whole points that add up to 100: three correct answers get 33, 33 and 34,
    // the last one taking the rest. Indexes count from one, so the second correct answer is answer
    // 3, and an index past the correct ones gives -1. The "learning" size is 10, the length of
    // "Odd & even" before escaping. With "[%d]" the points are a fraction of a hundred, so 100
    // reads 1.00.
    const Case cases[] = {
        {choice.get(), "3", "3"},
        {choice.get(), "x.3", "3"},
        {choice.get(), "item.question.body[TYPE_TEXT]", "Odd?"},
        {choice.get(), "question.correct", "A,C,D"},
        {choice.get(), "question.correct[CHAR]", "A,C,D"},
        {choice.get(), "question.answer[2].label", "B"},
        {choice.get(), "question.answer[1].points", "33"},
        {choice.get(), "question.answer[2].points", "0"},
        {choice.get(), "question.answer[4].points", "34"},
        {choice.get(), "question.answer[3].status", "correct"},
        {choice.get(), "question.answer.count", "4"},
        {choice.get(), "question.answer.correctcount", "3"},
        {choice.get(), "question.answer.correctindex[2]", "3"},
        {choice.get(), "question.answer[2].index[%c]", "b"},
        {choice.get(), "question.points[%d]", "0.01"},
        {choice.get(), "question.nothing", "Unknown tag: question.nothing"},
        {choice.get(), "question.axis[x].ticks[2].label", ""}, // a plot's tags, which give nothing here
        {choice.get(), "question.learning.body", "Odd &amp; even"},
        {choice.get(), "question.learning.size", "10"},
        {choice.get(), "question.learning", ""},
        {truth.get(), "question.learning.body", ""},
        {truth.get(), "question.correct", "false"},
        {truth.get(), "question.correct[CHAR]", "f"},
        {truth.get(), "question.answer[2].status", "correct"},
        {truth.get(), "question.answer.correctindex", "2"},
        {truth.get(), "question.answer.correctindex[2]", "-1"},
        {truth.get(), "question.answer[1].body[TYPE_TEXT]", "True"},
        {truth.get(), "question.answer[2].body[TYPE_TEXT]", "False"},
        {truth.get(), "question.answer[3].body[TYPE_TEXT]", ""},
        {pair.get(), "question.points", "100"}, // a matching item alone is worth the whole hundred
        {pair.get(), "question.points[%d]", "1.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(field(*c.node, c.path), c.expected) << c.path;
}

TEST_F(QuestionFieldsTest, TextsAreEscapedForXmlOnceWhenAsked) {
    const auto node = quiz.add({.text = u"R&D <b> \u00e9", .answers = {"*x"}});
    CExamExportCommand command{*quiz.exam, nullptr};
    EXPECT_EQ(field(*node, "question.body[TYPE_TEXT]"), u"R&D <b> \u00e9");
    // Each special character is replaced once; a second pass would turn "&amp;" into "&amp;amp;".
    EXPECT_EQ(field(*node, "question.body[TYPE_TEXT+TYPE_XML]"), "R&amp;D &lt;b&gt; &#233;");
    // The identifier has no value known in advance, so the test asks twice and requires the same
    // answer.
    EXPECT_EQ(field(*node, "question.id[UUID]"), field(*node, "question.id[UUID]"))
        << "the same object keeps its identifier in a run";

    // The instruction's break is escaped with the texts around it, so that no element stands inside escaped HTML.
    const auto instructed = quiz.add({.text = "6 + 5 =", .answers = {"*11"}, .instruction = "Work out"});
    // In plain text the instruction is joined to the question by a space; in HTML a break stands
    // there instead.
    EXPECT_EQ(field(*instructed, "question.body[+INST+TYPE_TEXT]"), "Work out 6 + 5 =");
    const MString escaped = field(*instructed, "question.body[+INST+TYPE_HTML+TYPE_XML]");
    EXPECT_TRUE(escaped.contains("&lt;br/&gt;")) << escaped;
    // A single raw angle bracket would mean that some part was added after the escaping.
    EXPECT_FALSE(escaped.contains("<")) << escaped;
}

TEST_F(QuestionFieldsTest, SymbolsLeftAsTheyAreInHtmlAreAnAlert) {
    const auto node = quiz.add({.text = u"Caf\u00e9 \u03c0", .answers = {"*x"}});
    struct Case {
        ExportCharMode mode;
        bool switchedOff;
        bool alert;
    };
    // An alert needs both conditions: symbols left as they are, and the alert not switched off.
    // With references the symbols are written as codes and nothing is reported.
    constexpr Case kCases[] = {{ExportCharMode::References, false, false},
                               {ExportCharMode::AsTheyAre, false, true},
                               {ExportCharMode::AsTheyAre, true, false}};
    for (const auto& [mode, switchedOff, alert] : kCases) {
        // A new command for each case starts with a log of its own, so an alert from the case
        // before cannot count.
        CExamExportCommand command{*quiz.exam, nullptr};
        command.getSettings().noSpecialCharAlert = switchedOff;
        const ExportScope scope;
        // The mode is set on the scope after the command exists and before the field is resolved,
        // which is when the symbols are looked at.
        scope->exportCharMode = mode;
        command.setCurrentNode(node);
        (void)field(*node, "question.body[TYPE_HTML]");
        // The field's text is discarded above; resolving it is what writes the alert.
        EXPECT_EQ(command.getLog().getText().contains("special characters or symbols"), alert)
            << static_cast<int>(mode) << switchedOff;
    }
}

TEST_F(QuestionFieldsTest, AnUnderlinedRunOfBlanksIsABlankToFillInInHtml) {
    const auto node = quiz.add({.text = "x", .answers = {"*nucleus"}});
    // Two underlined runs in one text: the one of blanks alone becomes six underscores, and the
    // one with letters stays underlined. A rule that replaced underlining in general would lose
    // the word "genes".
    setMarkup(*node->getQuestion()->getText(), R"(The \u   \u holds the \ugenes\u.)");
    CExamExportCommand command{*quiz.exam, nullptr};
    EXPECT_EQ(field(*node, "question.body[TYPE_HTML]"), "The ______ holds the <u>genes</u>.");
}

TEST_F(QuestionFieldsTest, DatesDescriptorsPreviewsPageReferencesAndRoots) {
    // The first and third questions share a topic, with another one between them, to show that a
    // topic keeps its number when it comes up again.
    const auto first = quiz.add({.text = "Which of these statements about living cells is true?",
                                 .answers = {"*a"},
                                 .topic = "Cells & tissues",
                                 .pageReference = "p. 12 <fig>"});
    const auto second = quiz.add({.text = "Second", .answers = {"*b"}, .topic = "Organs"});
    const auto third = quiz.add({.text = "Third", .answers = {"*c"}, .topic = "Cells & tissues"});
    // Stamped just before the clock is read below, so both give the same day unless midnight falls
    // between them.
    first->getQuestion()->stampCreationDate();
    CExamExportCommand command{*quiz.exam, nullptr};
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char month[8], day[8];
    // Months count from zero in the C library, hence the added one. The remainder keeps the number
    // within two digits, so it fits the buffer.
    std::snprintf(month, sizeof month, "%02d", (today.tm_mon + 1) % 100);
    std::snprintf(day, sizeof day, "%02d", today.tm_mday % 100);
    struct Case {
        MNode* node;
        const char* path;
        std::string expected;
    };
    // Topics are numbered by first appearance, giving 1, 2 and 1. The topic and the page reference
    // come escaped even as plain text, while their sizes count the raw characters: "p. 12 <fig>"
    // has 11. The preview is cut after 40 characters, in the middle of a word. The test has one
    // item list with 3 questions, and a second one gives an empty text. Without a node the points
    // are still 1.
    const Case cases[] = {
        {first.get(), "question.date_created.year", std::to_string(today.tm_year + 1900)},
        {first.get(), "question.date_created.month", month},
        {first.get(), "question.date_created.day", day},
        {first.get(), "question.topic.body[TYPE_TEXT]", "Cells &amp; tissues"},
        {first.get(), "question.topic.index", "1"},
        {second.get(), "question.topic.index", "2"},
        {third.get(), "question.topic.index", "1"},
        {first.get(), "question.topic.body.size", std::to_string(first->getQuestion()->getTopic().length())},
        {second.get(), "question.skill.body[TYPE_HTML]", ""},
        {first.get(), "question.preview[TYPE_TEXT]", "Which of these statements about living c"},
        {first.get(), "question.page_ref.body", "p. 12 &lt;fig&gt;"},
        {first.get(), "question.page_ref.size", "11"},
        {first.get(), "itemlist[1].count", "3"},
        {first.get(), "itemlist[2].count", ""},
        {nullptr, "question.points", "1"},
        {first.get(), "question.type", "multiplechoice"},
    };
    // Calls the resolver itself because one case has a null node, which the fixture's helper could
    // not take by reference.
    for (const Case& c : cases) EXPECT_EQ(resolveQuestionField(c.node, c.path).toUtf8(), c.expected) << c.path;
}

TEST_F(QuestionFieldsTest, ATestbankGivesItsAuthorEditionAndIsbnEscaped) {
    TestBank bank{pathOf("Biology.BOK"), "BIO"};
    const auto question = bank.chapter("Cells").section("Parts").add({.text = "Nucleus", .answers = {"*a"}});
    CTestbankExport command{*bank.book, nullptr, NodeList{question}};
    // Set after the command is constructed, and the author changes again in the loop: the fields
    // read the book when they are resolved, not when the export begins.
    bank.book->setEdition("2nd & revised");
    bank.book->setISBN("0-13-110362-8");
    struct Case {
        const char* author;
        const char* last;
        const char* first;
    };
    // The last word of the author's name is the last name. A name of one word counts as the last
    // name and leaves the first name empty.
    for (const Case& c : {Case{"Ada Lovelace", "Lovelace", "Ada"}, Case{"Euclid", "Euclid", ""}}) {
        bank.book->setAuthor(c.author);
        EXPECT_EQ(field(*question, "bkauthlast"), c.last) << c.author;
        EXPECT_EQ(field(*question, "bkauthfirst"), c.first) << c.author;
    }
    EXPECT_EQ(field(*question, "bkedition"), "2nd &amp; revised");
    EXPECT_EQ(field(*question, "bkisbn"), "0-13-110362-8");
    // From here a test export is the latest command, although the book and its own command still
    // exist. The ISBN must not carry over from them.
    const CExamExportCommand testExport{*quiz.exam, nullptr};
    EXPECT_EQ(field(*quiz.add({.text = "x", .answers = {"*y"}}), "bkisbn"), "") << "a test export has none";
}

TEST_F(QuestionFieldsTest, APictureIsAnAlertInEveryFormButPlainText) {
    const auto node = quiz.add({.text = "Name the shape.", .answers = {"*square"}});
    addInlinePicture(*quiz.exam, *node->getQuestion()->getText());
    struct Case {
        ExportFormat format;
        const char* path;
        bool alert;
    };
    // HTML, escaped HTML, MML and RTF each raise the alert. The last case keeps the format of the
    // first and asks for plain text, which shows that the requested form decides and not the
    // export format alone.
    const Case cases[] = {
        {ExportFormat::Html, "question.body[TYPE_HTML]", true},
        {ExportFormat::WebCTVista, "question.body[TYPE_HTML+TYPE_XML]", true},
        {ExportFormat::Vrs, "question.body[TYPE_MML+VAR_MODE_DEFINITION]", true},
        {ExportFormat::Blackboard, "question.body[TYPE_RTF]", true},
        {ExportFormat::Html, "question.body[TYPE_TEXT]", false},
    };
    for (const Case& c : cases) {
        // Command and scope are new for each case, so the log read below holds only what this one
        // field reported.
        CExamExportCommand command{*quiz.exam, nullptr};
        const ExportScope scope;
        command.getSettings().format = c.format;
        command.setCurrentNode(node);
        (void)field(*node, c.path);
        EXPECT_EQ(command.getLog().getText().contains("graphic that will not display"), c.alert) << c.path;
    }
}

} // namespace
} // namespace quillet::test
