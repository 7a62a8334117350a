/*
 * Checks the import of Gablewinds chapters from the bytes up: how files split into lines, how a
 * set of files becomes a chapter with sections, how an index is built from a testbank, and how the
 * dialogs lead a user through it. Plain files hold records by line position, coded files begin a
 * record with fields between slashes. The fixture writes both kinds into its folder, passes their
 * paths to the import and collects the messages it sends back. In the dialog test, the answers to
 * dialogs, file choosers and alerts are queued before the menu command that brings them up.
 */
#include "import/CTestbankImport.h"
#include "import/StudyGuideIndex.h"
#include "import/gablewinds/GablewindsChapter.h"
#include "import/gablewinds/GablewindsLines.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/BankWindow.h"
#include "support/Builders.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Form = GablewindsLines::Form;

std::vector<MString> linesOf(const std::string& bytes, Form form) {
    GablewindsLines lines{Bytes(bytes.begin(), bytes.end()), form};
    std::vector<MString> read;
    while (!lines.atEnd()) read.push_back(lines.next());
    return read;
}

// A line feed is passed over only right after a carriage return. In "two\r\r\nfour" the first
// return ends "two", the second ends an empty line, and the line feed after it disappears.
TEST(GablewindsLinesTest, PlainFilesPassOverOnlyTheSecondHalfOfALineEnd) {
    EXPECT_THAT(linesOf("one\r\ntwo\r\n", Form::Plain), ElementsAre("one", "two"));
    EXPECT_THAT(linesOf("one\ntwo\nthree", Form::Plain), ElementsAre("one", "two", "three"))
        << "single line ends keep the first character of each line";
    EXPECT_THAT(linesOf("one\rtwo\r\r\nfour", Form::Plain), ElementsAre("one", "two", "", "four"));
    // The length is given because the bytes include a NUL, at which a plain literal would stop;
    // eleven bytes end after the "d". The literal is split so that the "b" is not read as part of
    // the hexadecimal escape. Byte 0x16 ends a line here, while 0x1A and NUL drop out.
    EXPECT_THAT(linesOf(std::string{"a\x16"
                                    "b\r\n\x1a\r\nc\0d\r\n",
                                    11},
                        Form::Plain),
                ElementsAre("a", "b", "", "cd"));
    // 0x8E is é in the Mac Roman encoding.
    EXPECT_THAT(linesOf("caf\x8e\r\n", Form::Plain), ElementsAre(u"café"));
    // Both characters end a line here, so each pair leaves an empty line between the texts.
    EXPECT_THAT(linesOf("one\r\ntwo", Form::Coded), ElementsAre("one", "", "two")) << "coded files pass over nothing";
}

TEST(GablewindsLinesTest, TheChapterNumberIsEveryDigitOfTheName) {
    // The digits are joined into one number wherever they stand: B3CH4 gives 3 and 4, so 34. A
    // name without digits gives 0.
    for (const auto& [name, number] : {std::pair{"CH12", 12}, {"B3CH4", 34}, {"intro", 0}})
        EXPECT_EQ(chapterNumberFromName(name), number) << name;
}

std::vector<MString> namesOf(const MNode& node) {
    std::vector<MString> names;
    for (const auto& child : node.getChildren()) names.push_back(child->getName());
    return names;
}

class GablewindsImportTest : public ModelFixture {
protected:
    /// A plain file with the line ends it is written with.
    std::string plain(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return write(name, bytes);
    }
    std::string coded(const std::string& name, const std::vector<std::string>& lines) {
        // Coded files end their lines with a carriage return alone; a line feed after it would be
        // read as an additional empty line.
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r";
        return write(name, bytes);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        os::writeFile(folder / name, Bytes(bytes.begin(), bytes.end()));
        return folder / name;
    }

    // One node serves as both ends of the selection, and messages are collected instead of shown,
    // so a test can check that an import stayed silent.
    MRefPtr<MNode> import(const GablewindsFiles& files, Form form, ChapterPlacement placement = {},
                          MRefPtr<MNode> selected = {}) {
        return importGablewindsChapter(
            files, {.book = guide.book, .firstSelected = selected, .lastSelected = selected, .placement = placement},
            form, [this](const MString& message) { messages.push_back(message.toUtf8()); });
    }

    static MString textOf(const MNode& node) { return node.getQuestion()->getText()->getPlainText().trimmed(); }
    static std::vector<bool> keyOf(const MNode& node) {
        std::vector<bool> key;
        for (const auto& answer : node.getQuestion()->getAnswers()) key.push_back(answer->isCorrect());
        return key;
    }
    // A question holds a reference to its topic, which is looked up among the testbank's string
    // resources; a question without one gives an empty string.
    MString topicOf(const MNode& node) const {
        const auto topic = guide.book->getResourceManager()->getStringResource(node.getQuestion()->getTopic());
        return topic ? topic->getString() : MString{};
    }

