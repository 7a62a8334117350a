/*
 * Builds question items as QTI XML strings, imports them, and checks the questions, notes and
 * messages that come back. The string helpers nest: conditions go into a processing block, that
 * block goes into an item, and the item is either handed straight to QtiItemReader or packed into
 * a zip that WebCTPackage imports into an exam. Checks on the meaning of one item mostly take the
 * direct way, which also exposes the reader's notes; checks on archives, paths, encodings and the
 * final message go through a zip. Two tests read a bare manifest, and the last one drives the
 * whole command with a scripted file chooser.
 */
#include "import/packages/CImportWebCT.h"
#include "import/packages/PackageFolder.h"
#include "import/packages/PackageManifest.h"
#include "import/packages/QtiItemReader.h"
#include "import/packages/WebCTPackage.h"
#include "model/question/MAnswer.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/ImportedQuestions.h"
#include "support/WebCTPackages.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/packing/ZipArchive.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// The default score of "100" makes the condition credit its value, while "0" still names the value
// but gives nothing for it. For matching items the two arguments form a pair: condition("L1",
// "R2") joins the first left entry to the second right one. The texts go into the XML unescaped,
// so callers must pass text that is valid there.
std::string condition(const std::string& respident, const std::string& value, const std::string& score = "100") {
    return "<respcondition><conditionvar><varequal respident=\"" + respident + "\">" + value +
           "</varequal></conditionvar><setvar action=\"Set\">" + score + "</setvar></respcondition>";
}

// The conditions keep the order in which they are passed, which matters to the cases where a
// condition's place picks the choice. An empty string gives a block without conditions, that is,
// an item with no key.
std::string processing(const std::string& conditions) {
    return "<resprocessing><outcomes><decvar/></outcomes>" + conditions + "</resprocessing>";
}

/// A choice item whose choices have the identifiers A, B, C ...
std::string choiceItem(const std::string& stem, const std::vector<std::string>& choices, const std::string& after) {
    // The whole list is built before the item because it sits in the middle of the presentation.
    // The text passed as the last argument follows the presentation, so it is where the processing
    // block and the feedback belong.
    std::string labels;
    char identifier = 'A';
    // The postfix increment hands out the letter and then moves on, so three choices get A, B and
    // C and eleven end at K. The scheme relies on consecutive letters and therefore on at most 26
    // choices.
    for (const std::string& choice : choices)
        labels += "<flow_label><response_label ident=\"" + std::string(1, identifier++) + "\">" + qtiMaterial(choice) +
                  "</response_label></flow_label>";
    // The response is always called "r", so conditions meant for this item have to use "r" as
    // their respident.
    return qtiItem("WCT_MultipleChoice", "<presentation><flow>" + qtiMaterial(stem) +
                                             "<response_lid ident=\"r\"><render_choice shuffle=\"No\">" + labels +
                                             "</render_choice></response_lid></flow></presentation>" + after);
}

// The unlabelled "x" comes first on purpose: a reader that took the first text, or joined both,
// would fail the tests that expect exactly "Even." or "Last.". The number at the end of the label
// counts choices from zero, so "fb0" belongs to the first choice and "fb2" to the third.
std::string labelledFeedback(const std::string& label, const std::string& text) {
    return "<itemfeedback ident=\"" + label + "\"><material><mattext>x</mattext><mattext label=\"" + label + "\">" +
           text + "</mattext></material></itemfeedback>";
}

// Left entries are identified as L1, L2 and so on, right entries as R1, R2 and so on, counting
// from one. The two lists may differ in length, and with empty conditions nothing in the item says
// which entries belong together.
std::string matchingItem(const std::vector<std::string>& left, const std::vector<std::string>& right,
                         const std::string& conditions) {
    const auto entries = [](const std::vector<std::string>& texts, const std::string& prefix) {
        std::string flow = "<webct:matching_ext_flow>";
        for (std::size_t index = 0; index < texts.size(); ++index)
            flow += "<webct:matching_text_ext ident=\"" + prefix + std::to_string(index + 1) + "\"><mattext>" +
                    texts[index] + "</mattext></webct:matching_text_ext>";
        return flow + "</webct:matching_ext_flow>";
    };
    // The left list is written first and the right list second, both inside one table, so the
    // premises and their matches reach the reader as two sibling flows.
    return qtiItem("WCT_Matching",
                   "<presentation><flow>" + qtiMaterial("Match each term.") +
                       "<material><mat_extension><material_table>" + entries(left, "L") + entries(right, "R") +
                       "</material_table></mat_extension></material></flow></presentation>" + processing(conditions));
}

// Gives each test a fresh exam and two ways to look at a result: questions read without a package,
// and the unpacking folders left after one. GoogleTest builds a new fixture object for every test,
// so questions placed by one test are not seen by the next; within a test they add up in the same
// exam.
class WebCTPackageTest : public ModelFixture {
protected:
    /// The questions that the item gives, read into the test.
    std::vector<MRefPtr<MQuestion>> read(const std::string& item) {
        // Reads the item without any zip or manifest. The reader's notes are dropped here, so
        // tests that check notes call QtiItemReader themselves.
        const auto result =
            QtiItemReader{*exam.exam}.read(ByteSpan{reinterpret_cast<const std::uint8_t*>(item.data()), item.size()});
        // This is a non-fatal check because a fatal one cannot be used in a function that returns
        // a value. The next line therefore still has to cope with a failed read and returns an
        // empty list, which callers catch by asserting the size before they index it.
        EXPECT_TRUE(result.has_value());
        return result ? result->questions : std::vector<MRefPtr<MQuestion>>{};
    }

    // Positions count from one, in the order in which the questions stand in the exam. The node
    // must exist, so tests assert the child count first.
    MRefPtr<MQuestion> question(int position) const { return exam.node(position)->getQuestion(); }

    // Unpacking folders are recognised by the "package-" prefix of their names in the temporary
    // folder. An empty list after an import means that the import has removed what it unpacked.
    std::vector<std::string> packageFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : os::listFolder(toSystemPath(getTempFolderPath())))
            if (entry.name.starts_with("package-")) names.push_back(entry.name);
        return names;
    }

    TestExam exam{pathOf("Imported.tst")};
};

