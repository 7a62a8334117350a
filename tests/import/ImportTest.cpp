/*
 * Runs Moodle XML and tagged text, plain or RTF, through the importers into a small testbank and
 * checks what arrives: texts, keys, feedback, looks, the message about losses, and the memory and
 * file space used. The fixture holds a testbank with one chapter, so the first import of a test
 * that brings questions becomes chapter 2 and the next one chapter 3. Free helpers turn formatted
 * texts into strings that can be compared, and generated quizzes with a progress watcher serve the
 * tests on cache and size. Several tests reopen the testbank between import and check, so that the
 * stored form is what gets read.
 */
#include "import/MoodleReader.h"
#include "import/TaggedTextReader.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MRichText.h"
#include "model/text/ParagraphFormat.h"
#include "model/text/TextDocuments.h"
#include "objectstore/DbCache.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The members are built before the constructor body runs, and user before bank, so the testbank
// exists when its first chapter is added and is destroyed before the scripted user.
class ImportTest : public ModelFixture {
protected:
    // This chapter is what the tests count from: an import with questions lands behind it as node
    // 2, and one without any must leave the child count at 1.
    ImportTest() { bank.chapter("First").add({.text = "Already there."}); }

    // Wraps bare question elements in a declaration and a quiz root. No encoding is declared here;
    // tests of encodings or broken files call importMoodleXml themselves.
    ImportResult moodle(const std::string& questions) {
        return importMoodleXml(asBytes("<?xml version=\"1.0\"?><quiz>" + questions + "</quiz>"), {.book = bank.book});
    }
    ImportResult tagged(const std::string& text, TaggedForm form = TaggedForm::PlainText) {
        return importQuarrytomeData(asBytes(text), form, {.book = bank.book});
    }
    /// The questions of the imported chapter, in order.
    std::vector<MRefPtr<MQuestion>> imported() const {
        // Looks under the second chapter, so after two imports in one test it still gives the
        // questions of the first. The nodes are collected anew at each call, which is why it can
        // be used again after bank.reopen().
        NodeList leaves;
        bank.node(2)->collectContentNodes(leaves);
        std::vector<MRefPtr<MQuestion>> questions;
        // A leaf without a question is passed over, so the positions in the result are those of
        // the questions, not of the nodes.
        for (const auto& node : leaves)
            if (const auto question = node->getQuestion()) questions.push_back(question);
        return questions;
    }
    /// With the engine's paragraph ends and line breaks.
    static std::u16string textOf(const MRefPtr<MFormattedText>& text) {
        // In the result a line break reads as one \r and the step from one paragraph to the next
        // as \r\r: "Yes", then a paragraph "two", gives "Yes\r\rtwo".
        const FormattedTextAccess doc{text};
        return rtGetText(*doc);
    }
    // Puts the key into the same strings as the texts: a correct answer gets a leading asterisk,
    // so "*Ici", "Là" says that the first of two answers is right. One ElementsAre then checks
    // number, order, text and key together.
    static std::vector<std::string> answersOf(const MQuestion& question) {
        std::vector<std::string> texts;
        for (const auto& answer : question.getAnswers())
            texts.push_back((answer->isCorrect() ? "*" : "") + answer->getText()->getPlainText().toUtf8());
        return texts;
    }

    ScriptedUser user;
    TestBank bank{pathOf("Imports.BOK")};
};

/// The text as runs of one look, "font points [bold] [italic] [indent n]: characters" one to a line, with paragraph
/// ends as "¶".
std::string looksOf(const MRefPtr<MFormattedText>& text) {
    // Works character by character: the look at each offset is spelled out and compared with the
    // one before, and a new line is begun where they differ. Styles that are stored separately but
    // look the same therefore merge into one run.
    const FormattedTextAccess doc{text};
    const std::u16string characters = rtGetText(*doc);
    std::string looks;
    std::string last;
    for (RtOffset offset = 0; offset < doc->textSize; ++offset) {
        const RtStyleInfo& style = rtGetStyleAtOffset(*doc, offset);
        const std::int32_t indent = rtGetParInfoAtOffset(*doc, offset).leftIndent;
        // The point size is held with 16 bits of fraction, which the shift drops: 655360 becomes
        // 10, and so would 10.5 points. An indent is written when it is not zero, so plain text
        // stays short in the expectations.
        std::string look = MString{doc->fonts[style.fontIndex].name}.toUtf8() + " " +
                           std::to_string(style.pointSize >> 16) + (style.has(RtStyleItem::Bold) ? " bold" : "") +
                           (style.has(RtStyleItem::Italic) ? " italic" : "") +
                           (indent != 0 ? " indent " + std::to_string(indent) : "");
        // The first run gets no line break in front of it. For an empty text the loop never runs
        // and the result is an empty string.
        if (look != last) looks += (looks.empty() ? "" : "\n") + look + ": ";
        const char16_t character = characters[static_cast<std::size_t>(offset)];
        looks += character == u'\r' ? "¶" : MString{character}.toUtf8();
        // Moving is fine here, since look is made afresh for the next offset.
        last = std::move(look);
    }
    return looks;
}

