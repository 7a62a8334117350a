/*
 * Supplies the page tests with questions made of numbered marker words, and with a fixture that
 * holds one test, its layout host and the path of a PDF. A case adds questions, changes options
 * and then prints or paginates; the markers let it find each line again in the text that comes
 * back.
 */
#pragma once

#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet::test {

/// "word7." is no part of "word17." or of "word70.".
inline std::string tag(const std::string& word, int number) {
    return word + std::to_string(number) + ".";
}

// Lines are parted by Returns with none at the end: two lines of "line" give "line1.", a Return
// and "line2.". A count of 0 gives an empty text.
inline MString numberedLines(const std::string& word, int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += (line > 1 ? "\r" : "") + tag(word, line);
    return text.c_str();
}

/// Its right answer is choice `number % 4`, counted from A.
inline QuestionSpec choiceQuestion(int number, const MString& instruction = {}) {
    QuestionSpec spec{.text = (tag("Stem", number) + " Which of these is the largest?").c_str(),
                      .answers = {"seven", "twelve", "forty", "ninety"},
                      .instruction = instruction};
    // A leading star marks the right answer. For number 6 the index is 2, so "forty" is marked.
    spec.answers[static_cast<std::size_t>(number % 4)].insert(0, "*");
    return spec;
}

inline QuestionSpec matchingQuestion(int number, const MString& instruction = {}) {
    return {.type = QuestionType::Matching,
            .text = tag("premise", number).c_str(),
            .answers = {("*" + tag("match", number)).c_str()},
            .instruction = instruction};
}

inline QuestionSpec tallQuestion(const std::string& word, int lines, const MString& instruction = {}) {
    return {.type = QuestionType::Essay,
            .text = numberedLines(word, lines),
            .answers = {"*Answers will vary."},
            .instruction = instruction};
}

inline void expectEachOnce(const std::string& text, const std::string& word, int count) {
    for (int number = 1; number <= count; ++number) EXPECT_EQ(countOf(text, tag(word, number)), 1) << tag(word, number);
}

class PagesFixture : public ModelFixture {
protected:
    PagesFixture() { quiz.exam->setOptionLetters("BH"); }

    void addChoiceQuestions(int first, int last, const MString& instruction = {}) {
        for (int number = first; number <= last; ++number) quiz.add(choiceQuestion(number, instruction));
    }

    template <class Change>
    void changeDisplay(const Change& change) {
        // Works on a copy and sets it back whole, so options that the change does not touch keep
        // their values.
        DisplayOptions options = quiz.exam->getDisplayOptions();
        change(options);
        quiz.exam->setDisplayOptions(options);
    }

    std::vector<std::string> print(unsigned parts = ExamPart::AsOptionsSay) {
        // Each call lays the test out anew and writes over the same file, so a later look at the
        // PDF sees the most recent print.
        ExamLayout layout{host};
        layout.setPartFlags(parts);
        return printedPages(layout, pdf);
    }

    ScriptedUser user;
    TestExam quiz{pathOf("Unit 3.tst")};
    // Built from the exam of the test above, so it has to stay declared after it.
    LayoutHost host{*quiz.exam};
    const std::string pdf = folder / "out.pdf";
};

} // namespace quillet::test
