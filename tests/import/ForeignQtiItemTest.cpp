// QTI items as other learning systems write them: no WebCT type in their metadata, so each is read by the responses
// it asks for, its credit and its pictures.

#include "import/packages/QtiItemReader.h"
#include "import/packages/WebCTPackage.h"
#include "model/question/MAnswer.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "support/Builders.h"
#include "support/ImportedQuestions.h"
#include "support/ModelFixture.h"
#include "support/WebCTPackages.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// An item with no metadata of WebCT's: its presentation, then its processing.
std::string item(const std::string& presentation, const std::string& processing, const std::string& title = "Q") {
    // The only metadata field gives the points, so nothing here names a question type. The title
    // goes into an attribute as it stands, so it must hold no quotes, ampersands or angle
    // brackets.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><questestinterop><item ident=\"i1\" title=\"" + title +
           "\"><itemmetadata><qtimetadata><qtimetadatafield><fieldlabel>points_possible</fieldlabel>"
           "<fieldentry>1</fieldentry></qtimetadatafield></qtimetadata></itemmetadata><presentation>" +
           presentation + "</presentation>" + processing + "</item></questestinterop>";
}

/// A choice response whose choices have the identifiers A, B, C ...
std::string choices(const std::string& cardinality, const std::vector<std::string>& texts) {
    std::string labels;
    // Identifiers follow the order of the texts, so a condition on "B" means the second text.
    char identifier = 'A';
    for (const std::string& text : texts)
        labels +=
            "<response_label ident=\"" + std::string(1, identifier++) + "\">" + qtiMaterial(text) + "</response_label>";
    // The identifier is the one that `is` asks about, here and in `typed`, so the same conditions
    // serve both kinds of response.
    return "<response_lid ident=\"response1\" rcardinality=\"" + cardinality + "\"><render_choice>" + labels +
           "</render_choice></response_lid>";
}

// The default is a blank with one label. Callers replace the rendering to ask for something else,
// such as a box of eight rows without a label.
std::string typed(const std::string& rendering = "<render_fib><response_label ident=\"answer1\"/></render_fib>") {
    return "<response_str ident=\"response1\" rcardinality=\"Single\">" + rendering + "</response_str>";
}

// The maximum is what a score is measured against: with the default of 100, a condition that sets
// 50 gives half the credit. Empty conditions leave an item that declares a score and never sets
// it.
std::string scoring(const std::string& conditions, const std::string& maximum = "100") {
    return "<resprocessing><outcomes><decvar maxvalue=\"" + maximum +
           "\" minvalue=\"0\" varname=\"SCORE\" vartype=\"Decimal\"/></outcomes>" + conditions + "</resprocessing>";
}

// The first argument is markup, not a value: several `is` results may be joined in it, nested in
// and/not elements, or replaced by the catch-all other element.
std::string when(const std::string& conditionvar, const std::string& score = "100") {
    return "<respcondition continue=\"No\"><conditionvar>" + conditionvar +
           "</conditionvar><setvar action=\"Set\" varname=\"SCORE\">" + score + "</setvar></respcondition>";
}

/// A condition that shows the feedback of that identifier, and sets the score when `score` is not empty.
std::string showing(const std::string& conditionvar, const std::string& feedback, const std::string& score = {}) {
    // Without a score the condition leaves the setvar out altogether, so it shows feedback and
    // says nothing about credit.
    const std::string set = score.empty() ? "" : "<setvar action=\"Set\">" + score + "</setvar>";
    return "<respcondition continue=\"Yes\"><conditionvar>" + conditionvar + "</conditionvar>" + set +
           "<displayfeedback feedbacktype=\"Response\" linkrefid=\"" + feedback + "\"/></respcondition>";
}

// The identifier has to equal the one given to `showing`, which is the link between a condition
// and this text.
std::string feedback(const std::string& identifier, const std::string& text) {
    return "<itemfeedback ident=\"" + identifier + "\"><flow_mat>" + qtiMaterial(text) + "</flow_mat></itemfeedback>";
}

std::string is(const std::string& value) {
    return "<varequal respident=\"response1\">" + value + "</varequal>";
}