/// "name; name; ..." in their order.
std::string namedStylesOf(const MRefPtr<MFormattedText>& text) {
    // Named styles are numbered from 1 up to and including their count. Each name is followed by a
    // semicolon, the last one too, so two results can be joined and a text without named styles
    // gives an empty string.
    const FormattedTextAccess doc{text};
    std::string names;
    for (std::int32_t index = 1; index <= rtCountNamedStyles(*doc); ++index)
        names += MString{rtGetNamedStyle(*doc, index)->name}.toUtf8() + ";";
    return names;
}

/// Every text of every question under the node: its own, then each answer's and its feedback.
std::vector<MRefPtr<MFormattedText>> textsUnder(MNode& top) {
    // The order matters to callers that compare by position: question, answer 1, feedback 1,
    // answer 2 and so on. An answer without feedback adds no entry, so the positions after it move
    // up.
    NodeList leaves;
    top.collectContentNodes(leaves);
    std::vector<MRefPtr<MFormattedText>> texts;
    for (const auto& node : leaves) {
        const auto question = node->getQuestion();
        if (!question) continue;
        texts.push_back(question->getText());
        for (const auto& answer : question->getAnswers()) {
            texts.push_back(answer->getText());
            if (const auto feedback = answer->getFeedback()) texts.push_back(feedback);
        }
    }
    return texts;
}

// Besides two importable questions the quiz holds a category, two unsupported types, and text
// elements inside a hint and a tag. Those last two must not be mistaken for answers, although the
// hint stands between the answers.
TEST_F(ImportTest, MoodleQuestionsKeepTheirAccentsAnswersAndFeedback) {
    const ImportResult result = moodle(
        R"(<question type="category"><category><text>Top</text></category></question>)"
        R"(<question type="multichoice"><questiontext format="html"><text><![CDATA[<p>Où est <b>l'élève</b>?</p>]]>)"
        R"(</text></questiontext><answer fraction="100"><text>Ici</text><feedback><text>Très bien</text></feedback>)"
        R"(</answer><hint><text>Not an answer</text></hint><answer fraction="0"><text>Là</text></answer>)"
        R"(<tags><tag><text>x</text></tag></tags></question>)"
        R"(<question type="matching"><questiontext><text>Pairs</text></questiontext></question>)"
        R"(<question type="calculated"><questiontext><text>Skipped</text></questiontext></question>)"
        R"(<question type="ddwtos"><questiontext><text>Skipped</text></questiontext></question>)");
    // Of the five question elements, the multichoice and the matching one are imported, calculated
    // and ddwtos are reported as skipped, and the category counts as neither.
    EXPECT_EQ(result.questions, 2);
    EXPECT_THAT(result.message.toUtf8(), HasSubstr("Skipped, being of a type that cannot be imported: 2 questions."));
    EXPECT_THAT(result.message.toUtf8(),
                HasSubstr("Left empty, because matching questions cannot be read: 1 question."));

    const auto questions = imported();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0]->getText()->getPlainText(), u"Où est l'élève?");
    EXPECT_THAT(answersOf(*questions[0]), ElementsAre("*Ici", "Là"));
    // Answers are numbered from 1, while the vector of questions starts at 0.
    EXPECT_EQ(questions[0]->getAnswer(1)->getFeedback()->getPlainText(), u"Très bien");

    // Before this, the texts might have been right in memory alone. Fetching the questions again
    // after the reopen checks that the accents survive being stored.
    bank.reopen();
    ASSERT_EQ(imported().size(), 2u);
    EXPECT_EQ(imported()[0]->getText()->getPlainText(), u"Où est l'élève?");
}

// Editors leave a break or an empty paragraph behind the last words. What is trimmed is the tail
// of each text, in questions, answers and feedback alike, while breaks between words have to stay.
TEST_F(ImportTest, MoodleTextsLoseTheLineBreaksAndEmptyParagraphsAtTheirEnd) {
    moodle(R"(<question type="multichoice"><questiontext format="html"><text><![CDATA[)"
           R"(<p dir="ltr">Which<br>is even?<br></p><p dir="ltr"><br></p><p></p>]]></text></questiontext>)"
           R"(<answer fraction="100"><text><![CDATA[<p dir="ltr">2<br></p>]]></text>)"
           R"(<feedback><text><![CDATA[<p>Yes</p><p>two<br> <br></p>]]></text></feedback></answer>)"
           R"(<answer fraction="0"><text><![CDATA[<p dir="ltr">3<br><br></p>]]></text></answer></question>)");
    const auto questions = imported();
    ASSERT_EQ(questions.size(), 1u);
    // The break after "Which" stays as \r. The break after "even?", the paragraph holding just a
    // break and the empty paragraph all go.
    EXPECT_EQ(textOf(questions[0]->getText()), u"Which\ris even?");
    EXPECT_EQ(textOf(questions[0]->getAnswer(1)->getText()), u"2");
    // The tail here is a break, a space and another break, so trimming must go on past white space
    // between breaks. The paragraph boundary after "Yes" is inside the text and stays.
    EXPECT_EQ(textOf(questions[0]->getAnswer(1)->getFeedback()), u"Yes\r\rtwo");
    EXPECT_EQ(textOf(questions[0]->getAnswer(2)->getText()), u"3");
}