    TestBank guide{pathOf("Guide.BOS")};
    // Collects over all imports of a test and is not cleared between them.
    std::vector<std::string> messages;
};

TEST_F(GablewindsImportTest, APlainChapterGetsItsTitleSectionsKeysVocabularyAndTopics) {
    guide.chapter("Chapter 1").add({.text = "Already there."});
    // The chapter number picks the words of the vocabulary, whose files cover more than one
    // chapter.
    GablewindsFiles files{.chapterNumber = 12};
    files.chapterTitle = MString::fromUtf8(plain("CH12.PRG", {"Living Cells"}));
    // A record is eight lines: the question, four choices, the letter of the right one, the page
    // and the topic number. The empty line at the end must not begin a third question.
    files.multipleChoice =
        MString::fromUtf8(plain("CH12.MC", {"What makes sugar?", "Roots", "Leaves", "Bark", "Seeds", "B", "p. 12", "1",
                                            "Which is alive?", "Rock", "Cell", "Rain", "Sand", "b", "p. 13", "2", ""}));
    files.trueFalse = MString::fromUtf8(plain("CH12.TF", {"Cells divide.", "T", "p. 14", "1"}));
    files.shortAnswer = MString::fromUtf8(plain("CH12.SA", {"Name the cell's power plant.", "Mitochondrion", "", "1"}));
    // The key lists words with their chapters, and the definitions stand in the two files below.
    // Osmosis belongs to chapter 7 and is left out although it has a definition. PHOTOSYNTHESIS
    // has to match "Photo-synthesis", so neither case nor the hyphen counts.
    files.vocabularyKey =
        MString::fromUtf8(plain("VOCAB.KEY", {"ATP energy 12", "OSMOSIS water 7", "PHOTOSYNTHESIS light 12"}));
    files.vocabularyFirstHalf = MString::fromUtf8(plain("VOCAB.AM", {"ATP", "The cell's fuel."}));
    files.vocabularySecondHalf = MString::fromUtf8(
        plain("VOCAB.NZ", {"Osmosis", "Water through a membrane.", "Photo-synthesis", "Making sugar from light."}));
    // Headings count only in unbroken sequence. After II the next must be III, so " IV. Skipped"
    // makes no topic, and neither does the unnumbered "Preface".
    files.outline = MString::fromUtf8(
        plain("CH12.TXT", {"Preface", " I. Cells", "Small units.", " II. Energy", "", " IV. Skipped"}));

    const auto chapter = import(files, Form::Plain);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(chapter->getName(), "Imported: Living Cells");
    EXPECT_EQ(guide.node()->getChildCount(), 2);
    // Sections have an order of their own: short answers come before true/false, although the
    // files are set the other way round above.
    EXPECT_THAT(namesOf(*chapter), ElementsAre("Multiple Choice Questions", "Short Answer Questions",
                                               "True/False Questions", "Vocabulary Questions"));

    const auto choices = chapter->getChild(1);
    ASSERT_EQ(choices->getChildCount(), 2);
    EXPECT_THAT(keyOf(*choices->getChild(1)), ElementsAre(false, true, false, false)) << "an upper-case letter too";
    EXPECT_EQ(choices->getChild(2)->getQuestion()->getPageReference(), "p. 13");
    EXPECT_EQ(chapter->getChild(2)->getChild(1)->getQuestion()->getAnswers()[0]->getText()->getPlainText(),
              "Mitochondrion");
    EXPECT_TRUE(chapter->getChild(3)->getChild(1)->getQuestion()->getTrueFalseAnswer()) << "\"T\" is true";

    const auto vocabulary = chapter->getChild(4);
    ASSERT_EQ(vocabulary->getChildCount(), 2);
    EXPECT_EQ(textOf(*vocabulary->getChild(1)), "ATP");
    EXPECT_EQ(textOf(*vocabulary->getChild(2)), "Photo-synthesis");

    std::vector<MString> topics;
    for (const auto& topic : guide.book->getResourceManager()->iterateByCategory("Topic"))
        topics.push_back(topic->getDescription());
    EXPECT_THAT(topics, ElementsAre("Cells", "Energy")) << "a heading that skips a number is body text";
}

