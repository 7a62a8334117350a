#pragma once

#include "model/documents/MBookDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"

#include <string>
#include <vector>

/// Testbanks and tests made in code, inside a `ModelFixture`:
///
///     TestBank bank{pathOf("Algebra.BOK")};
///     const auto node = bank.chapter("Numbers").section("Sums").add({.text = "1 + 1 = ?", .answers = {"1", "*2"}});
///     TestExam exam{pathOf("Quiz.tst")};
///     exam.add(*node);
namespace quillet::test {

/// What is left empty is not set.
struct QuestionSpec {
    QuestionType type = QuestionType::MultipleChoice;
    MString text{};
    std::vector<MString> answers{};  ///< A leading '*' marks one correct, and a '^' (after it) pins it.
    std::vector<MString> feedback{}; ///< By answer.
    bool isTrue = false;
    MString secondAnswer{}; ///< The foil or the pronunciation.
    MString instruction{};  ///< Questions with the same text share one.
    MString explanation{}, comment{};
    MString topic{}, skill{}, objective{}, user1{}, user2{};
    MString pageReference{};
    MString origin{}; ///< `kUserOrigin` for one the teacher wrote in the testbank.
    int difficulty = 0, points = 0, workspace = 0;
};

/// A sensible question of each stored type, in the order of `QuestionType`.
std::vector<QuestionSpec> everyQuestionType();

/// Appends a question to a section, or to a test's root.
MRefPtr<MNode> addQuestion(MNode& parent, const QuestionSpec& spec);
/// The text of every question at or under the node, in order.
std::vector<MString> questionTexts(MNode& node);
/// Puts a small black picture, a new graphic of the text's problem set, at the end of the text.
void addInlinePicture(MProblemSet& set, MFormattedText& text);
/// Puts an empty Cartesian graph, a new plot of the text's problem set, at the end of the text.
void addInlineGraph(MFormattedText& text);
/// Appends a table of equal columns, a row to each list of cells, with a thin line round every cell and an inset of 3.
void appendTable(MFormattedText& text, const std::vector<std::vector<std::string>>& rows, std::int32_t columnWidth);

/// A new testbank of chapters, sections and questions, open in place. Failures are thrown.
class TestBank {
public:
    explicit TestBank(const MString& path, const MString& abbreviation = "ALG");

    /// Each begins the next one. A question or section that comes first gets a section or chapter by itself.
    TestBank& chapter(const MString& name = "Chapter");
    TestBank& section(const MString& name = "Section");
    MRefPtr<MNode> add(const QuestionSpec& spec);
    TestBank& addAll(const std::vector<QuestionSpec>& specs);

    /// By its positions, from 1; `node()` is the root.
    MRefPtr<MNode> node(int chapter = 0, int section = 0, int question = 0) const;

    /// Both save first. Nodes that are still held are dead afterwards.
    void close();
    void reopen(bool workingCopy = false);

    const MString path;
    MRefPtr<MBookDocument> document;
    MRefPtr<MBook> book;
};

/// A new paper test with the default test's headings and styles, saved as an archive and open through a working copy.
class TestExam {
public:
    explicit TestExam(const MString& path);

    /// A question of the teacher's own, or a copy of a testbank's under its label.
    MRefPtr<MNode> add(const QuestionSpec& spec);
    MRefPtr<MNode> add(const MNode& source);
    TestExam& addAll(const std::vector<QuestionSpec>& specs);
    /// Every question at or under the node.
    TestExam& addAll(MNode& source);

    /// From 1; `node()` is the root.
    MRefPtr<MNode> node(int position = 0) const;

    /// Both save first. Nodes that are still held are dead afterwards.
    void close();
    void reopen();

    const MString path;
    MRefPtr<MExamDocument> document;
    MRefPtr<MExam> exam;
};

} // namespace quillet::test