// The format attribute decides what a line end means: a line break in auto-formatted text, a space
// in HTML, and an untouched character in markdown, which is taken as it is written.
TEST_F(ImportTest, MoodleTextsWrittenWithoutHtmlKeepTheirLines) {
    // The b and p tags are neither escaped nor in CDATA, so to an XML parser they are child
    // elements of the text. The reader has to take them as markup all the same.
    moodle("<question type=\"essay\"><questiontext format=\"moodle_auto_format\"><text>for i in range(3):\r\n"
           "    print(i)\n<b>done</b>\n<p>Next</p></text></questiontext></question>"
           "<question type=\"essay\"><questiontext format=\"html\"><text>one\ntwo</text></questiontext></question>"
           "<question type=\"essay\"><questiontext format=\"markdown\"><text>Explain **why**\n* a &lt; b"
           "</text></questiontext></question>");
    const auto questions = imported();
    ASSERT_EQ(questions.size(), 3u);
    // The line end written as \r\n gives a single break, the four spaces before "print" are
    // dropped, and the p element begins a new paragraph, hence \r\r before "Next".
    EXPECT_EQ(textOf(questions[0]->getText()), u"for i in range(3):\rprint(i)\rdone\r\rNext");
    EXPECT_EQ(textOf(questions[1]->getText()), u"one two");
    // The asterisks and the line feed stay as typed. The &lt; has become a plain less-than sign,
    // as it does in any XML text.
    EXPECT_EQ(textOf(questions[2]->getText()), u"Explain **why**\n* a < b");
}

// Losses are counted by question, so each expected number below depends on some questions that
// lose nothing standing beside those that do.
TEST_F(ImportTest, WhatAMoodleQuestionLosesIsSaid) {
    const ImportResult result =
        moodle(R"(<question type="shortanswer"><questiontext format="html"><text><![CDATA[<p>Name <IMG )"
               R"(src="data:image/png;base64,iVBORw0KGgo=" alt="dot"> it</p>]]></text></questiontext>)"
               R"(<answer fraction="100"><text>dot</text></answer></question>)"
               R"(<question type="essay"><questiontext><text><![CDATA[<img src="https://example.org/a.png">]]></text>)"
               R"(</questiontext></question>)"
               R"(<question type="essay"><questiontext><text>No picture</text></questiontext></question>)");
    // All three are imported. An embedded picture under an upper-case tag and a linked one each
    // count as a loss; the third question has none, which makes the reported number 2.
    EXPECT_EQ(result.questions, 3);
    EXPECT_THAT(result.message.toUtf8(), HasSubstr("Imported without their pictures or attached files: 2 questions."));

    // This second import goes to a chapter of its own, which imported() would not show, so the
    // result alone is checked.
    const ImportResult trueFalse =
        moodle(R"(<question type="truefalse"><questiontext><text>Flat?</text></questiontext><answer fraction="0">)"
               R"(<text>true</text><feedback><text><![CDATA[<p>It is round.</p>]]></text></feedback></answer>)"
               R"(<answer fraction="100"><text>false</text><feedback><text></text></feedback></answer></question>)"
               R"(<question type="truefalse"><questiontext><text>Round?</text></questiontext><answer fraction="100">)"
               R"(<text>true</text><feedback><text><![CDATA[<p></p>]]></text></feedback></answer></question>)");
    // Only the feedback "It is round." is reported as lost. An empty feedback, or one consisting
    // of an empty paragraph, has nothing to lose, so the second question is not counted.
    EXPECT_EQ(trueFalse.questions, 2);
    EXPECT_THAT(trueFalse.message.toUtf8(),
                HasSubstr("Imported without the feedback of their true/false answers: 1 question."));
}