/// A multiple-choice item nested in flows, its texts HTML in an extension of the material, its key full credit by name.
std::string blockItem(const std::string& conditions, const std::string& maximum) {
    // The HTML is escaped because it travels as the character data of one element; unescaped, its
    // tags would become elements of the item itself.
    const auto formatted = [](const std::string& html) {
        return "<material><mat_extension><mat_formattedtext type=\"HTML\">" + escapedXml(html) +
               "</mat_formattedtext></mat_extension></material>";
    };
    std::string labels;
    for (const auto& [identifier, text] : {std::pair{"c1", "Oslo"}, {"c2", "<i>Bergen</i>"}, {"c3", "Tromsø"}})
        labels += std::string{"<flow_label class=\"Block\"><response_label ident=\""} + identifier +
                  "\"><flow_mat class=\"FORMATTED_TEXT_BLOCK\">" + formatted(text) +
                  "</flow_mat></response_label></flow_label>";
    // The maximum is pasted inside the decvar tag, so it must be empty or a whole attribute with
    // its leading space, as in " maxvalue=\"10\"". The response is called "response" here, not
    // "response1", so conditions made by `is` do not refer to it. The closing catch-all condition
    // sets the score to 0.
    return item("<flow class=\"Block\"><flow class=\"QUESTION_BLOCK\"><flow class=\"FORMATTED_TEXT_BLOCK\">" +
                    formatted("<p>The capital of <b>Norway</b>?</p>") +
                    "</flow></flow><flow class=\"RESPONSE_BLOCK\"><response_lid ident=\"response\" "
                    "rcardinality=\"Single\"><render_choice shuffle=\"No\">" +
                    labels + "</render_choice></response_lid></flow></flow>",
                "<resprocessing scoremodel=\"SumOfScores\"><outcomes><decvar varname=\"SCORE\" vartype=\"Decimal\" "
                "defaultval=\"0\" minvalue=\"0\"" +
                    maximum + "/></outcomes>" + conditions +
                    "<respcondition title=\"incorrect\"><conditionvar><other/></conditionvar>"
                    "<setvar variablename=\"SCORE\" action=\"Set\">0</setvar></respcondition></resprocessing>");
}

// Fits only `blockItem`, whose response identifier it names. The score is the name of the maximum
// instead of a number, so it stays meaningful when no maximum is declared.
std::string fullCredit(const std::string& identifier) {
    return "<respcondition title=\"correct\"><conditionvar><varequal respident=\"response\" case=\"No\">" + identifier +
           "</varequal></conditionvar><setvar variablename=\"SCORE\" action=\"Set\">SCORE.max</setvar></respcondition>";
}

std::vector<std::string> notesOf(const QtiItem& read) {
    std::vector<std::string> notes;
    for (const MString& note : read.notes) notes.push_back(note.toUtf8());
    return notes;
}

class ForeignQtiItemTest : public ModelFixture {
protected:
    // A failed read is recorded but does not end the test, and an item without questions or notes
    // comes back. Callers therefore check the number of questions before they index into them.
    QtiItem read(const std::string& xml) {
        auto read = QtiItemReader{*exam.exam}.read(asBytes(xml));
        EXPECT_TRUE(read) << xml;
        return read ? std::move(*read) : QtiItem{};
    }

    /// The one question that the item gives.
    MRefPtr<MQuestion> question(const std::string& xml) {
        // The new variable is already in scope in its own initializer and hides the method, so the
        // call needs this->.
        const QtiItem read = this->read(xml);
        EXPECT_EQ(read.questions.size(), 1u) << xml;
        // Notes count as a failure here. A test that expects one has to call `read` instead.
        EXPECT_THAT(notesOf(read), IsEmpty()) << xml;
        // Null after a failed check, which is why the tests assert the pointer before using it.
        return read.questions.empty() ? nullptr : read.questions.front();
    }

    TestExam exam{pathOf("Imported.tst")};
};

