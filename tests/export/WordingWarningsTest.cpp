/*
 * Runs the wording checks on single questions and compares what they log. Phrases in the question,
 * its choices and its feedback give warnings, and a key that nobody can type gives an error. The
 * tests read the log of a command made for the purpose, after switching on the setting that asks
 * for the checks.
 */
#include "export/wording/WordingWarnings.h"

#include "export/exam/CExamExportCommand.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

// The leading tab belongs to the expected text: a line such as 3, tab, tab, Warning loses
// everything up to its first tab in warningsOf and keeps the second.
constexpr const char* kExternal = "\tWarning\tThis item may contain external references.";
constexpr const char* kDrawing = "\tWarning\tThis item may require drawing.";
constexpr const char* kDirect = "\tWarning\tThis item may reference answers directly.";

class WordingWarningsTest : public ModelFixture {
protected:
    /// The warnings that the checks log for the question, without their location.
    std::vector<std::string> warningsOf(const QuestionSpec& spec, bool checked = true) {
        // Each call adds one more question to the same exam, but only the new node is checked.
        const auto node = quiz.add(spec);
        // A new command for each call keeps the warnings of earlier questions out of the result.
        CExamExportCommand command{*quiz.exam, nullptr};
        command.getSettings().questionChecks = checked;
        checkQuestionWording(command, *node);
        std::vector<std::string> warnings;
        const LineFile& log = command.getLog();
        for (int line = 0; line < log.lineCount(); ++line) {
            const std::string text = log.lineAt(line).toUtf8();
            // A line without a tab is kept whole, because npos + 1 wraps to 0.
            warnings.push_back(text.substr(text.find('\t') + 1));
        }
        return warnings;
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(WordingWarningsTest, PhrasesOfEachListGiveTheirWarningOnce) {
    using testing::ElementsAre;
    using testing::IsEmpty;
    struct Case {
        QuestionSpec spec;
        std::vector<std::string> warnings;
    };
    // Two phrases of one kind in a text still give one warning, and capitals do not matter. The
    // draw inside withdraw is no match, and neither are a bare letter or the word choices as an
    // answer. The last row shows that the key of a short answer is not searched for phrases.
    const Case cases[] = {
        {{.text = "Using the data, see the figure.", .answers = {"*1", "2"}}, {kExternal}},
        {{.text = "See the Figure; then draw and sketch it.", .answers = {"*1", "2"}}, {kExternal, kDrawing}},
        {{.text = "Why did the army withdraw?", .answers = {"*1", "2"}}, {}},
        {{.text = "Pick one.", .answers = {"*both B and C", "a", "neither"}}, {kDirect}},
        {{.text = "Pick one.", .answers = {"*a", "b"}, .feedback = {"", "unlike choice 1, this"}}, {kDirect}},
        {{.text = "Pick one.", .answers = {"*a", "A pair", "choices"}}, {}},
        {{.type = QuestionType::ShortAnswer, .text = "Name it.", .answers = {"*see the figure B"}}, {}},
    };
    for (const Case& each : cases) EXPECT_EQ(warningsOf(each.spec), each.warnings) << each.spec.text.toUtf8();
    EXPECT_THAT(warningsOf({.text = "See the figure.", .answers = {"*B"}}, false), IsEmpty())
        << "only an export that asks for question checks runs them";
}

TEST_F(WordingWarningsTest, APictureAsTheKeyOfATypedAnswerIsAnError) {
    // The asterisk marks the answer as right and leaves its text empty, so the picture inserted
    // below is all it holds.
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "Which shape?", .answers = {"*"}});
    const auto graphic = quiz.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{8, 8}, gfx::kBlackPixel}, {72, 72});
    insertGraphicReference(*node->getQuestion()->getAnswer(1)->getText(), *graphic, GraphicPlacement::Inline);
    CExamExportCommand command{*quiz.exam, nullptr};
    command.getSettings().questionChecks = true;
    checkQuestionWording(command, *node);
    EXPECT_THAT(command.getLog().getText().toUtf8(),
                testing::HasSubstr("\t\tError\tAnswer contains information that cannot be entered or evaluated"));
}

TEST_F(WordingWarningsTest, ADrawnKeyIsFoundWithoutWritingItsPictureIntoTheExport) {
    os::createFolders(folder / "Images");
    // The scope is open before the check runs and names the Images folder, so a picture written
    // during the check would show up there.
    const ExportScope exporting{MString::fromUtf8(folder.path()), pathOf("Images")};
    // The key is the typed character U+2200 and no graphic resource, yet it must be reported just
    // as a picture is.
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "Which sign?", .answers = {u"*\u2200"}});
    CExamExportCommand command{*quiz.exam, nullptr};
    command.getSettings().questionChecks = true;
    checkQuestionWording(command, *node);
    EXPECT_THAT(command.getLog().getText().toUtf8(), testing::HasSubstr("\tError\tAnswer contains information"));
    // The folder was created above and must still be empty, so the check found the drawn key
    // without leaving a file.
    EXPECT_TRUE(os::listFolder(folder / "Images").empty());
}

} // namespace
} // namespace quillet::test