// Covers the choice between key and no key: with an answer at 100 the lesser ones are not keys,
// and with none at 100 those that earn a part are. A negative fraction never makes a key here, as
// the answer "5" shows.
TEST_F(ImportTest, AMoodleAnswerWorthPartOfTheCreditIsAKeyOnlyWhereNoneIsWorthAllOfIt) {
    const ImportResult result = moodle(
        R"(<question type="numerical"><questiontext><text>2x = 300?</text></questiontext>)"
        R"(<answer fraction="100"><text>150</text><tolerance>0</tolerance></answer>)"
        R"(<answer fraction="25.0"><text>150.5</text><tolerance>0.5</tolerance></answer></question>)"
        R"(<question type="multichoice"><questiontext><text>Best?</text></questiontext><single>true</single>)"
        R"(<answer fraction="100"><text>Best</text></answer><answer fraction="50"><text>Good</text></answer></question>)"
        R"(<question type="multichoice"><questiontext><text>Even?</text></questiontext><single>false</single>)"
        R"(<answer fraction="50"><text>2</text></answer><answer fraction="50"><text>4</text></answer>)"
        R"(<answer fraction="-100"><text>5</text></answer></question>)"
        R"(<question type="shortanswer"><questiontext><text>Sky?</text></questiontext>)"
        R"(<answer fraction="50"><text>blue</text></answer></question>)"
        R"(<question type="numerical"><questiontext><text>Pi?</text></questiontext>)"
        R"(<answer fraction="100"><text>3.14</text><tolerance>0.01</tolerance></answer></question>)");
    // Keyed by question text so that each expectation names its question. The size check that
    // follows would notice two questions falling together under one text.
    std::map<std::string, std::vector<std::string>> answers;
    for (const auto& question : imported())
        answers[question->getText()->getPlainText().toUtf8()] = answersOf(*question);
    ASSERT_EQ(answers.size(), 5u);
    // The answer worth 25.0 stands beside one worth 100, so it loses its mark and is reported
    // below, with the percentage spelled as the file has it.
    EXPECT_THAT(answers["2x = 300?"], ElementsAre("*150", "150.5"));
    EXPECT_THAT(answers["Best?"], ElementsAre("*Best", "Good"));
    // Where several choices are right, each earns its part.
    EXPECT_THAT(answers["Even?"], ElementsAre("*2", "*4", "5"));
    // The same 50 that made "Good" a wrong answer makes "blue" the key, because nothing in this
    // question earns more. That choice is reported too.
    EXPECT_THAT(answers["Sky?"], ElementsAre("*blue"));
    EXPECT_THAT(answers["Pi?"], ElementsAre("*3.14"));

    const std::string message = result.message.toUtf8();
    EXPECT_THAT(message, HasSubstr("Question 1: the answer \"150.5\" earns part of the credit (25.0%), which a key "
                                   "cannot hold, so it is not marked correct."));
    EXPECT_THAT(message, HasSubstr("Question 2: the answer \"Good\" earns part of the credit (50%)"));
    // Two halves in a question with several right choices are the ordinary way to share the
    // credit, so nothing is said about them.
    EXPECT_THAT(message, testing::Not(HasSubstr("Question 3:")));
    EXPECT_THAT(message, HasSubstr("Question 4: the answer \"blue\" earns only part of the credit (50%), yet is "
                                   "marked correct, since no answer earns all of it."));
    EXPECT_THAT(message, HasSubstr("Question 5: the answer \"3.14\" is right within 0.01 of it, which a key cannot "
                                   "hold; mark answers near it by hand."));
    // A tolerance of 0 loses nothing and must not be reported. The closing quotation mark after
    // 150 keeps this check from matching the answer "150.5".
    EXPECT_THAT(message, testing::Not(HasSubstr("\"150\" is right within")));
}

// Here the picture is given in elements beside the question text instead of in an img tag. Empty
// elements, in either spelling, mean that there is no picture.
TEST_F(ImportTest, APictureInTheOlderMoodleFieldsIsNamedAsNotImported) {
    const ImportResult result =
        moodle(R"(<question type="essay"><questiontext><text>No picture</text></questiontext><image></image>)"
               R"(<image_base64/></question>)"
               R"(<question type="multichoice"><questiontext><text>Which bird?</text></questiontext>)"
               R"(<image>pics/owl &amp; moon.jpg</image><image_base64>/9j/4AAQSkZJRg==</image_base64>)"
               R"(<answer fraction="100"><text>Owl</text></answer></question>)"
               R"(<question type="matching"><questiontext><text>Match</text></questiontext>)"
               R"(<image_base64>iVBORw0KGgo=</image_base64></question>)");
    EXPECT_EQ(result.questions, 3);
    const std::string message = result.message.toUtf8();
    // Question 2 has both a name and data but counts once. Question 3 counts although it is a
    // matching question, whose content cannot be read.
    EXPECT_THAT(message, HasSubstr("Imported without their pictures or attached files: 2 questions."));
    // A picture with a file name is reported under it, with &amp; decoded. One that consists of
    // data alone has no name to give and is described by its question's number.
    EXPECT_THAT(message, HasSubstr("Pictures not imported: \"pics/owl & moon.jpg\" of question 2; the picture "
                                   "written into question 3."));
}

TEST_F(ImportTest, MoodleShortAndNumericalKeysStayAsTheStudentTypesThem) {
    // The answers of these types are plain text even where the file calls them auto-formatted; their feedback is not.
    moodle(R"(<question type="shortanswer"><questiontext><text>Write a is less than b</text></questiontext>)"
           R"(<answer fraction="100" format="moodle_auto_format"><text><![CDATA[a<b]]></text>)"
           R"(<feedback format="html"><text><![CDATA[<p>So <b>a</b> &lt; b</p>]]></text></feedback></answer>)"
           R"(<answer fraction="50" format="moodle_auto_format"><text><![CDATA[<p>R&D &amp; <b></p>]]></text></answer>)"
           R"(</question><question type="numerical"><questiontext><text>How far?</text></questiontext>)"
           R"(<answer fraction="100"><text><![CDATA[<5]]></text></answer></question>)"
           R"(<question type="multichoice"><questiontext><text>Which?</text></questiontext>)"
           R"(<answer fraction="100" format="html"><text><![CDATA[<b>Bold</b> &lt;]]></text></answer></question>)");
    const auto questions = imported();
    ASSERT_EQ(questions.size(), 3u);
    // "a<b" stays whole, where reading it as HTML could take "<b" for a tag. In the second answer
    // the enclosing paragraph tags go, but the entity and the inner <b> stay as characters. It is
    // worth 50 beside a 100 and so has no asterisk.
    EXPECT_THAT(answersOf(*questions[0]), ElementsAre("*a<b", "R&D &amp; <b>"));
    EXPECT_EQ(questions[0]->getAnswer(1)->getFeedback()->getPlainText(), u"So a < b");
    EXPECT_THAT(answersOf(*questions[1]), ElementsAre("*<5"));
    // The counterpart: a multichoice answer marked as HTML does have its tags and entities read.
    EXPECT_THAT(answersOf(*questions[2]), ElementsAre("*Bold <"));
}

