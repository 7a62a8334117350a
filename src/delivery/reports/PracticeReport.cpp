/*
 * Prints a student's practice log as one section of a Report. A first read checks that the student
 * has a log at all; then the heading is stored and recordsOfKind gathers the records of one kind
 * at a time within the dates asked for. Kind 'A' feeds the activity log, 'B' and 'C' share one
 * table layout, and 'D' has a wider one with a mark for low scores. Each list brings its own
 * column headings and closes its own page group, while all share the student's heading and so
 * follow one another down the page.
 */
#include "delivery/reports/PracticeReport.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/reports/ReportFormat.h"
#include "delivery/reports/ScoreReports.h"
#include "delivery/stored/StoredFiles.h"
#include "util/Dates.h"
#include "util/Errors.h"

namespace quillet {
namespace {

using namespace isam;

constexpr int u = Report::unit();
// One byte more than the person, so that a set is also limited to one kind of record.
constexpr std::size_t kKindPrefix = PersonPrefix + 1;

struct ScoreList {
    char kind;
    const char* title;
    const char* columns;
    // Left null by lists that need no second heading line; printPracticeScores tests it before
    // use.
    const char* over = nullptr; ///< A line above the column line.
};

// Printed in this order. Graded tests are not here because they need more columns and a closing
// note.
constexpr ScoreList kLists[] = {
    {'B', "Summary of Practice Session Scores", "DATE\tACTIVITY\tON 1ST TRY\t#TOTAL\tSCORE", "\t\t#CORRECT"},
    {'C', "Summary of Practice Test Scores", "DATE\tACTIVITY\t#CORRECT\t#TOTAL\tSCORE"},
};

// Reads the set of one student and one kind, and keeps the records whose date lies in the range.
// The result is in index order: by activity if byActivity is set, otherwise in that of LogKey.
// activityLog depends on this order for its sums.
std::vector<PracticeLogRecord> recordsOfKind(const StudentRecord& student, char kind, const PracticeReportRange& range,
                                             bool byActivity = false) {
    PracticeLogRecord search;
    ctlog_fill_record(student, search, "", kind);
    std::vector<PracticeLogRecord> records;
    RecordBuffer<PracticeLogRecord> buffer{};
    const std::uint16_t key = byActivity ? LogActivityKey : LogKey;
    // The index and the function that builds its key are chosen by the same flag and must go
    // together, as a key built for one index does not fit the other.
    for (int read = ctFirstInSet(key, byActivity ? ctlog_activity_key(search) : ctlog_key(search), buffer, kKindPrefix);
         read == NoError; read = ctNextInSet(key, buffer)) {
        PracticeLogRecord record = readRecord<PracticeLogRecord>(buffer);
        std::string date = fieldText(record.lr_Date);
        // The date is converted in place first, because the range test below works on the
        // converted form.
        mail_from_records_date(date);
        if (!isDateInRange(MString::fromUtf8(range.from), MString::fromUtf8(range.to), MString::fromUtf8(date)))
            continue;
        // Stores the converted date in the copy, so that the printing code and the grouping by
        // date need no conversion of their own.
        kv_copy_field(record.lr_Date, date);
        records.push_back(record);
    }
    return records;
}

// Used for the column headings and the body lines alike, which keeps the numbers under their
// titles.
ReportTabs scoreTabs(int w) {
    return reportTabs(ReportTab{u, ReportTabKind::Left}, ReportTab{w - 5 * u / 2, ReportTabKind::Centred},
                      ReportTab{w - 3 * u / 2, ReportTabKind::Centred}, ReportTab{w - u / 2, ReportTabKind::Right});
}

/// The columns of the graded tests: test, tries, time, correct, total and score.
ReportTabs gradedTabs(int w) {
    return reportTabs(ReportTab{u, ReportTabKind::Left}, ReportTab{w - 4 * u, ReportTabKind::Centred},
                      ReportTab{w - 13 * u / 4, ReportTabKind::Centred},
                      ReportTab{w - 5 * u / 2, ReportTabKind::Centred},
                      ReportTab{w - 3 * u / 2, ReportTabKind::Centred}, ReportTab{w - u / 2, ReportTabKind::Right});
}

/// The title of the course's book, which a file of this name stored for the section holds; empty without one.
std::string bookName(const StudentRecord& student) {
    const StoredFileName file{fieldText(student.sd_Course), fieldText(student.sd_Class), "LP_BookName"};
    if (!ctfiler_file_exists(file)) return {};
    const std::optional<Bytes> content = ctfiler_retrieve_data(file);
    if (!content) return {};
    std::string name{content->begin(), content->end()};
    // Keeps the text before the first NUL, CR or LF: "Algebra" followed by CR and LF is cut at 7.
    // The length 3 is needed because the set starts with a NUL and would otherwise count as empty.
    // Without a match the search gives npos, and min then keeps the full size.
    name.resize(std::min(name.size(), name.find_first_of(std::string_view{"\0\r\n", 3})));
    return name;
}

// Sets no continuation heading, so Report repeats this whole block on later pages. A course that
// is empty or "SINGLE" gets the date alone, without course and section.
void heading(Report& report, const StudentRecord& student, const PracticeReportRange& range) {
    const int w = report.width();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{u / 2, ReportTabKind::Left}, ReportTab{w / 2, ReportTabKind::Centred},
                              ReportTab{w - 5 * u / 2, ReportTabKind::Centred},
                              ReportTab{w - 1, ReportTabKind::Right}));
    report.line(std::string{"\t\tSTUDENT PRACTICE SESSION REPORT\t"} + kPageNumberField);
    if (const std::string book = bookName(student); !book.empty()) report.line(book);
    report.line(reportFormat("NAME:\t%s, %s %s", fieldText(student.sd_Lastname).c_str(),
                             fieldText(student.sd_Firstname).c_str(), fieldText(student.sd_Middle).c_str()));
    const std::string course = fieldText(student.sd_Course);
    if (course.empty() || course == "SINGLE")
        report.line(reportFormat("DATE:\t%s", range.today.c_str()));
    else
        report.line(reportFormat("DATE:\t%s\t\tCOURSE/SEC: %s-%s", range.today.c_str(), course.c_str(),
                                 fieldText(student.sd_Class).c_str()));
    report.line("");
    report.takeHeading();
}

