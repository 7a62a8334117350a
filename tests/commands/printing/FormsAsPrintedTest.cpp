// The forms of a fixed draw, word for word and place for place as they were printed when the expectation was made:
// a change to how forms are made, laid out or written that moves one word, or changes one value, shows here.

#include "commands/printing/ExamForms.h"
#include "platform/os/FileSystem.h"
#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace quillet::test {
namespace {

constexpr int kForms = 3;
constexpr int kQuestions = 20;

MString fraction(int numerator, int denominator) {
    return MString::concat(R"(\f\oR\o\v)", MString{numerator}, R"(\x\v)", MString{denominator}, R"(\x\f)");
}

/// Every word of the file, one a line, with its page and its box to a tenth of a point.
std::string wordsAndPlaces(const std::string& pdfPath) {
    std::ostringstream lines;
    char place[64];
    for (const PrintedWord& word : pdfWords(pdfPath)) {
        std::snprintf(place, sizeof place, "%d %.1f %.1f %.1f %.1f ", word.page, word.left, word.top, word.width,
                      word.height);
        lines << place << word.text << '\n';
    }
    return lines.str();
}

class FormsAsPrintedTest : public ModelFixture {
protected:
    FormsAsPrintedTest() {
        const QuestionSpec spec{.text = MString::concat("Multiply ", fraction(1, 2), " by ", fraction(3, 4), "."),
                                .answers = {"*" + fraction(5, 6), fraction(6, 5), fraction(7, 6), fraction(5, 8)}};
        for (int number = 0; number < kQuestions; ++number)
            makeAlgorithmic(*quiz.add(spec), R"(\v1(1,9) \v2(10,19) \v3(2,9) \v4(10,19))",
                            R"(\v5(\v1 \v3 *) \v6(\v2 \v4 *) \v7(\v1 \v3 +) \v8(\v2 \v4 +))");
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
    }

    TestExam quiz{pathOf("Fractions.tst")};
    const std::string pdfPath = folder / "forms.pdf";
};

TEST_F(FormsAsPrintedTest, ScrambledRegeneratedFormsWithKeysPrintEveryWordWhereTheyDidBefore) {
    PrintRun run{PrintRequest::toPdf(pdfPath)};
    ASSERT_TRUE(printForms(*quiz.exam, {.count = kForms}, run).printed);
    ASSERT_TRUE(run.finish());

    const std::string printed = wordsAndPlaces(pdfPath);
    const Bytes stored = os::readFile(QUILLET_PRINTED_FORMS);
    const std::string expected{stored.begin(), stored.end()};
    if (printed == expected) return;
    // Kept in the build's folder, to be compared, or to become the expectation when the pages are meant to change.
    const std::string madePath = QUILLET_PRINTED_FORMS_MADE;
    os::writeFile(madePath, asBytes(printed));
    std::istringstream printedLines{printed}, expectedLines{expected};
    std::string printedLine, expectedLine;
    for (int line = 1; std::getline(expectedLines, expectedLine); ++line) {
        std::getline(printedLines, printedLine);
        ASSERT_EQ(printedLine, expectedLine) << "line " << line << " of " << madePath;
    }
    FAIL() << "more words than expected in " << madePath;
}

} // namespace
} // namespace quillet::test
