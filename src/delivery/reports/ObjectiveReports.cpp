/*
 * Turns stored test results into two reports by objective, both resting on the best attempts that
 * readBestResults picks. The student report joins neighbouring items of one objective into groups
 * and scores each group. The summary counts right answers for each item over the students, then
 * averages neighbouring items with the same descriptor. Heading blocks go into the Report before
 * the body lines they belong to, and endPageGroup closes each student or section. A first read
 * that fails is told to the user and its code returned.
 */
#include "delivery/reports/ObjectiveReports.h"

#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ReportFormat.h"
#include "delivery/reports/ScoreReading.h"
#include "delivery/reports/ScoreReports.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

using namespace isam;

constexpr int u = Report::unit();
constexpr std::size_t kIdLength = 11;
constexpr std::size_t kMostItems = 101;
constexpr std::size_t kLongestObjective = 59;
constexpr const char* kNoMatch = "No records matched specified search information.";

// Report swaps this character for the page's number when it lays out the lines, so one stored
// heading serves many pages.
const std::string kPage(1, kPageNumberField);

/// The results of one item group.
struct ItemGroup {
    // Item number from 1; its question supplies chapter and text for the whole group. groupItems
    // fills it as the first member of an aggregate, so it must stay first.
    int firstQuestion = 0;
    int correct = 0;
    // Counted in total but not in correct, so a skipped item lowers the percent just as a wrong
    // one does.
    int skipped = 0;
    int total = 0;
};

// Item numbers start at 1, the stored answers at 0. An item beyond the stored answers gives NUL,
// which is neither 'C' nor 'S' and so counts as not correct.
char itemAnswer(const TestRecord& result, int item) {
    const std::size_t index = static_cast<std::size_t>(item - 1);
    return index < result.tt_Testitems.size() ? static_cast<char>(result.tt_Testitems[index]) : '\0';
}

// Only neighbours are joined: if items 1 to 3 and item 5 share an objective and item 4 has
// another, the result is three groups, starting at 1, 4 and 5.
std::vector<ItemGroup> groupItems(const TestRecord& result, const TestQuestions& questions) {
    std::vector<ItemGroup> groups;
    const int n = questions.count();
    for (int item = 1; item <= n;) {
        ItemGroup group{item};
        const int chapter = questions.chapter(item);
        const std::string text = questions.objectiveText(item);
        const std::string label = questions.groupLabel(item);
        // The first item is taken without a comparison, so each pass moves on and total is at
        // least 1. The percent in printResultsByObjective divides by it.
        do {
            const char answer = itemAnswer(result, item);
            if (answer == 'C') ++group.correct;
            if (answer == 'S') ++group.skipped;
            ++group.total;
            ++item;
        } while (item <= n && questions.chapter(item) == chapter && questions.objectiveText(item) == text &&
                 questions.groupLabel(item) == label);
        groups.push_back(group);
    }
    return groups;
}