TEST_F(WebCTPackageTest, EveryItemTypeComesInWithItsTextKeyFeedbackAndPictures) {
    const std::string zip = folder / "Course.zip";
    // The picture is spelled in three ways, "pics/Seven.png" in the text, "PICS/seven.PNG" in the
    // item's file list and "Pics/Seven.png" as stored, so it is found only if case is ignored. In
    // the choice item the credited condition is the second one but names C, the third choice,
    // which tells a key read by name from one read by place.
    WebCTPackageBuilder{}
        .item(choiceItem("Which is <b>prime</b>? <img src=\"pics/Seven.png\">", {"4", "6", "7"},
                         processing(condition("r", "A", "0") + condition("r", "C")) + labelledFeedback("fb0", "Even.") +
                             labelledFeedback("fb2", "Prime.")),
              {"PICS/seven.PNG"})
        .file("Pics/Seven.png", pngPicture())
        .item(qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("The sun is a star.") +
                                           "</flow></presentation>" + processing(condition("r", "True"))))
        .item(qtiItem("WCT_ShortAnswer",
                      "<presentation><flow>" + qtiMaterial("Name an even prime.") + "</flow></presentation>" +
                          processing(condition("r", "2") + condition("r", "two") + condition("r", "4", "0")) +
                          "<itemfeedback ident=\"f\"><flow_mat><material><mattext>Only one.</mattext></material>"
                          "</flow_mat></itemfeedback>",
                      "<qtimetadatafield><fieldlabel>Difficulty</fieldlabel><fieldentry>3 (hard)</fieldentry>"
                      "</qtimetadatafield>"))
        .item(qtiItem("WCT_Paragraph",
                      "<presentation><flow>" + qtiMaterial("Explain photosynthesis.") +
                          "<response_str><render_fib><response_label>" + qtiMaterial("Use both sides.") +
                          "</response_label></render_fib></response_str></flow></presentation>" + processing("") +
                          "<itemfeedback ident=\"s\"><solution><solutionmaterial>" + qtiMaterial("Light makes sugar.") +
                          "</solutionmaterial></solution></itemfeedback>"))
        .item(matchingItem({"Cat", "Cow", "Hen"}, {"Egg", "Kitten", "Calf"},
                           condition("L1", "R2") + condition("L2", "R3") + condition("L3", "R1")))
        .item(qtiItem("WCT_Calculated", "<presentation><flow>" + qtiMaterial("1+1") + "</flow></presentation>"))
        .write(zip);

    // The lambda limits the package's lifetime: its destructor has run by the time the result is
    // returned, so the folder check below sees the state after cleaning up.
    const PackageImport result = [&] {
        WebCTPackage package{MString::fromUtf8(zip)};
        EXPECT_TRUE(package.problem().isEmpty()) << package.problem();
        return package.importInto(*exam.exam);
    }();
    EXPECT_TRUE(result.imported);
    EXPECT_TRUE(packageFolders().empty());
    // An unsupported item does not make the import fail; it is mentioned in the message while the
    // other items come in.
    EXPECT_THAT(result.message.toUtf8(), HasSubstr("type is not supported"));

    // Fatal, because the lines below fetch nodes 1 to 8 and would dereference a missing one.
    ASSERT_EQ(exam.node()->getChildCount(), 8);
    std::vector<QuestionType> types;
    for (int position = 1; position <= 8; ++position) types.push_back(question(position)->getType());
    using enum QuestionType;
    EXPECT_THAT(types,
                ElementsAre(MultipleChoice, TrueFalse, ShortAnswer, Essay, Matching, Matching, Matching, ShortAnswer));

    const auto choice = question(1);
    // "Which is prime?" is exactly 15 characters long; the cut leaves out whatever the picture
    // adds to the plain text after it.
    EXPECT_EQ(plainTextOf(choice->getText()).substring(0, 15), "Which is prime?");
    EXPECT_THAT(answerTexts(*choice), ElementsAre("4", "6", "7"));
    EXPECT_THAT(keyOf(*choice), ElementsAre(false, false, true)) << "the response named, not the condition's place";
    EXPECT_EQ(plainTextOf(choice->getAnswers()[0]->getFeedback()), "Even.");
    EXPECT_EQ(plainTextOf(choice->getAnswers()[2]->getFeedback()), "Prime.");
    EXPECT_EQ(choice->getRuleCount(), 3);
    // The picture must be registered in the document once and also be referred to from the
    // question's text, which the HTML export below shows by its img tag.
    const auto graphics = exam.document->getResourceManager()->iterateGraphics();
    ASSERT_EQ(graphics.count(), 1);
    EXPECT_EQ(graphics[0]->getName(), "Seven") << "found whatever the case of the listed name";
    EXPECT_THAT(choice->getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<img"));

    EXPECT_TRUE(question(2)->getTrueFalseAnswer()) << "\"True\" is true";
    // Of the three conditions, "2" and "two" give 100 and "4" gives 0. The first credited value
    // becomes the answer's text, the second becomes a further form of the same answer, and "4"
    // disappears.
    EXPECT_THAT(answerTexts(*question(3)), ElementsAre("2")) << "a response that scores nothing is not accepted";
    ASSERT_EQ(question(3)->getAnswers()[0]->getEvaluatedTextCount(), 1) << "the other accepted form";
    // Further forms are numbered from one, unlike the answers themselves, which are indexed from
    // zero.
    EXPECT_EQ(plainTextOf(question(3)->getAnswers()[0]->getEvaluatedText(1)), "two");
    // The field says "3 (hard)"; the leading number is used and the words after it are ignored.
    EXPECT_EQ(question(3)->getDifficulty(), 3);
    EXPECT_EQ(plainTextOf(question(3)->getAnswers()[0]->getFeedback()), "Only one.");
    // The two texts of the paragraph item must not be mixed up: the solution in the feedback
    // becomes the model answer, and the label inside the response becomes the text of the answer
    // space.
    EXPECT_THAT(answerTexts(*question(4)), ElementsAre("Light makes sugar."));
    EXPECT_EQ(plainTextOf(question(4)->getAnswerSpaceText()), "Use both sides.");

    // The right list is Egg, Kitten, Calf, so L1 to R2 gives Cat and Kitten, L2 to R3 gives Cow
    // and Calf, and L3 to R1 gives Hen and Egg. Each pair crosses the list order, so pairing by
    // position would fail.
    const std::vector<std::pair<const char*, const char*>> pairs = {{"Cat", "Kitten"}, {"Cow", "Calf"}, {"Hen", "Egg"}};
    for (int index = 0; index < 3; ++index) {
        const auto premise = question(5 + index);
        EXPECT_EQ(plainTextOf(premise->getText()), pairs[index].first);
        EXPECT_THAT(answerTexts(*premise), ElementsAre(pairs[index].second));
        // The shared instruction name is what ties the three premises of one item together.
        EXPECT_EQ(premise->getInstructionName(), question(5)->getInstructionName());
    }
    // Without this check three empty names would also count as equal in the loop above.
    EXPECT_FALSE(question(5)->getInstructionName().isEmpty());
    EXPECT_THAT(plainTextOf(question(8)->getText()).toUtf8(), HasSubstr("'Calculated' type questions"));
}