// The expected strings are in UTF-8, whatever the bytes of the file are. One import per case shows
// that declaration, byte order mark and the bytes themselves all have a say.
TEST_F(ImportTest, AMoodleFileIsReadInTheEncodingThatItDeclares) {
    const auto essay = [](std::string_view encoding, std::string_view text) {
        return R"(<?xml version="1.0" encoding=")" + std::string{encoding} +
               R"("?><quiz><question type="essay"><questiontext><text>)" + std::string{text} +
               "</text></questiontext></question></quiz>";
    };
    // Widens ASCII to UTF-16 by pairing each byte with a zero, in the order that the mark at the
    // front announces. Characters beyond ASCII would come out wrong, so the text passed in must
    // have none.
    const auto inUtf16 = [](std::string_view ascii, bool lowFirst) {
        std::string bytes = lowFirst ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : ascii) bytes += lowFirst ? std::string{c, '\0'} : std::string{'\0', c};
        return bytes;
    };
    const std::string utf16 = R"(<?xml version="1.0" encoding="UTF-16"?><quiz><question type="essay">)"
                              "<questiontext><text>Why?</text></questiontext></question></quiz>";
    // Latin-1 under two of its names, UTF-8 in files that say Latin-1 or nothing, and UTF-16 after its mark.
    const std::pair<std::string, const char*> cases[] = {
        {inUtf16(utf16, true), "Why?"},
        {inUtf16(utf16, false), "Why?"},
        {essay("ISO-8859-1", "\xC0 la fa\xE7on"), "À la façon"},
        {essay("windows-1252", "\x80 \xE9t\xE9"), "€ été"},
        {essay("latin1", "D\xC3\xA9j\xC3\xA0"), "Déjà"},
        {"<quiz><question type=\"essay\"><questiontext><text>\xC3\xA0</text></questiontext></question></quiz>", "à"},
    };
    // Each import adds one chapter, so the counter starts at 2 and moves on with every case. A
    // case that imported nothing would make the lookups after it miss their chapter.
    for (int chapter = 2; const auto& [file, text] : cases) {
        importMoodleXml(asBytes(file), {.book = bank.book});
        EXPECT_EQ(bank.node(chapter++, 1, 1)->getQuestion()->getText()->getPlainText().toUtf8(), text) << file;
    }
}

// Broken XML, an empty quiz and a quiz with nothing but a category differ in their message but not
// in their effect: no chapter may be left behind, not even an empty one.
TEST_F(ImportTest, AFileWithoutQuestionsSaysSoAndChangesNothing) {
    const std::pair<std::string, const char*> cases[] = {
        {"<quiz><question type=\"multichoice\">", "not well-formed"},
        {"<quiz></quiz>", "No questions found."},
        {"<quiz><question type=\"category\"/></quiz>", "No questions found."},
    };
    for (const auto& [file, message] : cases) {
        const ImportResult result = importMoodleXml(asBytes(file), {.book = bank.book});
        EXPECT_EQ(result.questions, 0);
        EXPECT_THAT(result.message.toUtf8(), HasSubstr(message)) << file;
        // Checked after every case, so a stray chapter is put down to the file that caused it.
        EXPECT_EQ(bank.node()->getChildCount(), 1);
    }
    EXPECT_EQ(tagged("No commands at all\n").message, "No questions found.");
    EXPECT_EQ(bank.node()->getChildCount(), 1);
}

// The first question mixes commands that matter with others that have no place in it, the second
// is of an unknown type, and the third has a figure.
TEST_F(ImportTest, TaggedTextSkipsWhatTheWriterAddsAndKeepsTheRest) {
    // The import asks this question while it runs, so the answer has to be scripted before the
    // call.
    user.expectAlert("copy existing explanation", "No");
    const ImportResult result =
        tagged(".TYPE\nMC\n.QUE\nWhich is prime?\n.COMMENT\nA note\n.A\n4\n.B\nF 7\n.K\nEleven\n"
               ".ANS\n?,B,3\n.BLANK\n-4\n.TOPIC\nPrimes\n.END\n"
               ".TYPE\nXX\n.QUE\nUnknown\n.END\n"
               ".TYPE\nTF\n.QUE\nTrue?\n.ANS\nT\n.FIG\n[picture]\n.END\n");
    EXPECT_EQ(result.questions, 2);
    EXPECT_THAT(result.message.toUtf8(), HasSubstr("1 question"));
    const auto questions = imported();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0]->getText()->getPlainText(), "Which is prime?");
    // The texts under .COMMENT, .K and .TOPIC do not turn up among the answers. The F in front of
    // 7 is not part of the text either but pins that answer, and the B within the .ANS line makes
    // it the key.
    EXPECT_THAT(answersOf(*questions[0]), ElementsAre("4", "*7"));
    EXPECT_TRUE(questions[0]->getAnswer(2)->isPinned());
    // The file asks for -4 under .BLANK; the question ends up with a workspace of 0.
    EXPECT_EQ(questions[0]->getWorkspace(), 0);
    EXPECT_THAT(questions[1]->getText()->getPlainText().toUtf8(), testing::StartsWith("[picture]"));
}