// The type has to follow from the item's content: a list of choices gives multiple choice, the
// same list with only True and False gives true/false, a blank with accepted values gives a short
// answer, and a typed response without any gives an essay.
TEST_F(ForeignQtiItemTest, AnItemWithoutWebCTsTypeIsReadByTheResponseItAsksFor) {
    using enum QuestionType;
    // The key comes from the condition that sets 100 for "B", the second choice. The catch-all
    // condition sets 0 and must not mark anything.
    const auto single = question(item(qtiMaterial("<p>Which is prime?</p>") + choices("Single", {"4", "<b>7</b>", "9"}),
                                      scoring(when(is("B")) + when("<other/>", "0"))));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->getType(), MultipleChoice);
    EXPECT_EQ(plainTextOf(single->getText()), "Which is prime?");
    EXPECT_THAT(answerTexts(*single), ElementsAre("4", "7", "9"));
    EXPECT_THAT(keyOf(*single), ElementsAre(false, true, false));

    // The condition names all four choices, but B and D stand inside a not element. Reading every
    // varequal as a right answer would mark all four.
    const auto several = question(item(qtiMaterial("Which are odd?") + choices("Multiple", {"1", "2", "3", "4"}),
                                       scoring(when("<and>" + is("A") + "<not>" + is("B") + "</not>" + is("C") +
                                                    "<not>" + is("D") + "</not></and>"))));
    ASSERT_TRUE(several);
    EXPECT_EQ(several->getType(), MultipleChoice);
    EXPECT_THAT(keyOf(*several), ElementsAre(true, false, true, false));

    const auto trueFalse =
        question(item(qtiMaterial("Ice floats.") + choices("Single", {"True", "False"}), scoring(when(is("A")))));
    ASSERT_TRUE(trueFalse);
    EXPECT_EQ(trueFalse->getType(), TrueFalse);
    EXPECT_TRUE(trueFalse->getTrueFalseAnswer());

    // Both spellings sit in one condition with full credit, so they make one answer: the first
    // value is its text and the second another accepted form of it.
    const auto blank = question(item(qtiMaterial("The capital of France is ____.") + typed(),
                                     scoring(when(is("Paris") + is("paris")) + when("<other/>", "0"))));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->getType(), ShortAnswer);
    ASSERT_EQ(blank->getAnswers().count(), 1);
    const MAnswer& key = *blank->getAnswers()[0];
    EXPECT_TRUE(key.isCorrect());
    EXPECT_EQ(plainTextOf(key.getText()), "Paris");
    ASSERT_EQ(key.getEvaluatedTextCount(), 1);
    // Evaluated texts are counted from 1, while the answers above are indexed from 0.
    EXPECT_EQ(plainTextOf(key.getEvaluatedText(1)), "paris");

    // No condition names an accepted value and none sets a score, so there is nothing to build a
    // key from.
    const auto essay = question(
        item(qtiMaterial("Explain the tides.") + typed("<render_fib rows=\"8\"/>"),
             "<resprocessing><outcomes><decvar/></outcomes><respcondition><conditionvar><other/></conditionvar>"
             "</respcondition></resprocessing>"));
    ASSERT_TRUE(essay);
    EXPECT_EQ(essay->getType(), Essay);
    EXPECT_EQ(plainTextOf(essay->getText()), "Explain the tides.");

    // With no maximum declared, SCORE.max has no number behind it; the third choice must be marked
    // all the same.
    const auto block = question(blockItem(fullCredit("c3"), ""));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getType(), MultipleChoice);
    EXPECT_EQ(plainTextOf(block->getText()), "The capital of Norway?");
    // The plain text above drops formatting, so the bold word is looked for in the HTML form.
    EXPECT_THAT(block->getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<b>Norway</b>"));
    EXPECT_THAT(answerTexts(*block), ElementsAre("Oslo", "Bergen", u"Tromsø"));
    EXPECT_THAT(keyOf(*block), ElementsAre(false, false, true)) << "SCORE.max is full credit";
}

// These cases go through `read`, since `question` would report the missing question and the note
// as failures. Only the first note is compared, and it must match word for word.
TEST_F(ForeignQtiItemTest, AnItemThatAsksForWhatNoQuestionHoldsOrShowsNothingGivesNoQuestionAndSaysWhy) {
    // Each case has one reason to be refused: a hotspot response, an ordered list, two typed
    // responses, no response at all, or no text to show. The last is built by a different helper
    // with a named type, so an item is refused for lack of text whether or not it carries one.
    const std::pair<std::string, const char*> cases[] = {
        {item(qtiMaterial("Click the capital.") +
                  "<response_xy ident=\"r\" rcardinality=\"Single\"><render_hotspot><material><matimage "
                  "uri=\"map.png\"/></material></render_hotspot></response_xy>",
              scoring("")),
         "it asks for a response of a kind that cannot be imported (response_xy render_hotspot)."},
        {item(qtiMaterial("Put them in order.") + choices("Ordered", {"1", "2"}), scoring(when(is("A")))),
         "it asks for its choices in an order, which cannot be imported."},
        {item(qtiMaterial("Fill __ and __.") + typed() + typed(), scoring("")),
         "it asks for 2 typed answers, which one question cannot hold."},
        {item(qtiMaterial("Read this passage."), ""), "it asks for no response, so it is no question."},
        {item(choices("Single", {"", ""}), scoring(when(is("A")))),
         "it shows no text, in its question or its answers, so there is nothing to ask."},
        {qtiItem("WCT_Paragraph", "<presentation><flow><material><mattext/></material></flow></presentation>"),
         "it shows no text, in its question or its answers, so there is nothing to ask."},
    };
    for (const auto& [xml, why] : cases) {
        const QtiItem read = this->read(xml);
        EXPECT_THAT(read.questions, IsEmpty()) << xml;
        // Ends the test before front() is called on an empty list.
        ASSERT_FALSE(read.notes.empty()) << xml;
        EXPECT_EQ(read.notes.front().toUtf8(), why) << xml;
    }
}