// The builder is told to make the other kind of package here. The single child is the point: the
// listed assessment must neither become a question nor stop the item beside it from coming in.
TEST_F(WebCTPackageTest, ACampusEditionPackageSkipsItsAssessment) {
    const std::string zip = folder / "ce.zip";
    WebCTPackageBuilder{false}
        .item(qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("Ice floats.") + "</flow></presentation>" +
                                           processing(condition("r", "false"))))
        .write(zip);
    // The package object lives until the end of the test, so this test makes no check for leftover
    // folders.
    WebCTPackage package{MString::fromUtf8(zip)};
    const PackageImport result = package.importInto(*exam.exam);
    EXPECT_TRUE(result.imported);
    ASSERT_EQ(exam.node()->getChildCount(), 1);
    EXPECT_EQ(plainTextOf(question(1)->getText()), "Ice floats.");
    EXPECT_FALSE(question(1)->getTrueFalseAnswer());
}

// Covers how a score, a response name and a feedback label are each tied to a choice, first for
// choice items and then for true/false items.
TEST_F(WebCTPackageTest, CreditAndFeedbackGoWhereTheItemSays) {
    // The key holds the expected correct flags in choice order. It may cover only the first
    // choices, since the comparison below looks at no more flags than it lists.
    struct Case {
        const char* what;
        std::vector<std::string> choices;
        std::string after;
        std::vector<bool> key;
    };
    const std::vector<std::string> eleven = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    // Only a score above zero gives credit, so "0.00" and "-1" leave x and y wrong while "0.5"
    // makes z right. "Q" names no choice, so the condition's place decides: the second condition
    // is the credited one and the second choice becomes correct. In "fb10" the number 10 is the
    // zero-based index of the last of eleven choices; with only three choices it is out of range,
    // and the feedback goes to the first, as a final digit 0 would.
    const Case cases[] = {
        {"no credit in 0.00 or below",
         {"x", "y", "z"},
         processing(condition("r", "A", "0.00") + condition("r", "B", "-1") + condition("r", "C", "0.5")),
         {false, false, true}},
        {"a response naming no choice keeps the condition's place",
         {"x", "y"},
         processing(condition("r", "Q", "0") + condition("r", "Q")),
         {false, true}},
        {"a label ending in 10 names the eleventh of eleven", eleven,
         processing(condition("r", "K")) + labelledFeedback("fb10", "Last."), std::vector<bool>(10, false)},
        {"and the first of three",
         {"x", "y", "z"},
         processing(condition("r", "B")) + labelledFeedback("fb10", "First."),
         {false, true, false}},
    };
    for (const Case& test : cases) {
        const auto questions = read(choiceItem("Pick.", test.choices, test.after));
        ASSERT_EQ(questions.size(), 1u) << test.what;
        auto key = keyOf(*questions[0]);
        // The case with eleven choices lists ten flags, so the key is cut to ten before the
        // comparison. That case shows that "K" marks none of the choices from a to j.
        key.resize(test.key.size());
        EXPECT_EQ(key, test.key) << test.what;
    }
    // The vector is a temporary that is gone after this statement, so the pointer is copied out of
    // it into a variable of its own.
    const auto last = read(choiceItem("Pick.", eleven, processing("") + labelledFeedback("fb10", "Last.")))[0];
    EXPECT_EQ(plainTextOf(last->getAnswers()[10]->getFeedback()), "Last.");
    // The first choice must stay without feedback, otherwise the label would have been matched
    // both as 10 and as 0.
    EXPECT_FALSE(last->getAnswers()[0]->getFeedback());
    const auto first = read(choiceItem("Pick.", {"x", "y", "z"}, processing("") + labelledFeedback("fb10", "One.")))[0];
    EXPECT_EQ(plainTextOf(first->getAnswers()[0]->getFeedback()), "One.");

    // The words are read whatever their case, and a condition that scores zero does not decide
    // while another one gives credit. When neither value gives credit, the first one named stands
    // in, so "true" followed by "false", both at zero, gives true.
    const std::pair<std::string, bool> trueFalseCases[] = {
        {condition("r", "True"), true},
        {condition("r", "FALSE"), false},
        {condition("r", "true"), true},
        {condition("r", "true", "0") + condition("r", "false"), false},
        {condition("r", "false", "0") + condition("r", "true"), true},
        {condition("r", "true", "0") + condition("r", "false", "0"), true},
    };
    for (const auto& [conditions, answer] : trueFalseCases) {
        // This item has no response choices at all, so the value in the condition has to say true
        // or false by itself.
        const auto questions = read(qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("?") +
                                                                 "</flow></presentation>" + processing(conditions)));
        EXPECT_EQ(questions[0]->getTrueFalseAnswer(), answer) << conditions;
    }
}