// In RTF the commands are paragraphs of the document, so they have to be found in its text while
// the formatting around them is kept.
TEST_F(ImportTest, TaggedRtfPutsTheFigureInFrontOfTheText) {
    user.expectAlert("copy existing explanation", "No");
    const ImportResult result = tagged(R"({\rtf1\ansi .TYPE\par MC\par .QUE\par Which is {\b bold}?\par .FIG\par )"
                                       R"(Figure 1\par .A\par Yes\par .B\par No\par .ANS\par A\par .END\par})",
                                       TaggedForm::Rtf);
    ASSERT_EQ(result.questions, 1);
    const auto question = imported().front();
    // In the file .FIG follows .QUE, yet the figure comes first in the question. The pattern
    // leaves open what separates the two.
    EXPECT_THAT(question->getText()->getPlainText().toUtf8(), testing::MatchesRegex("Figure 1.*Which is bold\\?"));
    EXPECT_THAT(answersOf(*question), ElementsAre("*Yes", "No"));
    const MString text = question->getText()->getPlainText();
    // Selects the four characters of "bold", so that the style asked for is that of this word and
    // not of the unformatted text around it.
    const auto bold = text.find("bold");
    question->getText()->setSelection(bold, bold + 4);
    EXPECT_TRUE(question->getText()->getTextStyle(true) & TextStyle::Bold);
}

// The question is complete and sits inside 10,000 nested groups. The import is expected to give up
// with a message, not to bring in part of the file.
TEST_F(ImportTest, TaggedRtfNestedTooDeeplyIsSaidToBe) {
    const std::string question = R"(.TYPE\par MC\par .QUE\par Deep?\par .A\par Yes\par .ANS\par A\par .END\par )";
    const ImportResult result =
        tagged(R"({\rtf1\ansi )" + std::string(10000, '{') + question + std::string(10000, '}') + "}", TaggedForm::Rtf);
    EXPECT_EQ(result.questions, 0);
    EXPECT_THAT(result.message.toUtf8(), HasSubstr("nested too deeply"));
}

TEST_F(ImportTest, TaggedQuestionsShareAnEqualInstructionAndKeepTheirDescriptors) {
    const std::string question = ".TYPE\nES\n.INS\nAnswer in full sentences.\n.QUE\nWhy?\n.SKILL\nReasoning\n.END\n";
    // The same question is imported twice, so both copies bring an equal instruction. The
    // assertion also guards the access to questions[1] below.
    ASSERT_EQ(tagged(question + question).questions, 2);
    const auto questions = imported();
    // Two empty names would be equal as well, so the name is first shown to exist. The skill is
    // checked in the same way.
    EXPECT_FALSE(questions[0]->getInstructionName().isEmpty());
    EXPECT_EQ(questions[0]->getInstructionName(), questions[1]->getInstructionName());
    EXPECT_EQ(questions[0]->getSkill(), questions[1]->getSkill());
    EXPECT_FALSE(questions[0]->getSkill().isEmpty());
}

/// Watches the import's memory at every question, and cancels it after `cancelAt` of them.
class Watcher final : public Progress {
public:
    // The default is a number of steps that no test reaches, so a watcher made without an argument
    // observes and never cancels.
    explicit Watcher(int cancelAt = INT32_MAX) : cancelAt_(cancelAt) {}

    // Samples the cache and the count of loaded texts at each step. The peaks are thus the highest
    // values seen at these moments, not of what happens between two of them.
    void step() override {
        ++steps;
        cached.push_back(DbCache::bytesInUse());
        mostCached = std::max(mostCached, DbCache::bytesInUse());
        mostTextsLoaded = std::max(mostTextsLoaded, MRichText::getLoadedCount());
    }
    // Turns true with the step numbered cancelAt_ and stays so. With 50, the import has 50
    // questions done when it learns that it should stop.
    bool isCancelled() override { return steps >= cancelAt_; }

    int steps = 0;
    std::vector<std::size_t> cached; ///< After each question.
    std::size_t mostCached = 0;
    int mostTextsLoaded = 0;

private:
    int cancelAt_;
};

// Makes questions that can be told apart: question 7 reads "Question 7?" with the number in bold,
// its answers are "7.1" to "7.4" with the first one right, and their feedback is "Because 1." to
// "Because 4.". That comes to nine texts per question.
std::string moodleQuestions(int count) {
    std::string xml;
    for (int number = 1; number <= count; ++number) {
        const std::string n = std::to_string(number);
        xml += R"(<question type="multichoice"><questiontext format="html"><text><![CDATA[<p>Question <b>)" + n +
               R"(</b>?</p>]]></text></questiontext>)";
        for (int choice = 1; choice <= 4; ++choice)
            xml += R"(<answer fraction=")" + std::string(choice == 1 ? "100" : "0") + R"("><text>)" + n + "." +
                   std::to_string(choice) + R"(</text><feedback><text>Because )" + std::to_string(choice) +
                   R"(.</text></feedback></answer>)";
        xml += "</question>";
    }
    return "<?xml version=\"1.0\"?><quiz>" + xml + "</quiz>";
}

