/*
 * Exports a small five-question quiz as web pages, Tressal archives and single script items, then
 * checks what a reader would find in the result. Some tests run a whole export to disk and read
 * the page or the unzipped XML back; others expand one script into a LineFile, or ask a writer for
 * a type name, and write no package. They share a fixture that holds the quiz and the current
 * export command. Tests that need another question add it after those five, so it is number 6 or
 * later.
 */
#include "export/learning/ScriptItemWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/learning/Bb6PackageWriter.h"
#include "export/scripts/ExportScript.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "platform/os/Folders.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Browser.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "translate/ExportContext.h"
#include "util/files/AppFolders.h"

#include <gmock/gmock.h>

#include <QXmlStreamReader>

#include <fstream>
#include <regex>
#include <sstream>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Members are destroyed in reverse order of declaration, so the command goes first, then the
// scope, and the quiz whose exam the command was built on goes last. Keep that order when adding
// members.
class ScriptItemTest : public ModelFixture {
protected:
    ScriptItemTest() {
        using enum QuestionType;
        // The positions matter to the tests: the true-false question is node 2, the two matching
        // questions with the same instruction form the run 3 and 4, and the short answer is 5. An
        // asterisk marks a right answer, so the first question's key is its second choice, B.
        quiz.addAll({
            {.type = MultipleChoice, .text = u"R&D <b> \u00e9 \u03c0", .answers = {"4", "*7", "9"}},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}},
        });
    }

    // Gives a fresh command with the settings that the tests share. The reference lasts until the
    // next call, which destroys the command behind it. The variant is not set here, so a test that
    // depends on one sets it after this call.
    CExamExportCommand& command(ExportFormat format) {
        command_.reset(); // the command in force is the one made last
        command_ = std::make_unique<CExamExportCommand>(*quiz.exam, nullptr);
        ExportSettings& settings = command_->getSettings();
        settings.format = format;
        settings.textKind = ExportTextKind::Html;
        settings.charMode = ExportCharMode::References;
        settings.baseName = "unit";
        settings.poolTitle = u"R&D <b> \u00e9 \u03c0";
        // The character mode is held both in the settings and in the export scope; the two are
        // kept equal here. The scope member is const, but what it points to can still be written.
        scope_->exportCharMode = settings.charMode;
        return *command_;
    }

    TestExam quiz{pathOf("Quiz.tst")};
    const ExportScope scope_;
    std::unique_ptr<CExamExportCommand> command_;
};

TEST_F(ScriptItemTest, AWebPageShowsEachQuestionWithItsKeyInThePrintedOrder) {
    // The wrong answer comes first on purpose: a key taken from the first answer would read "two"
    // and not "3".
    quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the odd prime below 5.", .answers = {"two", "*3"}});
    ScriptItemWriter writer{ExportFormat::Html};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeExamPackage(command(ExportFormat::Html), writer, host, pathOf("Page"), noProgress()));
    // The page takes its folder and its file name from the path given to the export, "Page", and
    // not from the base name "unit" in the settings.
    std::ifstream in{folder / "Page/Page.html"};
    const std::string page{std::istreambuf_iterator<char>{in}, {}};
    EXPECT_THAT(page, HasSubstr("R&amp;D &lt;b&gt;"));
    EXPECT_THAT(page, HasSubstr("Answer: B"));
    EXPECT_THAT(page, HasSubstr("Answer: false"));
    // The matching run begins at question 3, so its list must start there, and the short answer
    // after its two members must be 5.
    EXPECT_THAT(page, HasSubstr("<ol start=\"3\">"));
    EXPECT_THAT(page, HasSubstr("<li value=\"5\">"));
    EXPECT_THAT(page, HasSubstr("Answer: 2"));
    EXPECT_THAT(page, HasSubstr("Answer: 3")) << "a short answer's key is its correct answer, not its first";
    EXPECT_THAT(page, Not(HasSubstr("Answer: two")));
}