// A key can only say right or wrong. An answer with part of the credit is therefore left unmarked
// when another earns all of it, and marked when none does; a note tells of it either way.
TEST_F(ForeignQtiItemTest, AnAnswerWorthPartOfTheCreditIsNoFullCreditKeyWithoutANote) {
    struct Case {
        const char* what;
        std::string xml;
        std::vector<bool> key;
        std::string note;
    };
    // The first two cases share this question, so their different keys come from the scoring
    // alone.
    const std::string capitals =
        qtiMaterial("Capital of Australia?") + choices("Single", {"Canberra", "Sydney", "Perth"});
    // The wording of the note depends on the maximum: a score of 50 against 100 reads "50 of 100",
    // while 25 with no declared maximum can only read "25 points". In the last case SCORE.max
    // stands for the declared 10, which is full credit, so no note is due.
    const Case cases[] = {
        {"beside a full-credit choice",
         item(capitals, scoring(when(is("A")) + when(is("B"), "50"))),
         {true, false, false},
         "the answer \"Sydney\" earns part of the credit (50 of 100), which a key cannot hold, so it is not marked "
         "correct."},
        {"alone",
         item(capitals, scoring(when(is("B"), "50"))),
         {false, true, false},
         "the answer \"Sydney\" earns only part of the credit (50 of 100), yet is marked correct, since no answer "
         "earns all of it."},
        {"beside a key at the maximum left open",
         blockItem(fullCredit("c1") + "<respcondition><conditionvar><varequal respident=\"response\">c2</varequal>"
                                      "</conditionvar><setvar action=\"Set\">25</setvar></respcondition>",
                   ""),
         {true, false, false},
         "the answer \"Bergen\" earns part of the credit (25 points), which a key cannot hold, so it is not marked "
         "correct."},
        {"below the declared maximum", blockItem(fullCredit("c1"), " maxvalue=\"10\""), {true, false, false}, ""},
    };
    for (const Case& test : cases) {
        const QtiItem read = this->read(test.xml);
        ASSERT_EQ(read.questions.size(), 1u) << test.what;
        EXPECT_EQ(keyOf(*read.questions[0]), test.key) << test.what;
        // An empty note in the table stands for no notes at all, not for one note without text.
        EXPECT_EQ(notesOf(read), test.note.empty() ? std::vector<std::string>{} : std::vector{test.note}) << test.what;
    }

    // The half-credit spelling stands between the two that earn everything, so the reader must
    // skip over it and still collect the third as a form of the first.
    const QtiItem blank = read(item(qtiMaterial("Capital of France?") + typed(),
                                    scoring(when(is("Paris")) + when(is("Pari"), "50") + when(is("paris")))));
    ASSERT_EQ(blank.questions.size(), 1u);
    const MAnswer& key = *blank.questions[0]->getAnswers()[0];
    EXPECT_EQ(plainTextOf(key.getText()), "Paris");
    ASSERT_EQ(key.getEvaluatedTextCount(), 1) << "the misspelling that earns half is no form of the key";
    EXPECT_EQ(plainTextOf(key.getEvaluatedText(1)), "paris");
    EXPECT_THAT(notesOf(blank), ElementsAre(HasSubstr("\"Pari\" earns part of the credit (50 of 100)")));
}