// Fills three blocks, each between startHeading and its take call: the full heading, the short one
// for later pages, and the column headings. The tab stops set last stay in force, so the caller
// must set those of the body afterwards.
void studentHeadings(Report& report, const TestRecord& result) {
    const int w = report.width();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{2 * u, ReportTabKind::Right},
                              ReportTab{w - 3 * u, ReportTabKind::Left}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line("  \t\tTEST RESULTS BY OBJECTIVE\t" + kPage);
    report.separator();
    report.line(
        reportFormat("  COURSE/SEC: %s-%s", fieldText(result.tt_Course).c_str(), fieldText(result.tt_Class).c_str()));
    // These stops serve all lines down to the score: the counts end at 2u and the right half
    // starts at w - 3u. NAME and ID need two tabs because nothing stands at the first stop.
    report.setTabs(reportTabs(ReportTab{2 * u, ReportTabKind::Right}, ReportTab{w - 3 * u, ReportTabKind::Left},
                              ReportTab{w - 1, ReportTabKind::Right}));
    // The right half is 3u wide; fitting the name to 9u/4 leaves 3u/4 for its label.
    const std::string name =
        fitText(reportFormat("%s, %s %s", fieldText(result.tt_Lastname).c_str(), fieldText(result.tt_Firstname).c_str(),
                             fieldText(result.tt_Middle).c_str()),
                9 * u / 4);
    report.line(reportFormat("  TEST: %s\t\tNAME: %s", fieldText(result.tt_Testname).c_str(), name.c_str()));
    report.line(
        reportFormat("  DATE: %s\t\tID: %s", fieldText(result.tt_Date).c_str(), fieldText(result.tt_ID).c_str()));
    report.separator();
    report.line(reportFormat("  Number of questions correct:\t%s", fieldText(result.tt_Right).c_str()));
    report.line(reportFormat("  Number of questions missed:\t%s", fieldText(result.tt_Missed).c_str()));
    report.line(reportFormat("  Number of questions skipped:\t%s\tTime used: %3s min",
                             fieldText(result.tt_Skipped).c_str(), fieldText(result.tt_Timeoff).c_str()));
    const std::string score = fieldText(result.tt_Score), score2 = fieldText(result.tt_Score2);
    if (!showsSecondScore(result))
        report.line(reportFormat("  Total number of questions:\t%s\tSCORE: %s%%", fieldText(result.tt_Total).c_str(),
                                 score.c_str()));
    else
        report.line(reportFormat("  Total number of questions:\t%s\tSCORE: %s%%  (%s%%)",
                                 fieldText(result.tt_Total).c_str(), score.c_str(), score2.c_str()));
    report.separator();
    report.takeHeading();

    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line("  \tTEST RESULTS BY OBJECTIVE (cont'd.)\t" + kPage + " ");
    report.separator();
    report.takeContinuationHeading();

    report.startHeading();
    report.setTabs(reportTabs(ReportTab{u / 2, ReportTabKind::Left}, ReportTab{w / 2, ReportTabKind::Centred},
                              ReportTab{w - 5 * u / 2, ReportTabKind::Right},
                              ReportTab{w - 2 * u, ReportTabKind::Right},
                              ReportTab{w - 3 * u / 2, ReportTabKind::Right},
                              ReportTab{w - u / 2, ReportTabKind::Right}, ReportTab{w - u / 4, ReportTabKind::Right}));
    report.line("  \t\tC=Correct  S=Skipped  T=Total");
    report.line("  CH\tTOPIC/SKILL/OBJECTIVE\t\tC\tS\tT\tSCORE\t.");
    report.separator();
    report.takeColumnHeadings();
}

// Has as many stops as the column headings, but the spare one moves from the middle to just left
// of the C column. Text that starts at u/2 and is fitted to w - 7u/2 ends by w - 3u, short of that
// stop, so the two tabs after it still lead to C.
ReportTabs studentBodyTabs(int w) {
    return reportTabs(ReportTab{u / 2, ReportTabKind::Left}, ReportTab{w - 11 * u / 4, ReportTabKind::Right},
                      ReportTab{w - 5 * u / 2, ReportTabKind::Right}, ReportTab{w - 2 * u, ReportTabKind::Right},
                      ReportTab{w - 3 * u / 2, ReportTabKind::Right}, ReportTab{w - u / 2, ReportTabKind::Right},
                      ReportTab{w - u / 4, ReportTabKind::Right});
}

/// The best attempt of the student the key names; nothing when there is none.
std::optional<TestRecord> bestAttempt(const TestRecord& key) {
    BestResults best = readBestResults(key, TestsKey, AttemptsPrefix);
    if (best.results.empty()) return std::nullopt;
    return best.results.front();
}

/// One summary line: its counts over all students, the percent and the descriptor.
struct ObjectiveEntry {
    int correct = 0;
    // Every answer other than 'C', thus skipped and absent ones too.
    int notCorrect = 0;
    int chapter = 1;
    int percentCorrect = 0;
    // Rounded apart from percentCorrect, so the two may add up to 101: 7 of 8 gives 88 and 1 of 8
    // gives 13. It serves as the sort key and is not printed.
    int percentNotCorrect = 0;
    std::string text;
};

// Adding 0.5 before the cut to int rounds halves up: 2 of 3 is 66.67 and gives 67. The caller must
// rule out zero students.
int percentOf(int count, float students) {
    return static_cast<int>(static_cast<double>(static_cast<float>(count) / students * 100.0F) + 0.5);
}

