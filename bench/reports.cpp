// The score report: one test's results over a course of 200 students, for each of 20 tests, read with the repeated
// attempts reduced and laid out on pages, beside a loop that reads the same records and prints each result's line
// into a string, with no report behind it.

#include "delivery/lists/Preferences.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ScoreReports.h"
#include "support/TempFolder.h"
#include "util/files/AppFolders.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

namespace quillet {
namespace {

// Times a paged report against a bare read of the same records. One set of 4,000 test records, 200
// students by 20 tests, is written on the first call of records() and stays in a temporary folder
// until the program ends. Each benchmark opens that folder for its own lifetime, then looks up one
// test after another with the same key, index and prefix, and counts the lines it gets.
constexpr int kStudents = 200;
constexpr int kTests = 20;

std::string testName(int test) {
    return "Unit" + std::to_string(test);
}

void require(bool success) {
    if (!success) throw std::runtime_error{"the records failed"};
}

/// The records folder of the report, open while it lives.
class OpenRecords {
public:
    // The folder has to be set before isam_init, which is given no path. The destructor closes the
    // records for the whole program, so two of these must not overlap.
    explicit OpenRecords(const test::TempFolder& folder) {
        setRecordsFolder(MString::fromUtf8(folder.path()));
        require(isam_init() == 0 && isam_open_tests() == 0);
    }
    ~OpenRecords() { isam_end(); }
    OpenRecords(const OpenRecords&) = delete;
    OpenRecords& operator=(const OpenRecords&) = delete;
};

/// The records folder, filled once for the whole run and opened by each benchmark, so that it leaves the records
/// closed for the next one.
class ScoreRecords {
public:
    // The records are open only for the filling: open is a local and closes them when the
    // constructor returns. transaction is declared after it and so is destroyed first, while they
    // are still open.
    ScoreRecords() {
        const OpenRecords open{folder_};
        RecordsTransaction transaction;
        for (int i = 0; i < kStudents; ++i) {
            StudentRecord student;
            kv_copy_field(student.sd_Course, "BIO101");
            kv_copy_field(student.sd_Class, "0" + std::to_string(i % 4));
            kv_copy_field(student.sd_ID, "S" + std::to_string(100000 + i));
            kv_copy_field(student.sd_Lastname, "Student" + std::to_string(i));
            kv_copy_field(student.sd_Firstname, "Pat");
            for (int test = 0; test < kTests; ++test) {
                TestRecord result;
                // The test is named with an extension here and without one in keyOf; both build on
                // testName, so a change there reaches both.
                isam_fill_test_record(result, student, testName(test) + ".KVA");
                // Scores run from 0 to 100: student 15 gets 105 % 101 = 4 on test 0 and 108 % 101
                // = 7 on test 1. The right answers below follow the student alone, 15 of 20 here,
                // and need not agree with the score.
                kv_copy_field(result.tt_Score, std::to_string((i * 7 + test * 3) % 101));
                kv_copy_field(result.tt_Score2, std::to_string((i * 7 + test * 3) % 101));
                kv_copy_field(result.tt_Right, std::to_string(i % 20));
                kv_copy_field(result.tt_Total, "20");
                require(addTestRecord(result) == 0);
            }
        }
        require(transaction.commit() == 0);
    }

    // OpenRecords can't be copied, but a returned temporary is built directly in the caller's
    // variable, so isam_end runs once, when that variable goes.
    [[nodiscard]] OpenRecords open() const { return OpenRecords{folder_}; }

    static TestRecord keyOf(int test) {
        TestRecord key;
        kv_copy_field(key.tt_Testname, testName(test));
        kv_copy_field(key.tt_Course, "BIO101");
        return key;
    }

private:
    test::TempFolder folder_;
};

// shared is filled by the first call, which both benchmarks make before their timing loop.
ScoreRecords& records() {
    static ScoreRecords shared;
    return shared;
}

void scoreReports(benchmark::State& state) {
    const OpenRecords open = records().open();
    const auto grades = parseGradeScale(kDefaultGradeScale);
    for (auto _ : state) {
        std::size_t lines = 0;
        for (int test = 0; test < kTests; ++test) {
            Report report;
            require(printTestScores(report, ScoreRecords::keyOf(test), TestsNameKey2, TestCoursePrefix, grades) ==
                    ReportMade);
            for (const ReportPage& page : report.pages()) lines += page.lines.size();
        }
        benchmark::DoNotOptimize(lines);
    }
}

void scoreLines(benchmark::State& state) {
    const OpenRecords open = records().open();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        for (int test = 0; test < kTests; ++test) {
            std::vector<std::string> report;
            // A read returns 0 as long as it finds a record of the set. The next read overwrites
            // buffer, so the record is unscrambled before it.
            for (int read = isam::ctFirstInSet(TestsNameKey2, isam_tests_key(ScoreRecords::keyOf(test)), buffer,
                                               TestCoursePrefix);
                 read == 0; read = isam::ctNextInSet(TestsNameKey2, buffer)) {
                const TestRecord result = isam_unscramble_test(buffer);
                char line[128];
                std::snprintf(line, sizeof line, "  %s, %s\t%s\t%s/%s\t%s%%", fieldText(result.tt_Lastname).c_str(),
                              fieldText(result.tt_Firstname).c_str(), fieldText(result.tt_Class).c_str(),
                              fieldText(result.tt_Right).c_str(), fieldText(result.tt_Total).c_str(),
                              fieldText(result.tt_Score).c_str());
                report.emplace_back(line);
            }
            lines += report.size();
        }
        benchmark::DoNotOptimize(lines);
    }
}

BENCHMARK(scoreReports)->Name("reports/scores")->Unit(benchmark::kMillisecond);
BENCHMARK(scoreLines)->Name("reports/scores/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