ReportTabs activityTabs(int w) {
    return reportTabs(ReportTab{u, ReportTabKind::Left}, ReportTab{w - 5 * u / 2, ReportTabKind::Centred},
                      ReportTab{w - 3 * u / 2, ReportTabKind::Centred});
}

/// What the student studied and for how long, with the minutes of each day (or each activity) added up.
void activityLog(Report& report, const StudentRecord& student, const PracticeReportRange& range) {
    // byChapter picks the reading order here and the comparison in sameGroup below. The two must
    // agree, since only neighbouring records are added up.
    const std::vector<PracticeLogRecord> records = recordsOfKind(student, 'A', range, range.byChapter);
    if (records.empty()) return;
    const int w = report.width();
    report.startHeading();
    report.setTabs(activityTabs(w));
    report.separator();
    report.line("Student Activity Log");
    report.separator();
    report.line(reportFormat("DATE\tACTIVITY - %s REPORT\tTIME\tTIME BY %s", range.brief ? "BRIEF" : "DETAILED",
                             range.byChapter ? "CHAPTER" : "DATE"));
    report.takeColumnHeadings();
    report.setTabs(activityTabs(w));
    const auto sameGroup = [&](const PracticeLogRecord& a, const PracticeLogRecord& b) {
        return range.byChapter ? fieldText(a.lr_Activity) == fieldText(b.lr_Activity)
                               : fieldText(a.lr_Date) == fieldText(b.lr_Date);
    };
    // Running sum of the current group, set back to 0 after its last record.
    int groupMinutes = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PracticeLogRecord& record = records[i];
        groupMinutes += record.lr_TotalTime;
        // The end of the list closes a group as well; testing it first keeps records[i + 1] within
        // bounds.
        const bool lastOfGroup = i + 1 == records.size() || !sameGroup(record, records[i + 1]);
        // Only the last record of a group carries the sum: two records of 10 and 15 minutes on one
        // day show nothing beside the first and the text for 25 beside the second.
        const std::string total = lastOfGroup ? kv_minutes_text(groupMinutes) : std::string{};
        const std::string date = fieldText(record.lr_Date);
        const std::string activity = fieldText(record.lr_Activity);
        if (range.brief) {
            report.line(reportFormat("%s\t%s\t%s\t%s", date.c_str(), fitText(activity, w - 3 * u).c_str(),
                                     kv_minutes_text(record.lr_TotalTime).c_str(), total.c_str()));
        } else {
            const std::pair<const char*, int> parts[] = {{"Summary", record.lr_TimeSummary},
                                                         {"Practice", record.lr_TimePractice},
                                                         {"Vocabulary", record.lr_TimeVocabulary}};
            // Counts the parts with time before any is printed, so that the loop below knows which
            // line is the last and can put the group's total there. With 5 minutes of Summary,
            // none of Practice and 12 of Vocabulary it starts at 2, and the total goes beside
            // Vocabulary.
            int shown = 0;
            for (const auto& [part, minutes] : parts)
                if (minutes != 0) ++shown;
            for (const auto& [part, minutes] : parts) {
                if (minutes == 0) continue;
                const std::string text = fitText(activity + " - " + part, w - 3 * u);
                report.line(reportFormat("%s\t%s\t%s\t%s", date.c_str(), text.c_str(), kv_minutes_text(minutes).c_str(),
                                         --shown == 0 ? total.c_str() : ""));
            }
        }
        if (lastOfGroup) {
            groupMinutes = 0;
            // A blank line parts the groups; none follows the last.
            if (i + 1 < records.size()) report.line("");
        }
    }
    report.endPageGroup();
}

} // namespace