/// The numbers that begin the lines of a printed text, each followed by `mark`: those of its questions.
std::vector<int> questionNumbers(const std::string& text, char mark) {
    std::vector<int> numbers;
    // The raw string ends in a backslash, which escapes the mark joined on after it. With '.' the
    // pattern matches a real full stop, and with ')' it does not close a group. A line "  12.
    // Name" then gives 12, while a number within a line is passed over.
    const std::regex number{std::string{R"((?:^|\n) *(\d+)\)"} + mark + " "};
    for (auto at = std::sregex_iterator{text.begin(), text.end(), number}; at != std::sregex_iterator{}; ++at)
        numbers.push_back(std::stoi((*at)[1]));
    return numbers;
}

TEST_F(ScriptItemTest, AWebPageShowsEachQuestionNumberOnceAsThePrintedTestNumbersIt) {
    ScriptItemWriter writer{ExportFormat::Html};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeExamPackage(command(ExportFormat::Html), writer, host, pathOf("Page"), noProgress()));
    const std::string page = printedByBrowser(folder / "Page/Page.html");
    // The skip comes after the export has been asserted, so a machine without the browser still
    // checks that the page is written.
    if (page.empty()) GTEST_SKIP() << "Chromium is not installed";
    ExamLayout layout{host};
    // The printed test is the reference: its numbers end in ')' where the page's end in '.', hence
    // the two marks in the comparison below.
    const std::string test = joined(printedPages(layout, folder / "Test.pdf"));
    // A matching group's instruction and shared choices head its run without a number of their own.
    EXPECT_EQ(questionNumbers(page, '.'), questionNumbers(test, ')')) << page << test;
}

TEST_F(ScriptItemTest, TressalItemsAreWellFormedAndKeepTheNumbersOfAMatchingRun) {
    ScriptItemWriter writer{ExportFormat::Tressal};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeTressalArchive(command(ExportFormat::Tressal), writer, host, pathOf("Unit.QLN"), 1, noProgress()));
    // With -p, unzip sends the named member to standard output, so nothing is unpacked into the
    // folder. An archive of one version holds it under the archive's name with "-A" added.
    const std::string xml = outputOf("unzip", {"-p", folder / "Unit.QLN", "Unit-A.xml"});
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    std::vector<std::string> keys, types, outer;
    // Depth counts the open elements: the root is 1 and its children are 2, and the names of those
    // children go to `outer`. Malformed XML also ends the loop, since atEnd() is true after an
    // error, and hasError() then reports it.
    for (int depth = 0; !reader.atEnd();) {
        reader.readNext();
        if (reader.isEndElement()) --depth;
        if (!reader.isStartElement()) continue;
        if (++depth == 2) outer.push_back(reader.name().toString().toStdString());
        if (reader.name() == u"question") types.push_back(reader.attributes().value("type").toString().toStdString());
        if (reader.name() == u"key") {
            keys.push_back(reader.readElementText().toStdString());
            // readElementText() has already read past the key's end tag, so the loop will not see
            // it and the depth must be lowered by hand. Without this, the questions after the
            // first key would count as depth 3 and be missing from `outer`.
            --depth;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    // No web page's list markup around the matching run.
    EXPECT_EQ(outer, (std::vector<std::string>{"header", "question", "question", "question", "question", "question"}));
    EXPECT_EQ(types,
              (std::vector<std::string>{"MultipleChoice", "TrueFalse", "Subjective", "Subjective", "Subjective"}));
    // Three keys for five items: two of the three Subjective items carry none.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "false", "A"}));
}

TEST_F(ScriptItemTest, EachTressalVersionNumbersItsQuestionsAsTheTestDoes) {
    ScriptItemWriter writer{ExportFormat::Tressal};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeTressalArchive(command(ExportFormat::Tressal), writer, host, pathOf("Two.QLN"), 2, noProgress()));
    // The order within a version is left open, as versions may arrange the questions differently;
    // what must hold is that 1 to 5 appear once each in both.
    for (const char* version : {"Two-A.xml", "Two-B.xml"}) {
        QXmlStreamReader reader{QByteArray::fromStdString(outputOf("unzip", {"-p", folder / "Two.QLN", version}))};
        std::vector<int> numbers;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"question")
                numbers.push_back(reader.attributes().value("number").toInt());
        EXPECT_THAT(numbers, testing::UnorderedElementsAre(1, 2, 3, 4, 5)) << version;
    }
}