TEST_F(GablewindsImportTest, ACodedChapterNamesTopicsByItsOwnOutline) {
    guide.chapter("Chapter 1").add({.text = "Already there."});
    // Puts a topic into the testbank ahead of the chapter's own. Counted through the testbank,
    // topic 2 would now be "Cells"; counted through the outline it is "Energy".
    guide.book->getResourceManager()->findOrAddString("Topic", "Older topic");
    GablewindsFiles files{.chapterNumber = 3};
    files.outline = MString::fromUtf8(coded("CH3.OUT", {"I. Cells", "Small.", "II. Energy"}));
    // The opening line holds the right letter, the page and the topic number, and any of these may
    // be empty. "/xb/" brings the feedback for choice b. The empty line before "c. Rock" does not
    // end the choices, but the jump from b to d in the second question breaks their sequence and
    // stops the file.
    files.multipleChoice = MString::fromUtf8(
        coded("CH3.MC", {"/b/p. 4/2/", "What powers a cell?", "a. Sand", "b. Sugar", "", "c. Rock", "/xb/", "It burns.",
                         "/a//1/", "Smallest unit?", "a. Cell", "b. Atom", "d. Rock"}));
    // Here only the lower-case letter begins a question, unlike in a plain file, where "T" is
    // accepted as the answer. The text after "/T//1/" is dropped with it.
    files.trueFalse =
        MString::fromUtf8(coded("CH3.TF", {"/T//1/", "Skipped.", "/t//1/", "Cells divide.", "/xt/", "They do."}));
    // A term is followed by its chapter and page. Only ATP belongs to chapter 3, and its
    // definition runs over two lines that are joined with a space.
    files.vocabularyKey = MString::fromUtf8(
        coded("GLOSS.TXT", {"/Osmosis/7//", "Water moves.", "/ATP/3/p. 9/", "The cell's fuel.", "over two lines"}));

    const auto chapter = import(files, Form::Coded);
    EXPECT_EQ(chapter->getName(), "Imported Gablewinds Chapter");
    // The broken sequence is the only thing reported; the refused "/T/" passes in silence.
    EXPECT_THAT(messages, ElementsAre(HasSubstr("out of sequence")));

    const auto choices = chapter->getChild(1);
    ASSERT_EQ(choices->getChildCount(), 2) << "the question being read when the file stopped stays";
    const auto first = choices->getChild(1);
    EXPECT_EQ(textOf(*first), "What powers a cell?");
    EXPECT_THAT(keyOf(*first), ElementsAre(false, true, false));
    EXPECT_EQ(topicOf(*first), "Energy") << "topic 2 of this outline, not of the testbank";
    // The feedback was given for b, so it belongs to the second answer, at index 1.
    EXPECT_EQ(first->getQuestion()->getAnswers()[1]->getFeedback()->getPlainText().trimmed(), "It burns.");

    const auto truths = chapter->getChild(2);
    ASSERT_EQ(truths->getChildCount(), 1) << "\"/T/\" begins no question";
    EXPECT_TRUE(truths->getChild(1)->getQuestion()->getTrueFalseAnswer());
    EXPECT_EQ(topicOf(*truths->getChild(1)), "Cells");

    const auto glossary = chapter->getChild(3);
    ASSERT_EQ(glossary->getChildCount(), 1);
    EXPECT_EQ(textOf(*glossary->getChild(1)), "ATP");
    EXPECT_EQ(glossary->getChild(1)->getQuestion()->getAnswers()[0]->getText()->getPlainText().trimmed(),
              "The cell's fuel. over two lines");
    EXPECT_EQ(chapter->getChild(2)->getName(), "True/False Questions") << "no short-answer file, no section";
}

TEST_F(GablewindsImportTest, TheChapterGoesBesideOrIntoTheChapterOfTheSelection) {
    guide.chapter("One").add({.text = "1"});
    guide.chapter("Two").add({.text = "2"});
    GablewindsFiles files{.chapterNumber = 5};
    files.trueFalse = MString::fromUtf8(plain("CH5.TF", {"Ice floats.", "t", "", "1"}));
    // The selection is a question, not a chapter, so the import has to find the chapter around it.
    const auto selected = guide.node(1, 1);

    import(files, Form::Plain, ChapterPlacement::After, selected);
    import(files, Form::Plain, ChapterPlacement::Before, selected);
    import(files, Form::Plain, ChapterPlacement::Into, guide.node(4));
    // Importing after "One" gives One, Imported, Two. Importing before it then puts another in
    // front, which moves "Two" to fourth place, and that is the node the third import goes into.
    EXPECT_THAT(namesOf(*guide.node()),
                ElementsAre("Imported Gablewinds Chapter", "One", "Imported Gablewinds Chapter", "Two"));
    // Its own question and the chapter imported into it.
    EXPECT_EQ(guide.node(4)->getChildCount(), 2);
}