TEST_F(WebCTPackageTest, MarkupWrittenAsElementsInsideATextIsReadAsHtml) {
    // The markup goes into the text unescaped, so the XML parser sees real child elements instead
    // of characters. The reader has to turn them back into HTML and must not keep only the bare
    // character data.
    const auto inline_ = [](const std::string& markup) {
        return "<material><mattext texttype=\"text/html\">" + markup + "</mattext></material>";
    };
    // The line breaks and indentation around the paragraph are part of the XML text, yet the
    // expected stem has none of them at its ends.
    const std::string item =
        qtiItem("WCT_MultipleChoice", "<presentation><flow>" + inline_("\n  <p>Which is <b>prime</b>?</p>\n") +
                                          "<response_lid ident=\"r\"><render_choice shuffle=\"No\">"
                                          "<flow_label><response_label ident=\"A\">" +
                                          inline_("<i>4</i>") +
                                          "</response_label></flow_label>"
                                          "<flow_label><response_label ident=\"B\">" +
                                          inline_("7 <sup>1</sup>") +
                                          "</response_label></flow_label>"
                                          "</render_choice></response_lid></flow></presentation>" +
                                          processing(condition("r", "B")));
    const auto questions = read(item);
    ASSERT_EQ(questions.size(), 1u);
    const MQuestion& question = *questions[0];
    EXPECT_EQ(plainTextOf(question.getText()), "Which is prime?");
    // The plain text alone would also pass if the elements had been thrown away; the bold tag in
    // the export shows that the formatting survived.
    EXPECT_THAT(question.getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<b>prime</b>"));
    // "7 <sup>1</sup>" must give "7 1": the space before an inner element belongs to the text and
    // is not trimmed with the outer whitespace.
    EXPECT_THAT(answerTexts(question), ElementsAre("4", "7 1"));
    EXPECT_THAT(keyOf(question), ElementsAre(false, true));
}

TEST_F(WebCTPackageTest, APlainTextKeepsWhatLooksLikeMarkup) {
    // XML parsing undoes one level of escaping, so "a&lt;b" becomes "a<b" and "R&amp;amp;D"
    // becomes "R&amp;D". Because the text type is plain, the result must stop there. Reading it as
    // HTML would take "<b" for the start of a tag and shorten "&amp;" to "&".
    const auto questions =
        read(qtiItem("WCT_TrueFalse", "<presentation><flow><material><mattext texttype=\"text/plain\">"
                                      "Is a&lt;b or 3 &lt; 5 in R&amp;amp;D?</mattext></material>"
                                      "</flow></presentation>" +
                                          processing(condition("r", "true"))));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(plainTextOf(questions[0]->getText()), "Is a<b or 3 < 5 in R&amp;D?");
}

TEST_F(WebCTPackageTest, MatchingListsOfUnequalLengthKeepEveryEntry) {
    // Without conditions the entries are paired by position: One with 1, Two with 2. The third
    // match has no premise of its own and is added to the last premise as a wrong answer, so
    // nothing in the item is lost.
    const auto premises = read(matchingItem({"One", "Two"}, {"1", "2", "3"}, ""));
    ASSERT_EQ(premises.size(), 2u);
    EXPECT_THAT(answerTexts(*premises[0]), ElementsAre("1"));
    EXPECT_THAT(answerTexts(*premises[1]), ElementsAre("2", "3"));
    EXPECT_THAT(keyOf(*premises[1]), ElementsAre(true, false)) << "the surplus match is offered, never correct";

    // In the opposite case only A finds a match. B and C still become questions, and C has no
    // answers at all.
    const auto more = read(matchingItem({"A", "B", "C"}, {"x"}, ""));
    ASSERT_EQ(more.size(), 3u) << "every premise is placed";
    EXPECT_THAT(answerTexts(*more[0]), ElementsAre("x"));
    EXPECT_TRUE(more[2]->getAnswers().isEmpty());
}

// Each case must end in a refusal with a single line of explanation, and no unpacking folder may
// remain after any of them.
TEST_F(WebCTPackageTest, AHostileOrDamagedPackageOrOneWithoutAReadableItemGivesOneMessageAndImportsNothing) {
    // The file really exists at this path, beside the packages, so a reader that followed the
    // absolute reference would find something to open.
    const std::string outside = folder / "secret.xml";
    os::writeFile(outside, Bytes{'<', 'x', '/', '>'});
    const std::string tf =
        qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("?") + "</flow></presentation>");

    // 64 << 20 is 67,108,864 zero bytes, which compress to a small archive but expand to 64 MiB.
    // The lambda returns void because ASSERT macros leave their function with a plain return; a
    // failure therefore ends this lambda and not the whole test.
    const auto bomb = [&](const std::string& path) {
        ZipArchive zip{MString::fromUtf8(path)};
        ASSERT_TRUE(zip.addData(Bytes(64 << 20, 0), "imsmanifest.xml"));
        ASSERT_TRUE(zip.close());
    };
    const auto crowd = [&](const std::string& path) {
        ZipArchive zip{MString::fromUtf8(path), ZipArchive::Record::EveryName};
        // The "<=" makes one entry more than the limit. The entries are empty, so the refusal can
        // only come from their number and not from their size.
        for (std::size_t entry = 0; entry <= PackageFolder::kMostEntries; ++entry)
            ASSERT_TRUE(zip.addData(Bytes{}, MString::fromUtf8("f" + std::to_string(entry))));
        ASSERT_TRUE(zip.close());
    };
    // Each maker writes its package to the path it is given, and the text beside it must appear in
    // the import's message. The first case is a file of five bytes, too short to hold an archive.
    // The fourth is an intact package whose schema is "IMS Content", and the last two refer to
    // items by an absolute path and by a path that climbs out of the package.
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"could not be loaded",
         [](const std::string& path) {
             os::writeFile(path, Bytes{'P', 'K', 3, 4, 9});
         }},
        {"too large", bomb},
        {"too large", crowd},
        {"does not appear to be a valid",
         [&](const std::string& path) {
             WebCTPackageBuilder{true, "IMS Content"}.item(tf).write(path);
         }},
        {"was left out", [&](const std::string& path) { WebCTPackageBuilder{}.itemAt(outside).write(path); }},
        {"was left out",
         [&](const std::string& path) { WebCTPackageBuilder{}.itemAt("../../secret.xml").write(path); }},
    };
    int number = 0;
    for (const auto& [message, make] : cases) {
        // A number in the name gives every case a file of its own, bad1.zip to bad6.zip, so no
        // case writes over the archive of another.
        const std::string zip = folder / ("bad" + std::to_string(++number) + ".zip");
        make(zip);
        // The package is a temporary and is destroyed at the end of this statement, before the
        // folder check that follows the loop.
        const PackageImport result = WebCTPackage{MString::fromUtf8(zip)}.importInto(*exam.exam);
        EXPECT_FALSE(result.imported) << zip;
        EXPECT_THAT(result.message.toUtf8(), HasSubstr(message)) << zip;
        EXPECT_EQ(result.message.find(u'\n'), -1) << "one message: " << result.message;
    }
    EXPECT_TRUE(packageFolders().empty());
}

