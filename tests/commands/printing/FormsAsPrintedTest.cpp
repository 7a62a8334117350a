// The forms of a fixed draw, word for word and place for place as they were printed when the expectation was made:
// a change to how forms are made, laid out or written that moves one word, or changes one value, shows here.

#include "commands/printing/ExamForms.h"
#include "platform/os/FileSystem.h"
#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/TempFolder.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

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

/// Twenty algorithmic questions of fractions, with the key.
void addQuestions(TestExam& quiz) {
    const QuestionSpec spec{.text = MString::concat("Multiply ", fraction(1, 2), " by ", fraction(3, 4), "."),
                            .answers = {"*" + fraction(5, 6), fraction(6, 5), fraction(7, 6), fraction(5, 8)}};
    for (int number = 0; number < kQuestions; ++number)
        makeAlgorithmic(*quiz.add(spec), R"(\v1(1,9) \v2(10,19) \v3(2,9) \v4(10,19))",
                        R"(\v5(\v1 \v3 *) \v6(\v2 \v4 *) \v7(\v1 \v3 +) \v8(\v2 \v4 +))");
    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
}

class SharedFormsTest : public ModelFixture {
protected:
    SharedFormsTest() { addQuestions(quiz); }

    /// The file printed.
    std::string print(TestExam& exam, int processes) {
        PrintRun run{PrintRequest::toPdf(pdfPath)};
        EXPECT_TRUE(printForms(*exam.exam, {.count = kForms, .processes = processes}, run).printed);
        EXPECT_TRUE(run.finish());
        return pdfPath;
    }

    TestExam quiz{pathOf("Fractions.tst")};
    const std::string pdfPath = folder / "forms.pdf";
};

/// By this process alone, or shared among as many processes.
class FormsAsPrintedTest : public SharedFormsTest, public testing::WithParamInterface<int> {};

TEST_P(FormsAsPrintedTest, ScrambledRegeneratedFormsWithKeysPrintEveryWordWhereTheyDidBefore) {
    const std::string printed = wordsAndPlaces(print(quiz, GetParam()));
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

/// A copy for each form, and one making forms of its own.
INSTANTIATE_TEST_SUITE_P(Processes, FormsAsPrintedTest, testing::Values(1, kForms, 2));

TEST_F(SharedFormsTest, FormsSharedAmongProcessesLookAsThoseOfOneProcess) {
    constexpr int kDotsPerInch = 50;
    constexpr std::uint64_t kSeed = 7;
    std::vector<std::string> alone;
    // More processes than forms leaves some without work.
    for (const int processes : {1, kForms, kForms + 2}) {
        SCOPED_TRACE(processes);
        seedRandom(kSeed);
        const TempFolder own;
        TestExam same{MString::fromUtf8(own / "Fractions.tst")};
        addQuestions(same);
        const std::vector<std::string> pictures = pdfPagePictures(print(same, processes), kDotsPerInch);
        if (alone.empty()) {
            alone = pictures;
            ASSERT_GT(alone.size(), std::size_t{kForms});
            continue;
        }
        ASSERT_EQ(pictures.size(), alone.size());
        for (std::size_t page = 0; page < alone.size(); ++page) EXPECT_TRUE(pictures[page] == alone[page]) << page + 1;
    }
}

} // namespace
} // namespace quillet::test