// Builds a testbank of two chapters whose questions are out of order by type and by word, so
// grouping and sorting both have something to do.
TEST_F(GablewindsImportTest, TheIndexListsEachChaptersQuestionsByTypeAndSortsTheGlossary) {
    guide.chapter("Cells").add({.type = QuestionType::Vocabulary, .text = "beta"});
    guide.add({.type = QuestionType::Essay, .text = "Why?"});
    guide.add({.type = QuestionType::MultipleChoice, .text = "Pick."});
    guide.chapter("Energy").add({.type = QuestionType::Vocabulary, .text = "Alpha"});
    guide.add({.type = QuestionType::Vocabulary, .text = "gamma"});

    // Built twice to show that a second build replaces the first; the names below would otherwise
    // appear doubled.
    for (int build = 0; build < 2; ++build) buildStudyGuideIndex(*guide.book);
    guide.reopen();

    const auto index = guide.book->getDeliveredTopNode();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->getName(), "Book Top Node");
    EXPECT_THAT(namesOf(*index), ElementsAre("Cells", "Energy", "GLOSSARY"));
    // All four sections are there even when empty: this chapter has no short-answer or true/false
    // question.
    EXPECT_THAT(namesOf(*index->getChild(1)), ElementsAre("Multiple Choice Questions", "Short Answer Questions",
                                                          "True/False Questions", "Vocabulary Questions"));
    EXPECT_EQ(index->getChild(1)->getChild(1)->getChildCount(), 1) << "the essay is listed nowhere";
    std::vector<MString> glossary;
    for (const auto& node : index->getChild(3)->getChildren()) glossary.push_back(textOf(*node));
    // "beta" comes from the first chapter and the other two from the second, so the sorting runs
    // across chapters.
    EXPECT_THAT(glossary, ElementsAre("Alpha", "beta", "gamma"));
    EXPECT_EQ(guide.node()->questionCount(), 5) << "the testbank keeps its questions";
    EXPECT_EQ(guide.node(1)->questionCount(), 3);
}

class TestbankImportDialogTest : public AppFixture {
protected:
    TestbankImportDialogTest() {
        guide.chapter("Chapter 1").add({.text = "Already there."});
        // Closed before the application starts, so that the test opens the file through a window
        // of its own.
        guide.close();
        launch();
        setPreference(Pref::TestbankEditingDisabled, 0);
    }
    // The answers must be queued before quit, which is what brings up these questions. Declining
    // to save leaves the testbank file as it was.
    void TearDown() override {
        ui.expectDialog("CBKLPCat", [this] { ui.click("CPButOK"); }); // a study guide asks on closing
        ui.expectAlert("Do you want to save your changes to the testbank", "No");
        quit();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        os::writeFile(folder / name, Bytes(bytes.begin(), bytes.end()));
        return folder / name;
    }

    TestBank guide{pathOf("Guide.BOS")};
};

TEST_F(TestbankImportDialogTest, AStudyGuideAsksWhatToImportAndAChoiceMadeAgainForgetsTheFirst) {
    auto& window = open(guide.path);
    // Only one file exists for each of the two chapters, so the import has to ask about the files
    // it cannot find. One is coded and the other plain, each needing a different choice in the
    // dialog.
    write("CH7.MC", "/a//1/\rA?\ra. yes\rb. no\r");
    const std::string other = write("CH8.TF", "Ice floats.\r\nt\r\n\r\n1\r\n");

    ui.expectDialog("CBookImport", [&] {
        ui.click("CRButGVCodedData");
        ui.click("CPButOK");
    });
    ui.expectChooser(folder / "CH7.MC");
    // Cancelling the first alert leads back to the file chooser, not out of the import. The same
    // file is then chosen again and the alerts start over, this time to the end.
    ui.expectAlert("cannot find the short answer", "Cancel");
    ui.expectChooser(folder / "CH7.MC");
    ui.expectAlert("cannot find the short answer");
    ui.expectAlert("cannot find the true/false");
    ui.expectAlert("cannot find the chapter outline");
    ui.expectAlert("cannot find the glossary");
    ui.chooseMenu(Cmd::ImportIntoTestbank);
    // The file was chosen twice but gives one chapter, beside the one already there.
    ASSERT_EQ(window.getProblemSet()->getTopNode()->getChildCount(), 2);
    EXPECT_EQ(window.getProblemSet()->getTopNode()->getChild(2)->getChild(1)->getChildCount(), 1);

    // Nothing is clicked but OK, so the dialog must open with plain files selected and not with
    // the coded choice of the first import.
    ui.expectDialog("CBookImport", [&] { ui.click("CPButOK"); });
    ui.expectChooser(other);
    // The list includes the multiple-choice file. Had the path from the first import been kept,
    // that alert would not come up and CH7.MC would be read once more.
    for (const char* missing :
         {"multiple choice", "short answer", "chapter outline", "chapter title", "testbank title", "vocab key"})
        ui.expectAlert(missing);
    ui.chooseMenu(Cmd::ImportIntoTestbank);
    const auto imported = window.getProblemSet()->getTopNode()->getChild(3);
    ASSERT_TRUE(imported);
    EXPECT_THAT(namesOf(*imported), ElementsAre("True/False Questions"))
        << "nothing of the coded chapter's choice is read again";
}

} // namespace
} // namespace quillet::test