// Guards the limits against refusing ordinary packages: a file can compress extremely well and
// still be small in absolute terms.
TEST_F(WebCTPackageTest, ASmallPackageOfRepetitiveTextIsNoBomb) {
    const std::string tf = qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("Kept?") +
                                                        "</flow></presentation>" + processing(condition("r", "true")));
    const std::string zip = folder / "repetitive.zip";
    WebCTPackageBuilder{}.file("files/notes.html", std::string(300000, 'b')).item(tf).write(zip);
    // Confirms that the test still tests something. The archive's size times the allowed expansion
    // must stay below the 300,000 bytes of the notes file; if the limit were raised past that, the
    // import below would succeed without showing that size counts as well as ratio.
    ASSERT_LT(*os::fileSize(zip) * PackageFolder::kMostExpansion, 300000u) << "the ratio alone would refuse it";
    const PackageImport result = WebCTPackage{MString::fromUtf8(zip)}.importInto(*exam.exam);
    EXPECT_TRUE(result.imported) << result.message.toUtf8();
    EXPECT_TRUE(packageFolders().empty());
}

/// The bytes of UTF-8 text in UTF-16, little-endian after its mark.
Bytes inMarkedUtf16(const std::string& text) {
    Bytes bytes{0xFF, 0xFE};
    // The string is walked one UTF-16 unit at a time, so a character outside the basic plane would
    // be written correctly as its two surrogates.
    for (const char16_t unit : MString::fromUtf8(text)) {
        // The low byte comes first: the accented letter in the test below, unit 0x00E9, is written
        // as E9 00.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// The same item is stored in two encodings, and both must give the same accented text after
// import.
TEST_F(WebCTPackageTest, FilesInUtf16OrLatin1KeepTheirAccents) {
    const std::string item =
        qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("Caf\u00e9s open.") + "</flow></presentation>" +
                                     processing(condition("r", "true")));
    std::string latin = item;
    // The declaration has to name the new encoding, or the single byte put in below would be
    // malformed UTF-8. The UTF-16 case uses the item as it was, still declaring UTF-8, so there
    // the byte order mark has to win over the declaration.
    latin.replace(latin.find("UTF-8"), 5, "ISO-8859-1");
    // The letter takes two bytes in UTF-8 and one byte, E9, in Latin-1, hence the length of 2 for
    // the part replaced.
    latin.replace(latin.find("\u00e9"), 2, "\xe9");
    const std::pair<const char*, Bytes> cases[] = {
        {"UTF-16", inMarkedUtf16(item)},
        {"Latin-1", Bytes(latin.begin(), latin.end())},
    };
    for (const auto& [encoding, bytes] : cases) {
        const std::string zip = folder / (std::string{encoding} + ".zip");
        // The bytes are added as a plain file and then listed as an item by path, so that they
        // reach the archive exactly as encoded here.
        WebCTPackageBuilder{}.file("items/cafe.xml", bytes).itemAt("items/cafe.xml").write(zip);
        // A separate exam for each encoding keeps the count at one and makes node 1 the question
        // from this case.
        TestExam target{pathOf(std::string{encoding} + ".tst")};
        const PackageImport result = WebCTPackage{MString::fromUtf8(zip)}.importInto(*target.exam);
        EXPECT_TRUE(result.imported) << encoding << ": " << result.message.toUtf8();
        ASSERT_EQ(target.exam->getTopNode()->getChildCount(), 1) << encoding;
        EXPECT_EQ(plainTextOf(target.node(1)->getQuestion()->getText()), u"Caf\u00e9s open.") << encoding;
        EXPECT_TRUE(target.node(1)->getQuestion()->getTrueFalseAnswer()) << encoding;
    }
}

// Unlike the true/false items above, this one has named choices: "tf1" reads True and "tf2" reads
// False. The first text is wrapped in a paragraph tag, so its meaning can only be found after the
// markup is set aside.
std::string trueFalseItem(const std::string& conditions) {
    return qtiItem("WCT_TrueFalse",
                   "<presentation><flow>" + qtiMaterial("Ice floats.") +
                       "<response_lid ident=\"r\"><render_choice><flow_label><response_label ident=\"tf1\">" +
                       qtiMaterial("<p>True</p>") + "</response_label><response_label ident=\"tf2\">" +
                       qtiMaterial("False") + "</response_label></flow_label></render_choice></response_lid>" +
                       "</flow></presentation>" + processing(conditions));
}

// The conditions are whole respcondition elements, which allows ranges and alternatives as well as
// single values. The response is called "r", the default name that equal() uses.
std::string shortAnswerItem(const std::string& conditions, const std::string& after = {}) {
    return qtiItem("WCT_ShortAnswer",
                   "<presentation><flow>" + qtiMaterial("How many legs has a cat?") +
                       "<response_str ident=\"r\"><render_fib/></response_str></flow></presentation>" +
                       processing(conditions) + after);
}

/// A condition whose "setvar" has that action, or none when it is empty.
std::string scored(const std::string& conditionvar, const std::string& action, const std::string& value) {
    // An empty action leaves the attribute out altogether and does not write an empty one. Such a
    // setvar is expected to count like "Set".
    const std::string named = action.empty() ? "" : " action=\"" + action + "\"";
    return "<respcondition><conditionvar>" + conditionvar + "</conditionvar><setvar" + named + ">" + value +
           "</setvar></respcondition>";
}

// Takes the inside of the conditionvar as it is, so that and, or and not groups can be nested in
// it, which condition() cannot express.
std::string credited(const std::string& conditionvar, const std::string& score = "100") {
    return scored(conditionvar, "Set", score);
}

// One test of a value, without the surrounding condition, so that several can be combined.
// Matching tests pass the premise's identifier as the second argument.
std::string equal(const std::string& value, const std::string& respident = "r") {
    return "<varequal respident=\"" + respident + "\">" + value + "</varequal>";
}

TEST_F(WebCTPackageTest, ATrueFalseKeyThatNamesAChoiceMeansWhatTheChoiceSays) {
    // A key can name a choice, as "tf2", or say the word itself, as "False". In the first form the
    // choice's text decides: "tf1" leads to the text True and so to true. In the third case "tf2"
    // comes first but scores zero, so "tf1" decides.
    const std::pair<std::string, bool> cases[] = {
        {condition("r", "tf1"), true},
        {condition("r", "tf2"), false},
        {condition("r", "tf2", "0") + condition("r", "tf1"), true},
        {condition("r", "true"), true},
        {condition("r", "False"), false},
    };
    for (const auto& [conditions, answer] : cases) {
        const auto questions = read(trueFalseItem(conditions));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0]->getTrueFalseAnswer(), answer) << conditions;
    }
}