TEST_F(ScriptItemTest, EveryShippedScriptEndsOverATrueFalseQuestion) {
    // The reference is held for the whole test, because the command and the script context below
    // are given the bare pointer.
    const MRefPtr<MNode> truth = quiz.node(2);
    ASSERT_EQ(truth->getQuestion()->getType(), QuestionType::TrueFalse);
    struct Target {
        ExportFormat format;
        int variant;
    };
    constexpr Target kTargets[] = {{ExportFormat::WebCTVista, 0}, {ExportFormat::Blackboard, 6},
                                   {ExportFormat::Html, 0},       {ExportFormat::Tressal, 0},
                                   {ExportFormat::Vrs, 1},        {ExportFormat::Vrs, 2}};
    for (const auto& [format, variant] : kTargets) {
        // A new command for each target, so that the log read after the inner loop belongs to this
        // format and variant.
        CExamExportCommand& run = command(format);
        run.getSettings().variant = variant;
        run.setCurrentNode(truth.get());
        for (const os::FolderEntry& entry : os::listFolder(getResourceFilePath("exportdata").toUtf8())) {
            // The plot's scripts read a plot, and the list files are read as they stand.
            const MString name = MString::fromUtf8(entry.name);
            if (name.startsWith("xml_") || name.equals("VRSML_PLOT", Case::Ignore) || name.startsWith("vrsml_axis") ||
                name.startsWith("vrsml_graph") || name.startsWith("vrsml_tick"))
                continue;
            LineFile item;
            // Scripts written for other question types are expanded over this true-false question
            // too, since the loop goes by file and not by type. A new LineFile each time keeps the
            // line count to one script.
            expandExportScript(name + "[item]", {item, truth.get(), resolveQuestionField});
            EXPECT_LT(item.lineCount(), 200) << entry.name << " for format " << static_cast<int>(format);
        }
        // The severity stands between tabs in the report, so the word "Error" inside a message
        // does not match.
        EXPECT_THAT(run.getLog().getText().toUtf8(), Not(HasSubstr("\tError\t"))) << static_cast<int>(format);
    }
}

