/*
 * Runs short export scripts and compares the lines they write. A test puts its scripts into the
 * user's data folder with script(), fills the table of fields and calls expand(), which hands the
 * expander a target made by target(). The expander asks that target's resolver for each field by
 * its path; the resolver answers from the table and notes the path, so a test can also see what
 * was asked for. Fields have to be set before expand() is called.
 */
#include "export/scripts/ExportScript.h"

#include "export/exam/CExamExportCommand.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "util/files/AppFolders.h"
#include "util/files/LineFile.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Scripts of the user's in the data folder, read by a resolver that answers from a table and, for paths ending in
/// a number, with that number.
class ExportScriptTest : public ModelFixture {
protected:
    void script(const std::string& name, const std::string& text) {
        const std::string folder = getAppFolderPath("exportdata").toUtf8();
        os::createFolders(folder);
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete on disk before anything expands it. A script of the same name is replaced.
        std::ofstream{folder + "/" + name} << text;
    }

    // Returns the lines written by the script and keeps the expander's result in the member
    // written, where a test can read it until the next call.
    std::vector<std::string> expand(const std::string& name, const ScriptBindings& bindings = {}) {
        LineFile output;
        written = expandExportScript(MString::fromUtf8(name), target(output), {}, bindings);
        std::vector<std::string> lines;
        for (int index = 0; index < output.lineCount(); ++index) lines.push_back(output.lineAt(index).toUtf8());
        return lines;
    }

    ScriptTarget target(LineFile& output) {
        return {output, nullptr, [this](MNode*, const MString& path) {
                    paths.push_back(path.toUtf8());
                    const int dot = path.findLast(u'.');
                    const MString last = path.substring(dot + 1);
                    if (!last.isEmpty() && last.toDouble()) return last;
                    const auto found = fields.find(path.toUtf8());
                    // An unknown path gives an empty text, which is what makes a condition such as
                    // "#if (no)" fail.
                    return found == fields.end() ? MString{} : MString::fromUtf8(found->second);
                }};
    }

    std::map<std::string, std::string> fields;
    std::vector<std::string> paths;
    bool written = false;
};

TEST_F(ExportScriptTest, LinesExpandFieldsBindingsAndInlineChoicesAndDropCommentsAndEmptyLines) {
    // The top script calls the other with the prefix item, so title inside it is asked for as
    // item.title. The count of 4 is greater than 3 and selects "many", and the line that holds
    // just the empty note disappears.
    fields = {{"item.title", "Quiz"}, {"item.answer.count", "4"}, {"item.note", ""}};
    script("top", "<!-- a comment only -->\n"
                  "~%body[item]\n");
    script("BODY", "<t>{~%title}</t><!-- dropped -->\n"
                   "{~%note}\n"
                   "<n>#if (answer.count > 3)many#else few#endif of {~%#who}</n>\n");
    // The bound value itself looks like script text and must come out unchanged: what a binding
    // inserts is not expanded a second time.
    EXPECT_THAT(expand("top", {{"#who", "R&D {~%title} #if (x)"}}),
                ElementsAre("<t>Quiz</t>", "<n>many of R&D {~%title} #if (x)</n>"));
    EXPECT_TRUE(written);
}

TEST_F(ExportScriptTest, BlockConditionalsSkipNestedBlocksAndElseDropsTheRest) {
    // The path starts with a dot because the script is run without a prefix.
    fields = {{".yes", "1"}};
    // An inner #endif must not end the outer block, and an inner #else inside a skipped part must
    // not switch the output on again. The last line is indented, so it is plain text and no
    // directive.
    script("blocks", "#if (yes)\n"
                     "taken\n"
                     "#else\n"
                     "#if (yes)\n"
                     "dropped\n"
                     "#endif\n"
                     "<!-- only a comment -->\n"
                     "#endif\n"
                     "#if (no)\n"
                     "#if (yes)\n"
                     "skipped\n"
                     "#else\n"
                     "skipped too\n"
                     "#endif\n"
                     "#else\n"
                     "other\n"
                     "#endif\n"
                     "  #if (no) is text\n");
    EXPECT_THAT(expand("blocks"), ElementsAre("taken", "other", "  #if (no) is text"));
}