TEST_F(WebCTPackageTest, EveryChoiceThatACreditedConditionRequiresIsCorrectAndNoneThatItForbids) {
    // The choices 1, 2, 3 and 5 are A to D. In the first case A, C and D are required and B is
    // forbidden, which gives true, false, true, true. Tests that stand side by side without an
    // "and" are all required too, and under an "or" every alternative counts as correct. The last
    // case names A and C but scores zero, so nothing is marked.
    const std::pair<std::string, std::vector<bool>> cases[] = {
        {credited("<and>" + equal("A") + "<not>" + equal("B") + "</not>" + equal("C") + equal("D") + "</and>"),
         {true, false, true, true}},
        {credited(equal("B") + equal("D") + "<not>" + equal("A") + "</not>"), {false, true, false, true}},
        {credited("<or>" + equal("A") + equal("C") + "</or>"), {true, false, true, false}},
        {credited("<and>" + equal("A") + equal("C") + "</and>", "0"), {false, false, false, false}},
    };
    for (const auto& [conditions, key] : cases) {
        const auto questions = read(choiceItem("Which are odd?", {"1", "2", "3", "5"}, processing(conditions)));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(keyOf(*questions[0]), key) << conditions;
    }
}

// Exact values become the answer and its further forms. Ranges cannot be kept, so each one that
// would widen the key is described in a note.
TEST_F(WebCTPackageTest, ATypedAnswerIsEveryExactValueThatGivesCreditAndNeverAMessageOrNothing) {
    // Cases that expect no notes leave the last member out of their initialiser, which makes it an
    // empty list.
    struct Case {
        const char* what;
        std::string conditions;
        std::vector<MString> forms;     ///< The answer's text, then its further forms; none for no key.
        std::vector<std::string> notes; ///< A part of each note, in order.
    };
    // Both limits are inclusive, so equal limits describe a single value.
    const auto between = [](const std::string& low, const std::string& high) {
        return "<and><vargte respident=\"r\">" + low + "</vargte><varlte respident=\"r\">" + high + "</varlte></and>";
    };
    // This condition shows feedback but has no setvar, so its "3" must not turn into an accepted
    // answer.
    const std::string feedbackOnly = "<respcondition><conditionvar>" + equal("3") +
                                     "</conditionvar><displayfeedback linkrefid=\"f\"/></respcondition>";
    // A range alone gives two notes: one for the range, one because no key is left. A range from
    // 1234 to 1234 beside the value "1234" adds nothing and gets no note. Limits of 7 and 7.0 are
    // equal as numbers, so that range becomes the exact answer "7", spelled like the lower limit.
    // Two limits side by side, without an "and" or a respident, are still reported together as one
    // range.
    const Case cases[] = {
        {"alternatives", credited("<or>" + equal("4") + equal("four") + "</or>"), {"4", "four"}},
        {"several in one condition", credited(equal("4") + equal("Four")), {"4", "Four"}},
        {"feedback without credit", feedbackOnly + credited(equal("4")), {"4"}},
        {"a range", credited(between("3", "5")), {}, {"at least \"3\" and at most \"5\", which", "no answer"}},
        {"a limit beside a value",
         credited("<or>" + equal("4") + "<vargt respident=\"r\">9</vargt></or>"),
         {"4"},
         {"any answer more than \"9\", which cannot be kept as a key"}},
        {"a value or a range around it",
         credited("<or>" + equal("42") + between("41.5", "42.5") + "</or>"),
         {"42"},
         {"at least \"41.5\" and at most \"42.5\""}},
        {"the limits of a condition of their own",
         credited(equal("42")) + credited("<vargte>41.5</vargte><varlte>42.5</varlte>"),
         {"42"},
         {"at least \"41.5\" and at most \"42.5\""}},
        {"a range that restates the key",
         credited("<or>" + equal("1234") + between("1234", "1234") + "</or>"),
         {"1234"}},
        {"a range of one value alone", credited(between("7", "7.0")), {"7"}},
        {"no condition", "", {}, {"no answer that it accepts could be read, so it has no key."}},
    };
    for (const Case& test : cases) {
        const auto item = QtiItemReader{*exam.exam}.read(asBytes(shortAnswerItem(test.conditions)));
        ASSERT_TRUE(item) << test.what;
        ASSERT_EQ(item->questions.size(), 1u);
        const auto answers = item->questions[0]->getAnswers();
        // There is one answer even when nothing could be read as a key; in that case it is simply
        // not marked correct.
        ASSERT_EQ(answers.count(), 1) << test.what;
        const MAnswer& answer = *answers[0];
        std::vector<MString> forms;
        // The text of an answer that is not correct is left out, so an item without a key compares
        // equal to an empty list of forms.
        if (answer.isCorrect()) forms.push_back(plainTextOf(answer.getText()));
        for (int form = 1; form <= answer.getEvaluatedTextCount(); ++form)
            forms.push_back(plainTextOf(answer.getEvaluatedText(form)));
        EXPECT_EQ(forms, test.forms) << test.what;
        if (test.forms.empty()) {
            EXPECT_FALSE(answer.isCorrect()) << test.what;
        }
        // The exact number of notes is checked before their texts, both to make the indexing valid
        // and to catch a note too many.
        ASSERT_EQ(item->notes.size(), test.notes.size()) << test.what;
        for (std::size_t index = 0; index < test.notes.size(); ++index)
            EXPECT_THAT(item->notes[index].toUtf8(), HasSubstr(test.notes[index])) << test.what;
    }
}

/// A matching item as QTI writes it outside WebCT: each premise a response of its own, the matches its choices.
std::string premiseMatchingItem(const std::string& conditions) {
    // Both premises offer the same three matches under the same identifiers. "m3", the foal,
    // belongs to neither animal unless a test credits it, so it can serve as a foil.
    const std::string matches = "<render_choice><response_label ident=\"m1\">" + qtiMaterial("Kitten") +
                                "</response_label><response_label ident=\"m2\">" + qtiMaterial("Calf") +
                                "</response_label><response_label ident=\"m3\">" + qtiMaterial("Foal") +
                                "</response_label></render_choice>";
    // Here the respident picks the premise and the value picks the match: equal("m2", "cow") pairs
    // Cow with Calf.
    return qtiItem("WCT_Matching", "<presentation>" + qtiMaterial("Match each animal with its young.") +
                                       "<response_lid ident=\"cat\">" + qtiMaterial("Cat") + matches +
                                       "</response_lid><response_lid ident=\"cow\">" + qtiMaterial("Cow") + matches +
                                       "</response_lid></presentation>" + processing(conditions));
}

