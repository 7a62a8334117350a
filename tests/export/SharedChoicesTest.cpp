/*
 * Checks the list of right-hand choices that a group of matching questions shares. One test writes
 * a whole web page and searches its markup; the other two fill the list with collectSharedChoices
 * and read it back through resolveQuestionField. That function is handed only a node and a path,
 * yet its answers follow the command's settings, so the tests keep the command alive while they
 * resolve.
 */
#include "export/items/SharedChoices.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/fields/QuestionFields.h"
#include "export/learning/ScriptItemWriter.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"
#include "util/Random.h"

#include <gmock/gmock.h>

#include <fstream>
#include <regex>

namespace quillet::test {
namespace {

class SharedChoicesTest : public ModelFixture {};

TEST_F(SharedChoicesTest, AWebPageListsTheChoicesOfAMatchingGroupOnceEach) {
    TestExam quiz{pathOf("Quiz.tst")};
    using enum QuestionType;
    // Three matching questions hold two different answers, so a list without repeats has two
    // entries. The multiple-choice question ahead of them makes the group start at question 2 of
    // the exam.
    quiz.addAll({
        {.type = MultipleChoice, .text = "Sides of a pentagon?", .answers = {"*5", "6"}},
        {.type = Matching, .text = "A square", .answers = {"*four sides"}, .instruction = "Match"},
        {.type = Matching, .text = "A rhombus", .answers = {"*four sides"}, .instruction = "Match"},
        {.type = Matching, .text = "A triangle", .answers = {"*three sides"}, .instruction = "Match"},
    });
    const ExportScope scope;
    CExamExportCommand command{*quiz.exam, nullptr};
    command.getSettings().format = ExportFormat::Html;
    command.getSettings().textKind = ExportTextKind::Html;
    command.getSettings().baseName = "unit";
    ScriptItemWriter writer{ExportFormat::Html};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeExamPackage(command, writer, host, pathOf("Page"), noProgress()));

    std::ifstream in{folder / "Page/Page.html"};
    const std::string page{std::istreambuf_iterator<char>{in}, {}};
    // In this grammar a dot does not match a line break, while [^] matches any character. The lazy
    // quantifier ends the capture at the first closing tag, so a later list stays out of it.
    const std::regex choices{R"(<ol type="A" class="choices">([^]*?)</ol>)"};
    std::smatch list;
    ASSERT_TRUE(std::regex_search(page, list, choices)) << page;
    const std::string shared = list[1];
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = shared.find(text); at != std::string::npos; at = shared.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("four sides"), 1U) << shared;
    EXPECT_EQ(count("three sides"), 1U) << shared;
    EXPECT_EQ(count("<li "), 2U) << shared;
    // The list belongs to one group and must be gone from the run state once the package is
    // written.
    EXPECT_TRUE(command.getRunState().sharedChoices.empty());
}

TEST_F(SharedChoicesTest, AWebPageCountsTheSharedChoicesFromTheGroupsFirstQuestion) {
    TestExam quiz{pathOf("Quiz.tst")};
    const auto square = quiz.add({.type = QuestionType::Matching, .text = "A square", .answers = {"*four sides"}});
    const auto triangle = quiz.add({.type = QuestionType::Matching, .text = "A triangle", .answers = {"*three sides"}});
    struct Case {
        ExportFormat format;
        const char* path;
        const char* expected;
    };
    // The group begins at question 3: on a web page the entries are counted two to a question from there.
    const Case cases[] = {
        {ExportFormat::Html, "choice[5].body[TYPE_TEXT]", "four sides"},
        {ExportFormat::Html, "choice[1+2*3-2].body[TYPE_TEXT]", "four sides"},
        {ExportFormat::Html, "choice[{~%index}*2].body[TYPE_TEXT]", "three sides"},
        {ExportFormat::Html, "choice[1].body[TYPE_TEXT]", ""},
        {ExportFormat::Html, "choice[6].label", "B"},
        {ExportFormat::WebCTVista, "choice[2].body[TYPE_TEXT]", "three sides"},
        {ExportFormat::WebCTVista, "choice[5].body[TYPE_TEXT]", ""},
    };
    for (const Case& c : cases) {
        CExamExportCommand command{*quiz.exam, nullptr};
        command.getSettings().format = c.format;
        command.getRunState().questionNumber = 3;
        // Format and question number are set beforehand because the expected positions depend on
        // both.
        collectSharedChoices(command, {square, triangle});
        EXPECT_EQ(resolveQuestionField(square.get(), c.path), c.expected) << c.path;
    }
}

TEST_F(SharedChoicesTest, TheSharedListIsShuffledWithTheRightColumnAndHoldsEveryChoiceOnce) {
    TestExam quiz{pathOf("Quiz.tst")};
    MRefArray<MNode> group;
    // One digit keeps text order equal to number order; with ten members "meaning 10" would sort
    // before "meaning 2" and the last comparison would fail.
    constexpr int kMembers = 8;
    for (int member = 1; member <= kMembers; ++member)
        group.append(quiz.add({.type = QuestionType::Matching,
                               .text = MString::concat("term ", MString{member}),
                               .answers = {MString::concat("*meaning ", MString{member})}}));
    const auto listed = [&](bool shuffled) {
        CExamExportCommand command{*quiz.exam, nullptr};
        command.getSettings().shuffleMultipleAnswer = shuffled;
        collectSharedChoices(command, group);
        std::vector<std::string> texts;
        for (int entry = 1; entry <= kMembers; ++entry)
            texts.push_back(resolveQuestionField(group.first().get(),
                                                 MString::concat("choice[", MString{entry}, "].body[TYPE_TEXT]"))
                                .toUtf8());
        return texts;
    };
    const std::vector<std::string> ordered = listed(false);
    EXPECT_EQ(ordered.front(), "meaning 1");
    EXPECT_EQ(ordered.back(), "meaning 8");
    // A fixed seed makes the shuffle repeatable. Eight entries have 40320 orders, one of which is
    // the original and would fail the next check.
    seedRandom(7);
    std::vector<std::string> shuffled = listed(true);
    EXPECT_NE(shuffled, ordered) << "eight entries seldom keep their order";
    std::ranges::sort(shuffled);
    EXPECT_EQ(shuffled, ordered);
}

} // namespace
} // namespace quillet::test
