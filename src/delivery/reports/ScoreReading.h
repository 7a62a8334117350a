#pragma once

#include "delivery/lists/Preferences.h"
#include "delivery/records/StudentRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Reading results for the reports: every student's attempts at a test reduced to the best one, the score counts of a
/// set, and the grade a percent earns.
namespace quillet {

/// Key prefixes of the results keys that select one student's attempts, one test in a section, one test in a course.
enum ResultsPrefix : std::size_t { AttemptsPrefix = 56, TestSectionPrefix = 45, TestCoursePrefix = 39 };

/// The results of a set, one per student and test, in the order of the index.
struct BestResults {
    std::vector<TestRecord> results;
    int firstRead = 0; ///< 0, 101 when nothing matched, or the engine's failure.
    int lastRead = 0;  ///< 101 when the whole set was read, else the failure that cut it short.
};

/// Reads the set that `prefixLength` bytes of the record's key select in the results index `keyNumber`. The attempts of
/// one student at one test are one result, the one with the highest score (the first of equal ones), wherever the
/// index puts them: two students of the same name never interleave into extra entries. `tests.dat` must be open.
[[nodiscard]] BestResults readBestResults(const TestRecord& key, std::uint16_t keyNumber, std::size_t prefixLength);

/// The sections of the record's course that have results in the set (or its own section when it names one). Tells the
/// user when none has, unless `tellWhenNone` is false; the list is empty then.
[[nodiscard]] std::vector<std::string> sectionsWithTests(const TestRecord& key, std::uint16_t keyNumber,
                                                         std::size_t prefixLength, bool tellWhenNone = true);

/// The letter of the first grade from the top whose minimum the percent reaches; empty when none is. Grades marked
/// "/" are not in use and are passed over.
[[nodiscard]] std::string gradeFor(int percent, const std::array<Grade, kGrades>& grades);
[[nodiscard]] std::string gradeFor(const std::string& percent, const std::array<Grade, kGrades>& grades);

/// The questions answered correctly out of those in the test, "7/10"; the count alone when the result does not say
/// how many questions the test had.
[[nodiscard]] std::string correctOfTotal(const TestRecord& result);

/// Whether the result's second percent is shown beside its score: only when it holds one, and a different one.
[[nodiscard]] bool showsSecondScore(const TestRecord& result);

/// How many scores of each percent, 0 to 100; others are not counted.
class ScoreHistogram {
public:
    void add(int percent);
    void add(const std::string& percent);

    [[nodiscard]] int count() const { return total_; }
    /// The scores from `low` to `high` inclusive; 0 when `low` is above `high`.
    [[nodiscard]] int countBetween(int low, int high) const;
    /// All three are 0 without scores.
    [[nodiscard]] double mean() const;
    [[nodiscard]] double median() const;
    /// Of the whole population.
    [[nodiscard]] double deviation() const;

    /// Each grade in use with the number of scores from its minimum up to the next grade's, down to the first grade
    /// whose minimum is 0.
    [[nodiscard]] std::vector<std::pair<std::string, int>> frequencies(const std::array<Grade, kGrades>& grades) const;

private:
    [[nodiscard]] int valueAtRank(int rank) const;

    static constexpr int kPercents = 101;
    std::array<int, kPercents> counts_{};
    int total_ = 0;
};

} // namespace quillet