TEST_F(ImportTest, AFileOfManyTimesTheCacheIsImportedWithinItAndCanBeCancelled) {
    // The questions take the cache many times over: each of them a tenth of it.
    constexpr std::size_t kBudget = 150'000;
    constexpr int kQuestions = 200;
    const std::string file = moodleQuestions(kQuestions);
    // The limit is set on the shared settings and has to be put back below. The checks in between
    // are EXPECTs, which let the test run on; a failing ASSERT would return and leave the small
    // cache to later tests.
    const std::size_t usualBudget = std::exchange(dbStoreSettings().cacheLimit, kBudget);

    Watcher watcher;
    const ImportResult result = importMoodleXml(asBytes(file), {.book = bank.book}, watcher);
    EXPECT_EQ(result.questions, kQuestions);
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toUtf8();
    EXPECT_LE(watcher.mostCached, kBudget);
    // Loaded texts are counted apart from the cache. At nine texts a question, 200 questions have
    // 1,800 of them, so staying below 50 shows that they are let go along the way.
    EXPECT_LT(watcher.mostTextsLoaded, 50);

    Watcher cancelling{50};
    // Cancelling keeps what has been imported so far: the result reports 50 questions, and they
    // are found in chapter 3 after the reopen below.
    EXPECT_EQ(importMoodleXml(asBytes(file), {.book = bank.book}, cancelling).questions, 50);
    EXPECT_LE(cancelling.mostCached, kBudget);
    dbStoreSettings().cacheLimit = usualBudget;
    bank.reopen();
    EXPECT_EQ(imported().size(), static_cast<std::size_t>(kQuestions));
    EXPECT_EQ(imported().back()->getAnswer(4)->getFeedback()->getPlainText(), u"Because 4.");
    NodeList second;
    bank.node(3)->collectContentNodes(second);
    EXPECT_EQ(second.count(), 50);
}

// With 250 questions the import passes two full hundreds and ends in the middle of the third, so
// the last texts must be released although no hundred is complete.
TEST_F(ImportTest, TextsLeaveMemoryOnceTheyAreSaved) {
    // The testbank is saved every 100 questions: the feedback of those since the last save may wait for it, no more.
    constexpr int kQuestions = 250;
    const int loadedBefore = MRichText::getLoadedCount();
    Watcher watcher;
    EXPECT_EQ(importMoodleXml(asBytes(moodleQuestions(kQuestions)), {.book = bank.book}, watcher).questions,
              kQuestions);
    // Each question has four feedbacks, so 100 unsaved questions may hold 400 texts on top of
    // those loaded before.
    EXPECT_LE(watcher.mostTextsLoaded, loadedBefore + 4 * 100);
    // Once the import is over, nothing of it may stay loaded, even the questions after the last
    // full hundred.
    EXPECT_LE(MRichText::getLoadedCount(), loadedBefore);
}

TEST_F(ImportTest, EachSaveOfAnImportGivesBackTheCacheThatItsQuestionsTook) {
    const std::size_t cachedBefore = DbCache::bytesInUse();
    Watcher watcher;
    EXPECT_EQ(importMoodleXml(asBytes(moodleQuestions(300)), {.book = bank.book}, watcher).questions, 300);
    // Saved after each 100 questions, which take far less than the cache.
    ASSERT_EQ(watcher.cached.size(), 300u);
    // Index 98 is the sample of question 99, the last one before the first save, and so shows the
    // cache nearly at its fullest. The next sample, index 99, is expected to show it after that
    // save.
    const std::size_t firstHundred = watcher.cached[98] - cachedBefore;
    // What stays is the nodes of the indexes by key, which the next questions are added to: a small share.
    for (const int saved : {99, 199, 299})
        EXPECT_LE(watcher.cached[saved] - cachedBefore, (saved + 1) / 100 * firstHundred / 20) << saved;
    // The highest sample of all 300 may exceed the first hundred's by a tenth. If the saves gave
    // nothing back, the later hundreds would pile up to about three times as much.
    EXPECT_LE(*std::ranges::max_element(watcher.cached) - cachedBefore, firstHundred + firstHundred / 10);
}