// The zero test comes before the division. Adding 0.5 before the cut rounds to the nearest: 2 of 3
// is 66.67 and gives 67.
int practicePercent(int right, int total) {
    if (total == 0) return 0;
    return static_cast<int>(static_cast<float>(right) / static_cast<float>(total) * 100.0F + 0.5F);
}

// The order matters: beginSection clears the headings of an earlier student, heading() sets this
// one's, and the lists then replace only the column headings.
int printPracticeScores(Report& report, const StudentRecord& student, const PracticeReportRange& range) {
    const int w = report.width();
    PracticeLogRecord search;
    ctlog_fill_record(student, search, "", 'A');
    RecordBuffer<PracticeLogRecord> buffer{};
    // The search holds kind 'A', but only the person part of the key is compared, so a record of
    // any kind will do.
    if (const int first = ctFirstInSet(LogKey, ctlog_key(search), buffer, PersonPrefix); first != NoError) {
        // Comes before both messages, so a quiet run shows neither.
        if (range.quiet) return NoReport;
        if (first == KeyNotFound)
            report_error_alert("No log records exist.");
        else
            isam_report_error("Unable to find record.");
        return NoReport;
    }
    report.beginSection();
    heading(report, student, range);
    activityLog(report, student, range);
    for (const ScoreList& list : kLists) {
        const std::vector<PracticeLogRecord> records = recordsOfKind(student, list.kind, range);
        // A list with nothing in the date range is left out together with its title.
        if (records.empty()) continue;
        report.startHeading();
        report.setTabs(scoreTabs(w));
        report.separator();
        report.line(list.title);
        report.separator();
        if (list.over) report.line(list.over);
        report.line(list.columns);
        report.takeColumnHeadings();
        // Set again for the body, so that the stops do not depend on what the headings above left
        // behind.
        report.setTabs(scoreTabs(w));
        for (const PracticeLogRecord& record : records)
            report.line(reportFormat("%s\t%s\t%3d\t%3d\t%3d%%", fieldText(record.lr_Date).c_str(),
                                     fitText(fieldText(record.lr_Activity), w - 3 * u).c_str(), record.lr_Right,
                                     record.lr_Total, practicePercent(record.lr_Right, record.lr_Total)));
        report.endPageGroup();
    }
    const std::vector<PracticeLogRecord> graded = recordsOfKind(student, 'D', range);
    if (!graded.empty()) {
        report.startHeading();
        report.setTabs(gradedTabs(w));
        report.line("");
        report.separator();
        report.line("Summary of Graded Tests");
        report.separator();
        report.line("\t\t\t\t#CORRECT");
        report.line("DATE\tTEST\t#TRIES\tTIME(min)\t(BEST TRY)\t#TOTAL\tSCORE");
        report.takeColumnHeadings();
        ReportTabs body = gradedTabs(w);
        // Goes into the body stops only, as the column headings have no title over the mark.
        body.push_back({w - u / 4, ReportTabKind::Right}); // The mark of a score at or below the cut-off.
        report.setTabs(std::move(body));
        for (const PracticeLogRecord& record : graded) {
            const int percent = practicePercent(record.lr_Right, record.lr_Total);
            // %5.5s both pads and cuts the time to five characters, which keeps the columns after
            // it in place.
            std::string line =
                reportFormat("%s\t%s\t%2d\t%5.5s\t%3d\t%3d\t%3d%%", fieldText(record.lr_Date).c_str(),
                             fitText(fieldText(record.lr_Activity), w - 21 * u / 4).c_str(), record.lr_Tries,
                             kv_minutes_text(record.lr_TotalTime).c_str(), record.lr_Right, record.lr_Total, percent);
            // Compares the rounded percent, with the cut-off included: 19 of 27 is 70.37, becomes
            // 70 and is starred at 70. The tab is added along with the star, so other lines end at
            // the score.
            if (percent <= range.cutOff) line += "\t*";
            report.line(line);
        }
        report.separator();
        report.line("* Test scores marked with a (*) are less than or equal to the cut-off mark set by your "
                    "instructor.");
        report.separator();
        report.endPageGroup();
    }
    // Headings alone do not count as content, so a log with no record in the range adds nothing.
    // The test covers the whole Report, including sections written before this one.
    return report.isEmpty() ? NoReport : ReportMade;
}

} // namespace quillet