// Returns the first correct answer, or an empty string when there is none. Listing all answers
// would not do for matching, because a premise can also carry wrong matches that are only on
// offer.
MString correctAnswerOf(const MQuestion& question) {
    for (const auto& answer : question.getAnswers())
        if (answer->isCorrect()) return plainTextOf(answer->getText());
    return {};
}

TEST_F(WebCTPackageTest, TheActionOfASetvarDecidesWhetherAConditionGivesCredit) {
    // What counts is whether the action raises the score. Adding 50 does, subtracting 50 does not;
    // multiplying by 2 does, multiplying by 0.5 or dividing by 2 does not; adding -5 lowers it.
    // "D" has no action and sets 1, so it is credited. Choices that no condition names, D and E in
    // the first case, stay wrong.
    const std::pair<std::string, std::vector<bool>> choiceCases[] = {
        {scored(equal("A"), "Add", "50") + scored(equal("B"), "Subtract", "50") + scored(equal("C"), "Add", "50"),
         {true, false, true, false, false}},
        {scored(equal("A"), "Multiply", "0.5") + scored(equal("B"), "Multiply", "2") +
             scored(equal("C"), "Divide", "2") + scored(equal("D"), "", "1") + scored(equal("E"), "Add", "-5"),
         {false, true, false, true, false}},
    };
    for (const auto& [conditions, key] : choiceCases) {
        const auto questions =
            read(choiceItem("Pick the even numbers.", {"2", "3", "4", "6", "7"}, processing(conditions)));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(keyOf(*questions[0]), key) << conditions;
    }

    // When only one of the two responses is named and it costs points, the other must be the right
    // one: subtracting for "false" gives true, and multiplying by 0 for "tf1" gives false.
    const std::pair<std::string, bool> trueFalseCases[] = {
        {scored(equal("tf2"), "Subtract", "100") + scored(equal("tf1"), "Add", "100"), true},
        {scored(equal("false"), "Subtract", "100"), true},
        {scored(equal("tf1"), "Multiply", "0"), false},
    };
    for (const auto& [conditions, answer] : trueFalseCases) {
        const auto item = QtiItemReader{*exam.exam}.read(asBytes(trueFalseItem(conditions)));
        ASSERT_TRUE(item && item->questions.size() == 1u);
        EXPECT_EQ(item->questions[0]->getTrueFalseAnswer(), answer) << conditions;
        // An answer found by elimination is a real key, so it must not be reported as a missing
        // one.
        EXPECT_THAT(item->notes, testing::IsEmpty()) << conditions;
    }

    const auto typed = read(shortAnswerItem(scored(equal("5"), "Subtract", "100") + scored(equal("4"), "Add", "100")));
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(correctAnswerOf(*typed[0]), "4");
    // The penalised "5" must not survive as a further accepted form of the answer either.
    EXPECT_EQ(typed[0]->getAnswers()[0]->getEvaluatedTextCount(), 0);

    // For Cat the penalised match comes first and the credited "m3" second, so taking the first
    // condition that names the premise would give Kitten instead of Foal.
    const auto matched =
        read(premiseMatchingItem(scored(equal("m1", "cat"), "Subtract", "100") +
                                 scored(equal("m3", "cat"), "Add", "100") + scored(equal("m2", "cow"), "Add", "100")));
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_EQ(correctAnswerOf(*matched[0]), "Foal");
    EXPECT_EQ(correctAnswerOf(*matched[1]), "Calf");
}

TEST_F(WebCTPackageTest, AnItemThatCreditsNoAnswerSaysSoWhateverItsType) {
    // A survey item scores every response zero through a catch-all condition, so it has processing
    // but no right answer.
    const std::string survey = processing(scored("<other/>", "Set", "0"));
    // A choice item is not solved by elimination, even with two choices: subtracting for A does
    // not make B correct, and the item is reported as having no key. For the true/false item "tf2"
    // is named first, so False stands in and the note says so. The last case has a proper key and
    // must stay silent.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {choiceItem("How did you find the course?", {"Easy", "Hard"}, survey),
         {"no answer that it accepts could be read, so it has no key."}},
        {choiceItem("Pick one.", {"x", "y"}, ""), {"no answer that it accepts could be read, so it has no key."}},
        {choiceItem("Pick one.", {"x", "y"}, processing(scored(equal("A"), "Subtract", "1"))),
         {"no answer that it accepts could be read, so it has no key."}},
        {shortAnswerItem(scored(equal("4"), "Subtract", "100")),
         {"no answer that it accepts could be read, so it has no key."}},
        {trueFalseItem(credited(equal("tf2"), "0") + credited(equal("tf1"), "0")),
         {"no answer that it accepts could be read, so it has no key; False, its first response, stands in for one."}},
        {choiceItem("Pick one.", {"x", "y"}, processing(credited(equal("B")))), {}},
    };
    for (const auto& [item, notes] : cases) {
        const auto read = QtiItemReader{*exam.exam}.read(asBytes(item));
        ASSERT_TRUE(read && read->questions.size() == 1u) << item;
        std::vector<std::string> said;
        for (const MString& note : read->notes) said.push_back(note.toUtf8());
        // The complete notes are compared, so a changed wording or an additional note fails as
        // well.
        EXPECT_EQ(said, notes) << item;
    }
}

