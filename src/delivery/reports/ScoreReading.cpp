/*
 * Reads test results from the index and reduces them to figures for the reports. readBestResults
 * walks one key set and keeps a single attempt per student and test; sectionsWithTests probes
 * which sections have such a set at all. ScoreHistogram then works only from its counts per
 * percent, so mean, median, deviation and grade frequencies need no sorted list of scores.
 * gradeFor and frequencies both take the grades in order from the highest minimum down.
 */
#include "delivery/reports/ScoreReading.h"

#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "util/Errors.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace quillet {
namespace {

using namespace isam;

/// Test name, course, section and ID: the bytes that make one student's result on one test.
constexpr std::size_t kIdentityLength = 62;
constexpr int kMaxPercent = 100;

// Compares the leading bytes of the written record, so the score and other later fields don't make
// two attempts differ.
std::string identityOf(const TestRecord& record) {
    const Bytes bytes = writeRecord(record);
    return {bytes.begin(), bytes.begin() + kIdentityLength};
}

int percentOf(std::span<const char> field) {
    return std::atoi(fieldText(field).c_str());
}

} // namespace

BestResults readBestResults(const TestRecord& key, std::uint16_t keyNumber, std::size_t prefixLength) {
    BestResults best;
    // Maps an identity to its index in `results`. A better attempt replaces the earlier one in
    // place, so the order is that of first appearance: attempts of 70, 85 and 85 leave the second,
    // at the first one's position.
    std::map<std::string, std::size_t> placeOf;
    RecordBuffer<TestRecord> buffer{};
    best.firstRead = ctFirstInSet(keyNumber, isam_tests_key(key), buffer, prefixLength);
    best.lastRead = best.firstRead;
    for (; best.lastRead == NoError; best.lastRead = ctNextInSet(keyNumber, buffer)) {
        TestRecord attempt = isam_unscramble_test(buffer);
        const auto [place, isNew] = placeOf.try_emplace(identityOf(attempt), best.results.size());
        if (isNew)
            best.results.push_back(std::move(attempt));
        else if (percentOf(attempt.tt_Score) > percentOf(best.results[place->second].tt_Score))
            best.results[place->second] = std::move(attempt);
    }
    return best;
}

std::vector<std::string> sectionsWithTests(const TestRecord& key, std::uint16_t keyNumber, std::size_t prefixLength,
                                           bool tellWhenNone) {
    const std::string own = fieldText(key.tt_Class);
    const std::vector<std::string> candidates =
        own.empty() ? kvlists_course_sections(fieldText(key.tt_Course)) : std::vector<std::string>{own};
    std::vector<std::string> sections;
    TestRecord probe = key;
    RecordBuffer<TestRecord> buffer{};
    for (const std::string& section : candidates) {
        if (section.empty()) continue;
        // Only the section changes between probes; the other key fields stay as the caller set
        // them.
        kv_copy_field(probe.tt_Class, section);
        if (ctFirstInSet(keyNumber, isam_tests_key(probe), buffer, prefixLength) == NoError)
            sections.push_back(section);
    }
    if (sections.empty() && tellWhenNone) report_error_alert("No records matched specified search information.");
    return sections;
}

std::string gradeFor(int percent, const std::array<Grade, kGrades>& grades) {
    // The first match wins: with minimums 90, 80 and 70, a percent of 85 fails the first and
    // returns the second letter.
    for (const Grade& grade : grades)
        if (grade.letter != "/" && !grade.letter.empty() && percent >= grade.minimum) return grade.letter;
    return {};
}

std::string gradeFor(const std::string& percent, const std::array<Grade, kGrades>& grades) {
    return gradeFor(std::atoi(percent.c_str()), grades);
}

std::string correctOfTotal(const TestRecord& result) {
    const std::string right = fieldText(result.tt_Right);
    const std::string total = fieldText(result.tt_Total);
    return total.empty() ? right : right + "/" + total;
}

bool showsSecondScore(const TestRecord& result) {
    // The percents are compared as numbers, so "085" and "85" are the same score.
    return !fieldText(result.tt_Score2).empty() && percentOf(result.tt_Score2) != percentOf(result.tt_Score);
}

void ScoreHistogram::add(int percent) {
    // The check keeps the index inside the array and `total_` equal to the sum of the counts,
    // which the mean and the ranks depend on.
    if (percent < 0 || percent > kMaxPercent) return;
    ++counts_[static_cast<std::size_t>(percent)];
    ++total_;
}

void ScoreHistogram::add(const std::string& percent) {
    int value = -1;
    const auto [end, error] = std::from_chars(percent.data(), percent.data() + percent.size(), value);
    // The whole text must be a number: "", "85%" and " 85" are left out instead of counting as 0
    // or 85.
    if (error == std::errc{} && end == percent.data() + percent.size()) add(value);
}

int ScoreHistogram::countBetween(int low, int high) const {
    int sum = 0;
    for (int i = std::max(low, 0); i <= std::min(high, kMaxPercent); ++i) sum += counts_[static_cast<std::size_t>(i)];
    return sum;
}

double ScoreHistogram::mean() const {
    if (total_ == 0) return 0;
    double sum = 0;
    for (int i = 0; i < kPercents; ++i) sum += static_cast<double>(i) * counts_[static_cast<std::size_t>(i)];
    return sum / total_;
}

// Ranks start at 0 in ascending order. For 70, 80, 80, 100 the running count passes rank 0 at 70,
// ranks 1 and 2 at 80, and rank 3 at 100.
int ScoreHistogram::valueAtRank(int rank) const {
    int running = 0;
    for (int i = 0; i < kPercents; ++i) {
        running += counts_[static_cast<std::size_t>(i)];
        if (running > rank) return i;
    }
    return kMaxPercent;
}

double ScoreHistogram::median() const {
    if (total_ == 0) return 0;
    const int middle = (total_ - 1) / 2;
    if (total_ % 2 == 1) return valueAtRank(middle);
    // For 70, 80, 90, 100 `middle` is 1, so ranks 1 and 2 give (80 + 90) / 2.0 = 85.
    return (valueAtRank(middle) + valueAtRank(middle + 1)) / 2.0;
}

double ScoreHistogram::deviation() const {
    if (total_ == 0) return 0;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < kPercents; ++i) {
        const double count = counts_[static_cast<std::size_t>(i)];
        sum += i * count;
        squares += static_cast<double>(i) * i * count;
    }
    // For 80 and 90: (14500 - 170 * 170 / 2) / 2 = 25, so 5. The abs keeps a rounding error just
    // below zero from making the root NaN.
    return std::sqrt(std::abs((squares - sum * sum / total_) / total_));
}

std::vector<std::pair<std::string, int>> ScoreHistogram::frequencies(const std::array<Grade, kGrades>& grades) const {
    std::vector<std::pair<std::string, int>> rows;
    int ceiling = kMaxPercent;
    for (const Grade& grade : grades) {
        if (grade.letter.empty() || grade.letter == "/") continue;
        rows.emplace_back(grade.letter, countBetween(grade.minimum, ceiling));
        if (grade.minimum <= 0) break;
        // The next band ends just under this one: minimums 90 and 80 count 90 to 100, then 80 to
        // 89, so no score falls in two rows.
        ceiling = grade.minimum - 1;
    }
    return rows;
}

} // namespace quillet