TEST_F(ImportTest, AnImportedQuestionCostsTheFileOnlyWhatItsTextsUse) {
    // Nine short texts, each with the styles, paragraph formats, fonts and named style that it uses, and the records of
    // the question, its answers and their index entries come to about 5.8 KB. Texts that kept all fifteen named
    // styles of imported HTML, used or not, made it 12.4 KB.
    constexpr std::uintmax_t kMostBytesPerQuestion = 8'000;
    constexpr int kQuestions = 200;
    // Reopening before each measurement brings the file to its stored state, so the difference in
    // size is the import's own.
    bank.reopen();
    const std::uintmax_t before = std::filesystem::file_size(bank.path.toUtf8());
    ASSERT_EQ(importMoodleXml(asBytes(moodleQuestions(kQuestions)), {.book = bank.book}).questions, kQuestions);
    bank.reopen();
    // The growth of the whole file is spread over the questions, so what the chapter itself takes
    // is included: 200 questions may add less than 1,600,000 bytes.
    EXPECT_LT((std::filesystem::file_size(bank.path.toUtf8()) - before) / kQuestions, kMostBytesPerQuestion);

    const std::vector<MRefPtr<MQuestion>> questions = imported();
    ASSERT_EQ(questions.size(), static_cast<std::size_t>(kQuestions));
    for (int number = 1; number <= kQuestions; ++number) {
        const MQuestion& question = *questions[static_cast<std::size_t>(number - 1)];
        const std::string n = std::to_string(number);
        // A small size must not come from lost formatting, so every text is compared as well. The
        // bold number splits the question into three runs of one font and size.
        EXPECT_EQ(looksOf(question.getText()), "Palatino 10: Question \nPalatino 10 bold: " + n + "\nPalatino 10: ?");
        EXPECT_EQ(namedStylesOf(question.getText()), "HTML Body;");
        for (int choice = 1; choice <= 4; ++choice) {
            const MAnswer& answer = *question.getAnswer(choice);
            const std::string c = std::to_string(choice);
            EXPECT_EQ(looksOf(answer.getText()), "Palatino 10: " + n + "." + c);
            EXPECT_EQ(looksOf(answer.getFeedback()), "Palatino 10: Because " + c + ".");
            EXPECT_EQ(namedStylesOf(answer.getText()) + namedStylesOf(answer.getFeedback()), "HTML Body;HTML Body;");
        }
    }
}

// The stored file stands for testbanks that users already have. It is read once as it is, saved
// after an edit of each text, and read again: the looks must be equal both times, while the unused
// named styles disappear.
TEST_F(ImportTest, ATestbankImportedBeforeOpensAsItDidAndKeepsItsLookWhenItsTextsAreSavedAgain) {
    // Imported while every text kept all the named styles of imported HTML, used or not.
    const MString path = pathOf("OldImports.BOK");
    // A copy is used because the test saves the testbank, and the file among the test data has to
    // stay as it was.
    std::filesystem::copy_file(QUILLET_IMPORT_FILES "/OldImports.BOK", path.toUtf8());
    const std::string allHtmlStyles = "HTML Body;HTML Pre-tag;HTML Teletype;HTML Code;HTML Code Def;HTML Var;"
                                      "HTML Blockquote;HTML Address;HTML Cite;HTML Heading 1;HTML Heading 2;"
                                      "HTML Heading 3;HTML Heading 4;HTML Heading 5;HTML Heading 6;";
    // What one text should look like in both rounds, and the named styles left after it is saved
    // again. An empty list means that the text has no named styles in the first round either.
    struct Text {
        std::string looks;
        std::string namedStylesInUse;
    };
    // In the order in which textsUnder gives them. "Heading" looks like the text around it but
    // uses a named style of its own, so the named styles must be compared besides the looks.
    const Text texts[] = {
        {"Palatino 10: Which \nPalatino 10 bold: bold\nPalatino 10:  and \nPalatino 10 italic: italic\n"
         "Palatino 10:  word?",
         "HTML Body;"},
        {"Palatino 10: the \nPalatino 10 bold: first", "HTML Body;"},
        {"Palatino 10: Right.", "HTML Body;"},
        {"Palatino 10: the second", "HTML Body;"},
        {"Palatino 10: No.", "HTML Body;"},
        {"Palatino 10: Heading¶¶Code: x = 1", "HTML Body;HTML Heading 3;"},
        {"Palatino 10: x", ""},
        {"Palatino 10: for i in a¶\nPalatino 10 indent 36: Quoted", "HTML Body;HTML Pre-tag;"},
    };
    // The lambda returns a value, and a googletest ASSERT can be used only in functions returning
    // void, hence the EXPECT.
    const auto open = [&] {
        auto document = makeRef<MBookDocument>(path);
        EXPECT_TRUE(document->openStore(true));
        return document;
    };

    auto document = open();
    std::vector<MRefPtr<MFormattedText>> found = textsUnder(*document->findBook()->getTopNode());
    // Has to be an ASSERT, since the loop indexes texts with the positions of found.
    ASSERT_EQ(found.size(), std::size(texts));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(looksOf(found[i]), texts[i].looks) << i;
        EXPECT_EQ(namedStylesOf(found[i]), texts[i].namedStylesInUse.empty() ? "" : allHtmlStyles) << i;
        // An edit that changes nothing is enough to have the text written again on saving, and
        // that is when named styles not in use are dropped.
        editText(*found[i], [](RtDocument&) {});
    }
    // Lets go of the test's references to the texts before the document is saved and closed, so
    // the second round starts from what the file holds.
    found.clear();
    ASSERT_TRUE(document->save());
    document->close();

    document = open();
    found = textsUnder(*document->findBook()->getTopNode());
    ASSERT_EQ(found.size(), std::size(texts));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(looksOf(found[i]), texts[i].looks) << i;
        // Now each text has just its own: the heading text, for example, goes from fifteen named
        // styles to "HTML Body" and "HTML Heading 3".
        EXPECT_EQ(namedStylesOf(found[i]), texts[i].namedStylesInUse) << i;
    }
}

} // namespace
} // namespace quillet::test