TEST_F(WebCTPackageTest, APackageLeavesOutOnlyWhatCannotBeReadAndSaysWhatAndWhy) {
    const std::string zip = folder / "Mixed.zip";
    const std::string tf = trueFalseItem(condition("r", "tf1"));
    // In order these give one question, a parse failure, two questions, an item without premises,
    // a reference to a file that is not packed, and one question whose only key is a range. The
    // numbers in the messages below follow from this order.
    WebCTPackageBuilder{}
        .item(tf)
        .item("<questestinterop><item>")
        .item(premiseMatchingItem(credited(equal("m1", "cat")) + credited(equal("m2", "cow"))))
        .item(qtiItem("WCT_Matching", "<presentation>" + qtiMaterial("Match nothing.") + "</presentation>"))
        .itemAt("items/gone.xml")
        .item(shortAnswerItem(credited("<vargte respident=\"r\">3</vargte>")))
        .write(zip);
    const PackageImport result = WebCTPackage{MString::fromUtf8(zip)}.importInto(*exam.exam);
    EXPECT_TRUE(result.imported) << result.message;
    ASSERT_EQ(exam.node()->getChildCount(), 4);
    EXPECT_EQ(result.questions, 4) << "questions placed, not items";

    EXPECT_TRUE(question(1)->getTrueFalseAnswer());
    EXPECT_EQ(plainTextOf(question(2)->getText()), "Cat");
    EXPECT_THAT(answerTexts(*question(2)), ElementsAre("Kitten"));
    EXPECT_EQ(plainTextOf(question(3)->getText()), "Cow");
    // No condition uses the foal, so it ends up with the last premise as a wrong answer, just like
    // a surplus match in a WebCT matching item.
    EXPECT_THAT(answerTexts(*question(3)), ElementsAre("Calf", "Foal")) << "the foil stays on offer";
    EXPECT_THAT(keyOf(*question(3)), ElementsAre(true, false));
    EXPECT_EQ(question(2)->getInstructionName(), question(3)->getInstructionName());

    const std::string message = result.message.toUtf8();
    // An item that was left out has no number of its own, so its place is given by the last
    // question before it. Items 4 and "gone" both follow the two matching premises and therefore
    // both say "after question 3".
    EXPECT_THAT(message, HasSubstr("\"items/item2.xml\", after question 1, was left out: it is not well-formed XML"));
    EXPECT_THAT(message, HasSubstr("\"items/item4.xml\", after question 3, was left out: it holds no premises"));
    EXPECT_THAT(message, HasSubstr("\"items/gone.xml\", after question 3, was left out: it is missing"));
    // The range item is imported, so it is reported under its own question number and not as left
    // out.
    EXPECT_THAT(message, HasSubstr("Question 4: it accepts any answer at least \"3\""));
    EXPECT_THAT(message, StartsWith("4 questions were imported; these were not"));
}

TEST(PackageManifestTest, AResourceNamesTheFileOfItsFileEntryAfterItsOwnMetadata) {
    // The first resource has a metadata element before its file entry, so the file has to be
    // looked up by element name and not taken as the first child. The second resource has no type
    // and must be listed all the same.
    const std::string xml = "<manifest><metadata><schema>webct.cis</schema></metadata><resources>"
                            "<resource identifier=\"q1\" type=\"webct.manifest\"><metadata><lom/></metadata>"
                            "<file href=\"questions/q1.xml\"/></resource>"
                            "<resource identifier=\"q2\"><file href=\"questions/q2.xml\"/></resource>"
                            "</resources></manifest>";
    const auto manifest = readPackageManifest(ByteSpan{reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->isWebCT);
    // Marking the first resource as the manifest does not remove it: its file still heads the list
    // of references, and the caller can decide what to do with it.
    EXPECT_TRUE(manifest->firstIsManifest);
    EXPECT_THAT(manifest->references, ElementsAre("questions/q1.xml", "questions/q2.xml"));
}

TEST(PackageManifestTest, ElementsWithANamespacePrefixAreReadByTheirNames) {
    // Every element carries the prefix while the attributes do not, so a comparison with full tag
    // names such as "manifest" would find nothing here.
    const std::string xml = "<imscp:manifest xmlns:imscp=\"http://www.imsglobal.org/xsd/imscp_v1p1\">"
                            "<imscp:metadata><imscp:schema>webct.cis</imscp:schema></imscp:metadata>"
                            "<imscp:resources><imscp:resource type=\"webct.manifest\">"
                            "<imscp:file href=\"questions/q1.xml\"/></imscp:resource></imscp:resources>"
                            "</imscp:manifest>";
    const auto manifest = readPackageManifest(asBytes(xml));
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->isWebCT);
    EXPECT_TRUE(manifest->firstIsManifest);
    EXPECT_THAT(manifest->references, ElementsAre("questions/q1.xml"));
}

// Runs against the launched application, because the command needs windows, a file chooser and
// alerts.
class PackageImportCommandTest : public AppFixture {
protected:
    PackageImportCommandTest() { launch(); }
};

TEST_F(PackageImportCommandTest, APackageOpensAsADockedTestAndLeavesNothingBehind) {
    const std::string zip = folder / "Unit 3.zip";
    const std::string tf = qtiItem("WCT_TrueFalse", "<presentation><flow>" + qtiMaterial("Fish swim.") +
                                                        "</flow></presentation>" + processing(condition("r", "true")));
    WebCTPackageBuilder{}.item(tf).item(tf).write(zip);

    // The chooser's answer has to be set before the command runs, since the command asks for the
    // file while it is running.
    ui.expectChooser(zip);
    ASSERT_TRUE(runCommand<CImportWebCT>());
    auto& window = documentWindow<VExamWin>();
    EXPECT_EQ(window.getProblemSet()->getTopNode()->getChildCount(), 2);
    // The new document takes the package's name with the extension changed to .tst, although no
    // such file is written beside the package.
    EXPECT_EQ(getFileName(window.getDocument()->getUserPath()), "Unit 3.tst");
    EXPECT_TRUE(window.isModified()) << "a test that no file of the user's holds yet is not closed without asking";
    EXPECT_THAT(folder.names(), ElementsAre("Unit 3.zip")) << "nothing is unpacked beside the package";

    const std::string damaged = folder / "Unit 4.zip";
    WebCTPackageBuilder{true, "IMS Content"}.item(tf).write(damaged);
    ui.expectChooser(damaged);
    // The alert must also be announced before the command runs. The schema is the wrong one, so
    // the package opens but is refused.
    ui.expectAlert("does not appear to be a valid");
    EXPECT_FALSE(runCommand<CImportWebCT>());
    // Comparing addresses shows that the current document window is still the one from the first
    // import and not a new window with the same contents.
    EXPECT_EQ(&documentWindow<VExamWin>(), &window) << "a package that fails opens no test";
    // This fixture does not derive from WebCTPackageTest, so it repeats the search for unpacking
    // folders here. The check covers both the successful and the refused import.
    for (const auto& entry : os::listFolder(toSystemPath(getTempFolderPath())))
        EXPECT_FALSE(entry.name.starts_with("package-")) << entry.name;
}

} // namespace
} // namespace quillet::test