TEST_F(ScriptItemTest, AnEmptyAnswerBeforeTheCorrectOneLosesNeitherItNorItsMark) {
    using enum QuestionType;
    struct Case {
        ExportFormat format;
        int variant;
        QuestionSpec question;
        std::vector<std::string> shown; ///< What the item must hold of the answers after the empty one.
    };
    // The empty answer keeps its place: 7 is the third answer, so it must come out as C or 3.
    // Closing the gap would make it B or 2.
    const QuestionSpec choice{.type = MultipleChoice, .text = "Which is prime?", .answers = {"4", "", "*7"}};
    const Case cases[] = {
        {ExportFormat::Html, 0, choice, {R"(<li value="3">7</li>)", "Answer: C"}},
        {ExportFormat::Tressal, 0, choice, {R"(<answer label="C" status="correct">7</answer>)"}},
        {ExportFormat::Tressal,
         0,
         {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2", "", "*two"}},
         {R"(status="correct">two</answer>)"}},
        {ExportFormat::WebCTVista,
         0,
         choice,
         {R"(<response_label ident="3"><material><mattext texttype="text/html">7</mattext>)",
          R"(<varequal respident="response">3</varequal>)"}},
        {ExportFormat::Vrs, 1, choice, {R"(label="C" status="correct")", "7]]></choice>"}},
        {ExportFormat::Vrs, 2, choice, {R"(label="C" status="correct")", "<xhtml:div>7</xhtml:div>"}},
        {ExportFormat::Vrs,
         2,
         {.type = Vocabulary, .text = "Prime", .answers = {"*Has two divisors", "", "*Is not one"}},
         {"Is not one"}},
    };
    for (const Case& c : cases) {
        // Each case adds its own question, so the quiz grows as the loop runs; the node returned,
        // not a fixed number, says which one is exported.
        const MRefPtr<MNode> node = quiz.add(c.question);
        CExamExportCommand& run = command(c.format);
        run.getSettings().variant = c.variant;
        run.setCurrentNode(node.get());
        LineFile item;
        // The script's name is put together from the format's prefix and the type name that the
        // format gives this question, so a case also depends on that mapping.
        const MString type = learningTypeName(c.format, *node->getQuestion());
        expandExportScript(MString::concat(scriptPrefix(c.format), type, "[item]"),
                           {item, node.get(), resolveQuestionField});
        const std::string written = item.getText().toUtf8();
        for (const std::string& part : c.shown)
            EXPECT_THAT(written, HasSubstr(part))
                << type.toUtf8() << " for format " << static_cast<int>(c.format) << " " << c.variant << "\n"
                << written;
    }
}

// A multiple-answer item with no right answer would score a student who chooses nothing.
TEST_F(ScriptItemTest, SeveralRightAnswersMakeAMultipleAnswerItemAndNoneAChoiceThatNothingScores) {
    // Registered before makeQuestionWriter() is asked for a writer below.
    registerBlackboardWriters();
    // No answer is starred here, and the expected type is the same as for one right answer; two
    // starred answers are needed for the multiple-answer name.
    const auto none = quiz.add({.text = "Which are even?", .answers = {"1", "3"}});
    const auto one = quiz.add({.text = "Which is even?", .answers = {"1", "*2"}});
    const auto two = quiz.add({.text = "Which are odd?", .answers = {"*1", "2", "*3"}});
    struct Case {
        ExportFormat format;
        int variant;
        const char* several;
        const char* one;
    };
    const Case cases[] = {
        {ExportFormat::Blackboard, 6, "Multiple_Answer", "Multiple_Choice"},
        {ExportFormat::Blackboard, 5, "QUESTION_MULTIPLEANSWER", "QUESTION_MULTIPLECHOICE"},
    };
    for (const Case& c : cases) {
        CExamExportCommand& run = command(c.format);
        run.getSettings().variant = c.variant;
        // The writer is made from the settings, so the variant has to be set first: 5 and 6 use
        // different names for the same types.
        const auto writer = makeQuestionWriter(run.getSettings());
        EXPECT_EQ(writer->exportTypeName(*none).toUtf8(), c.one) << c.variant;
        EXPECT_EQ(writer->exportTypeName(*one).toUtf8(), c.one) << c.variant;
        EXPECT_EQ(writer->exportTypeName(*two).toUtf8(), c.several) << c.variant;
    }
}

TEST_F(ScriptItemTest, ATressalPlaceholderForAMatchingQuestionIsNamedInTheReport) {
    const auto node = quiz.add({.type = QuestionType::Matching, .text = "A square", .answers = {"*49"}});
    CExamExportCommand& run = command(ExportFormat::Tressal);
    ScriptItemWriter writer{ExportFormat::Tressal};
    LineFile item;
    writer.writeQuestion(run, item, *node);
    EXPECT_THAT(item.getText().toUtf8(), HasSubstr("could not be formatted"));
    // The report line begins with the question's number, 6, as this question follows the five of
    // the fixture.
    EXPECT_THAT(run.getLog().getText().toUtf8(),
                HasSubstr("6\t\tWarning\tWritten as a placeholder item that says DO NOT USE, which keeps the numbers "
                          "of the printed test: the target has no matching questions."));
}

TEST_F(ScriptItemTest, AWebPageLeavesOutAFoilThatWasNeverTypedAsThePrintedTestDoes) {
    using enum QuestionType;
    // The blank match takes no number in the list of choices: 4 is 1 and 8 is 2, not 3. This
    // differs from a blank multiple-choice answer, which keeps its place. The values start at 1
    // because this run, with its own instruction, has a list apart from the fixture's pair.
    quiz.addAll({{.type = Matching, .text = "Two squared", .answers = {"*4"}, .instruction = "Pair"},
                 {.type = Matching, .text = "Left blank", .answers = {""}, .instruction = "Pair"},
                 {.type = Matching, .text = "Two cubed", .answers = {"*8"}, .instruction = "Pair"}});
    ScriptItemWriter writer{ExportFormat::Html};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeExamPackage(command(ExportFormat::Html), writer, host, pathOf("Page"), noProgress()));
    std::ifstream in{folder / "Page/Page.html"};
    const std::string page{std::istreambuf_iterator<char>{in}, {}};
    EXPECT_THAT(page, HasSubstr(R"(<li value="1">4</li>)")) << page;
    EXPECT_THAT(page, HasSubstr(R"(<li value="2">8</li>)")) << "the letters of print: " << page;
}

} // namespace
} // namespace quillet::test