TEST_F(ExportScriptTest, ConditionsCompareNumbersWithSingleBlanks) {
    struct Case {
        const char* condition;
        bool expected;
    };
    // The operator needs a blank on both sides: "4 > 3" holds, but "4 >3" is false, and so is a
    // comparison with an unknown operator.
    const Case cases[] = {
        {"#if (4 > 3)", true},  {"#if (4 >3)", false},   {"#if (3 <= 3)", true}, {"#if (2 >= 3)", false},
        {"#if (3 != 3)", true}, {"#if (3 == 4)", false}, {"#if (x = 0)", true},  {"#if (3 ? 3)", false},
    };
    LineFile output;
    for (const Case& c : cases)
        EXPECT_EQ(evaluateScriptCondition(c.condition, target(output), {}, {}), c.expected) << c.condition;
}

TEST_F(ExportScriptTest, RepeatCallsTheSubScriptWithEachIndexUntilItWritesNothingOrTheConditionFails) {
    fields = {{"question.answer[1].body", "one"}, {"question.answer[2].body", "two"}};
    // The first loop has no condition and ends when a pass writes nothing: answer 3 has no body,
    // so its script is silent. The second ends when its number reaches 3, and that number can
    // still be read after the loop.
    script("answers", "#repeat\n"
                      "~%answer[question.answer[{~%#index}]]\n"
                      "#repeat (#n <= 2)\n"
                      "~%counted\n"
                      "after {~%#n}\n");
    script("answer", "#if (body)\n<a>{~%body}</a>\n#endif\n");
    script("counted", "n={~%#n}\n");
    EXPECT_THAT(expand("answers"), ElementsAre("<a>one</a>", "<a>two</a>", "n=1", "n=2", "after 3"));
    // The third answer was asked for, so the loop stopped because of the empty pass and not
    // because it knew the count.
    EXPECT_THAT(paths, testing::Contains("question.answer[3].body"));
}

TEST_F(ExportScriptTest, AMissingScriptIsWrittenAndLoggedAndEndlessScriptsStop) {
    TestExam quiz{pathOf("Quiz.tst")};
    // The command must exist while the scripts run, since the errors are read from its log.
    CExamExportCommand command{*quiz.exam, nullptr};
    script("calls", "~%nowhere[item]\n");
    // The message goes into the output as well as into the log, and the expander reports failure.
    EXPECT_THAT(expand("calls"), ElementsAre("Unable to locate script: \"nowhere[item]\""));
    EXPECT_FALSE(written);

    script("forever", "#repeat\n"
                      "~%line\n");
    script("line", "x\n");
    script("self", "~%self\n");
    // Each pass writes a line, so an empty pass never comes and the limit alone ends the loop,
    // after exactly that many lines.
    EXPECT_EQ(expand("forever").size(), static_cast<std::size_t>(kMostRepeatPasses));
    // This script calls itself without writing anything, so it is stopped by the limit on nested
    // calls.
    EXPECT_THAT(expand("self"), IsEmpty());
    const MString log = command.getLog().getText();
    for (const char* expected : {"\tError\tUnable to locate script: \"nowhere[item]\"", "\tError\tA repeat in",
                                 "\tError\tExport scripts call each other too deeply"})
        EXPECT_THAT(log.toUtf8(), HasSubstr(expected));
}

TEST_F(ExportScriptTest, TheUsersScriptComesBeforeTheBuiltInOneAndNamesIgnoreCase) {
    EXPECT_NE(openExportScript("WCT_multiplechoice"), nullptr) << "the scripts that come with the program";
    script("wct_MultipleChoice", "mine\n");
    // The file was stored with capitals and is asked for without them; its one line replaces the
    // script that comes with the program.
    EXPECT_THAT(expand("wct_multiplechoice"), ElementsAre("mine"));
    // The path leads to the script just written, yet nothing is opened: a script is found by its
    // name, not by a path through other folders.
    EXPECT_EQ(openExportScript("../exportdata/wct_MultipleChoice"), nullptr);
}

} // namespace
} // namespace quillet::test