// Feedback finds its answer in two ways: through a condition that names the choice and links to
// the feedback, or, for the third choice, through a feedback identifier equal to the choice's own,
// "C", with no condition at all. The second choice earns 0 and still keeps its feedback, so credit
// plays no part in this.
TEST_F(ForeignQtiItemTest, FeedbackGoesToTheChoiceOrAnswerWhoseConditionShowsIt) {
    const auto choice = question(
        item(qtiMaterial("Which is the warmest?") + choices("Single", {"Rome", "Oslo", "Nuuk"}),
             scoring(showing(is("A"), "A_fb", "100") + showing(is("B"), "B_fb", "0")) + feedback("A_fb", "Right.") +
                 feedback("B_fb", "Too far north.") +
                 "<itemfeedback ident=\"C\"><flow_mat><flow_mat><material><mat_extension><mat_formattedtext>"
                 "&lt;p&gt;Colder still.&lt;/p&gt;</mat_formattedtext></mat_extension></material></flow_mat></flow_mat>"
                 "</itemfeedback>"));
    ASSERT_TRUE(choice);
    std::vector<MString> said;
    for (const auto& answer : choice->getAnswers()) said.push_back(plainTextOf(answer->getFeedback()));
    EXPECT_THAT(said, ElementsAre("Right.", "Too far north.", "Colder still."));

    // The text for wrong entries hangs on the catch-all condition, which names no answer. It is
    // dropped without a note, since `question` accepts none.
    const auto typedAnswer = question(item(qtiMaterial("Capital of Peru?") + typed(),
                                           scoring(showing(is("Lima"), "right", "100") + showing("<other/>", "wrong")) +
                                               feedback("right", "Well done.") + feedback("wrong", "Look again.")));
    ASSERT_TRUE(typedAnswer);
    EXPECT_EQ(plainTextOf(typedAnswer->getAnswers()[0]->getFeedback()), "Well done.")
        << "feedback for wrong answers is not the key's";
}

// Goes through a whole package instead of a single item, because pictures are files beside the
// item and the report is put together across items.
TEST_F(ForeignQtiItemTest, APictureOfAnItemComesInWithItOrTheReportSaysItDidNot) {
    const std::string zip = folder / "Foreign.zip";
    // The two pictures are referred to differently. "pics/owl.png" is found from the root of the
    // package, while "../pics/Moon%20&amp;%20Stars.png" is found from the folder of the item and
    // must have its entity and its %20 undone before it matches the file "Moon & Stars.png". No
    // file is added for "hen.png".
    WebCTPackageBuilder{}
        .item(item(
            "<material><mattext>Which bird is this?</mattext><matimage imagtype=\"image/png\" "
            "uri=\"pics/owl.png\" label=\"an owl\"/></material>" +
                choices("Single", {"Owl <img src=\"../pics/Moon%20&amp;%20Stars.png\">", "Hen <img src=\"hen.png\">"}),
            scoring(when(is("A")))))
        .item(item(qtiMaterial("Click the owl.") + "<response_xy ident=\"r\"><render_hotspot/></response_xy>", "",
                   "Find the owl"))
        .file("pics/owl.png", pngPicture())
        .file("pics/Moon & Stars.png", pngPicture(2, 2))
        .write(zip);

    const PackageImport result = WebCTPackage{MString::fromUtf8(zip)}.importInto(*exam.exam);
    ASSERT_TRUE(result.imported) << result.message.toUtf8();
    // The second item asks for a click on a picture and so adds no node, but the import as a whole
    // still succeeds.
    ASSERT_EQ(exam.node()->getChildCount(), 1);
    const auto question = exam.node(1)->getQuestion();
    EXPECT_THAT(question->getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<img"));
    // The choice whose picture is missing stays in the question, so the key keeps its two entries.
    EXPECT_THAT(keyOf(*question), ElementsAre(true, false));
    EXPECT_THAT(question->getAnswers()[0]->getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<img"));

    std::vector<MString> graphics;
    for (const auto& graphic : exam.document->getResourceManager()->iterateGraphics())
        graphics.push_back(graphic->getName());
    // Resources are named after the file without its folder and extension. Their order is left
    // open.
    EXPECT_THAT(graphics, testing::UnorderedElementsAre("owl", "Moon & Stars"))
        << "from the package's root, and from beside the item";

    const std::string message = result.message.toUtf8();
    // A lost picture is reported under the number of the question that holds it. A left-out item
    // has no number, so it is placed by its file, its title and the last question before it.
    EXPECT_THAT(message, HasSubstr("Question 1: its picture \"hen.png\" did not come in"));
    EXPECT_THAT(message, HasSubstr("The item \"items/item2.xml\" (\"Find the owl\"), after question 1, was left out: "
                                   "it asks for a response of a kind that cannot be imported"));
}

} // namespace
} // namespace quillet::test