// Each call makes new heading blocks. Report.pages() compares headings by address, so each section
// starts on a new page even without beginSection.
void summaryHeadings(Report& report, const TestRecord& test, bool course) {
    const int w = report.width();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line("  \tTEST RESULTS BY OBJECTIVE\t" + kPage);
    if (course)
        report.line(reportFormat("  COURSE: %s\tTEST: %s", fieldText(test.tt_Course).c_str(),
                                 fieldText(test.tt_Testname).c_str()));
    else
        report.line(reportFormat("  COURSE/SEC: %s-%s\tTEST: %s", fieldText(test.tt_Course).c_str(),
                                 fieldText(test.tt_Class).c_str(), fieldText(test.tt_Testname).c_str()));
    report.setTabs(reportTabs(ReportTab{w - 2 * u, ReportTabKind::Left}, ReportTab{w - 1, ReportTabKind::Right}));
    report.separator();
    report.takeHeading();

    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 2 * u, ReportTabKind::Left},
                              ReportTab{w - 1, ReportTabKind::Right}));
    report.line("  \tTEST RESULTS BY OBJECTIVE (cont'd.)\t\t" + kPage);
    report.line("");
    report.separator();
    report.takeContinuationHeading();

    report.startHeading();
    // The body lines of printObjectiveSummary use the same three stops; change both together or
    // the columns part from their headings.
    report.setTabs(reportTabs(ReportTab{u / 2, ReportTabKind::Right}, ReportTab{u, ReportTabKind::Left},
                              ReportTab{w - u, ReportTabKind::Right}));
    report.line(reportFormat("  %s%c = the average student score for this objective", "", '%'));
    report.line("");
    report.line(reportFormat("  %s\tCH\tTOPIC/SKILL/OBJECTIVE\t%c", "", '%'));
    report.separator();
    report.takeColumnHeadings();
}

} // namespace

// Probes for a first record, then goes through the students, reading each one's best attempt and
// writing its groups as a section of its own. The test record is taken by value because the loop
// writes student IDs into it.
int printResultsByObjective(Report& report, TestRecord test, bool restudyOnly, const TestQuestions& questions,
                            int remediation) {
    // Must be settled before the loop, which fills tt_ID.
    const bool wholeList = test.tt_ID[0] == 0;
    RecordBuffer<TestRecord> buffer{};
    // Without an ID the key can only be matched up to where the ID begins, so the probe accepts a
    // record of any student.
    const std::size_t firstPrefix = wholeList ? AttemptsPrefix - kIdLength : AttemptsPrefix;
    // Only tests that something exists; the buffer is not used further, since bestAttempt reads
    // again.
    if (const int first = ctFirstInSet(TestsKey, isam_tests_key(test), buffer, firstPrefix); first != NoError) {
        if (first == KeyNotFound)
            report_error_alert(kNoMatch);
        else
            isam_report_error("Unable to find record.");
        return first;
    }
    const int w = report.width();
    const int students = wholeList ? kvlists_student_count() : 1;
    for (int i = 1; i <= students; ++i) {
        if (wholeList) kvlists_student_id(i, test.tt_ID);
        const std::optional<TestRecord> best = bestAttempt(test);
        // Leaving before beginSection means a student without results adds nothing to the report.
        if (!best) continue;
        // Drops the previous student's headings, which would otherwise stay in force when there
        // are no questions and studentHeadings is not called.
        report.beginSection();
        if (questions.count() >= 1) {
            studentHeadings(report, *best);
            report.setTabs(studentBodyTabs(w));
            for (const ItemGroup& group : groupItems(*best, questions)) {
                const double percent = static_cast<double>(group.correct) / group.total * 100.0;
                // The limit itself is included: 3 of 4 is 75 and is starred at a remediation of
                // 75. The comparison uses the percent before it is rounded for printing.
                const char mark = percent <= remediation ? '*' : ' ';
                if (restudyOnly && mark == ' ') continue;
                const std::string text = fitText(questions.objectiveText(group.firstQuestion), w - 7 * u / 2);
                const std::string numbers = reportFormat("\t%s\t\t%d\t%d\t%d\t%3.0f%%\t%c", text.c_str(), group.correct,
                                                         group.skipped, group.total, percent, mark);
                // The teacher's own questions show U in the chapter column in place of a number.
                report.line(questions.isUserQuestion(group.firstQuestion)
                                ? reportFormat("  %c", 'U') + numbers
                                : reportFormat("  %d", questions.chapter(group.firstQuestion)) + numbers);
                kit::spinBusyCursor();
            }
        }
        report.separator();
        report.line(
            reportFormat("  Scores on the topics marked with a (*) are less than or equal to %d%%.", remediation));
        report.line("  These topics should be restudied.");
        report.endPageGroup();
    }
    return report.isEmpty() ? NoReport : ReportMade;
}

// Handles one section after another, or the course in a single pass: count answers by item, turn
// counts into percents, merge neighbours, sort if asked, print. The merge has to come before the
// sort because it relies on test order.
int printObjectiveSummary(Report& report, const TestRecord& test, std::uint16_t keyNumber, std::size_t prefixLength,
                          bool byPercent, const TestQuestions& questions, const char* readFailure) {
    const bool course = prefixLength < TestSectionPrefix;
    // The single empty entry makes the loop run once for a course, where the class field is left
    // as it came.
    std::vector<std::string> sections{std::string{}};
    if (!course) {
        sections = sectionsWithTests(test, keyNumber, prefixLength);
        if (sections.empty()) return NoReport;
    }
    const int w = report.width();
    // Items past 101 are left out of the summary.
    const int n = std::min(questions.count(), static_cast<int>(kMostItems));
    for (const std::string& section : sections) {
        TestRecord key = test;
        if (!course) kv_copy_field(key.tt_Class, section);
        const BestResults best = readBestResults(key, keyNumber, prefixLength);
        if (best.firstRead != NoError) {
            if (best.firstRead == KeyNotFound)
                report_error_alert(kNoMatch);
            else
                isam_report_error(readFailure);
            // Ends the whole report at once; sections written earlier remain in it.
            return best.firstRead;
        }
        std::vector<ObjectiveEntry> entries(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) {
            ObjectiveEntry& entry = entries[static_cast<std::size_t>(k - 1)];
            entry.chapter = questions.chapter(k);
            // The text is cut before the merge compares it, so descriptors that agree in their
            // first 59 characters count as the same.
            entry.text = firstCharacters(questions.objectiveText(k), kLongestObjective);
        }
        float students = 0;
        for (const TestRecord& result : best.results) {
            for (int k = 1; k <= n; ++k) {
                ObjectiveEntry& entry = entries[static_cast<std::size_t>(k - 1)];
                (itemAnswer(result, k) == 'C' ? entry.correct : entry.notCorrect) += 1;
            }
            students += 1;
            kit::spinBusyCursor();
        }
        // KeyNotFound is the normal end of a set. Any other code is reported, yet the section is
        // still printed from the results that were read.
        if (best.lastRead != KeyNotFound) isam_report_error("Unable to find next in set.");
        for (ObjectiveEntry& entry : entries) {
            entry.percentCorrect = students > 0 ? percentOf(entry.correct, students) : 0;
            entry.percentNotCorrect = students > 0 ? percentOf(entry.notCorrect, students) : 0;
        }
        // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
            int sum = entries[i].percentCorrect;
            int count = 1;
            // Takes in equal neighbours until the text changes. Chapters are not compared; the
            // entry keeps that of its first item.
            while (i + 1 < entries.size() && entries[i + 1].text == entries[i].text) {
                sum += entries[i + 1].percentCorrect;
                ++count;
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
            if (count > 1) {
                // The mean of percents already rounded, each item weighing the same: 80 and 75 add
                // up to 155, and 77.5 rounds to 78, which leaves 22 as not correct.
                entries[i].percentCorrect = static_cast<int>(static_cast<double>(sum) / count + 0.5);
                entries[i].percentNotCorrect = 100 - entries[i].percentCorrect;
            }
        }
        if (byPercent)
            std::stable_sort(entries.begin(), entries.end(), [](const ObjectiveEntry& a, const ObjectiveEntry& b) {
                // The lowest share of wrong answers comes first, which puts the best objectives on
                // top. Equal shares go by text, and entries alike in both keep their test order.
                return a.percentNotCorrect != b.percentNotCorrect ? a.percentNotCorrect < b.percentNotCorrect
                                                                  : a.text < b.text;
            });
        summaryHeadings(report, key, course);
        report.setTabs(reportTabs(ReportTab{u / 2, ReportTabKind::Right}, ReportTab{u, ReportTabKind::Left},
                                  ReportTab{w - u, ReportTabKind::Right}));
        for (const ObjectiveEntry& entry : entries) {
            report.line(reportFormat("\t%2d\t%s\t%3u%%", entry.chapter, fitText(entry.text, w - 5 * u / 2).c_str(),
                                     static_cast<unsigned>(entry.percentCorrect)));
            kit::spinBusyCursor();
        }
        report.endPageGroup();
    }
    return report.isEmpty() ? NoReport : ReportMade;
}

} // namespace quillet
