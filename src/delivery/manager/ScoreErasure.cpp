/*
 * Erases scores, practice entries and whole published tests, and asks for the dates of a mail
 * erasure. Deletions run inside eraseInOneTransaction, where a failed step keeps the later ones
 * from running, and an ErasureCount carries the outcome back to whoever words the message. The
 * caller's prefix length sets how far an erasure of scores reaches along the course, section and
 * student ID.
 */
#include "delivery/manager/ScoreErasure.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

using namespace isam;

constexpr std::size_t kLogPersonPrefix = 25;
constexpr int kMostFormLetters = 11;
constexpr const char* kDeleteFailed = "Unable to delete all scores.";

bool deleteResults(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength, bool allTests,
                   ErasureCount& count) {
    TestRecord key = test;
    key.tt_Course = student.sd_Course;
    key.tt_Class = student.sd_Class;
    key.tt_ID = student.sd_ID;
    if (allTests) return deleteSet(TestsFileNumber, TestsIdKey, isam_tests_id_key(key), prefixLength, count);
    // This key has the test name in front of the person, so the prefix grows by the name field
    // less its last byte. The key used for all tests takes the prefix as it is.
    return deleteTestRecords(key, TestsKey, key.tt_Testname.size() - 1 + prefixLength, count);
}

bool deletePractice(const StudentRecord& student, std::size_t prefixLength, std::string from, std::string to,
                    ErasureCount& count) {
    PracticeLogRecord key;
    key.lr_Course = student.sd_Course;
    key.lr_Class = student.sd_Class;
    key.lr_ID = student.sd_ID;
    // The dates are copies because the conversion changes them in place. Log dates are compared
    // with them as text, and the predicate is true only before `from` or after `to`, so both end
    // days belong to the range.
    mail_to_records_date(from);
    mail_to_records_date(to);
    const auto outside = [&](ByteSpan record) {
        const std::string date = fieldText(readRecord<PracticeLogRecord>(record).lr_Date);
        return date < from || date > to;
    };
    // The match is capped at the person part of the log key: a prefix of 30 would become 25, while
    // a shorter one stays.
    return deleteSet(LogFileNumber, LogKey, ctlog_key(key), std::min(prefixLength, kLogPersonPrefix), count, outside);
}

class DEraseMail : public DModalDialog {
public:
    DEraseMail(std::string& from, std::string& to) : DModalDialog("ErsMail"), from_(from), to_(to) {
        map("FTEd_StartDate", from_);
        map("FTEd_EndDate", to_);
    }

private:
    bool canClose() override {
        std::string from = MString{field("FTEd_StartDate").text()}.toUtf8();
        std::string to = MString{field("FTEd_EndDate").text()}.toUtf8();
        // The date check has told the user what is wrong with a date.
        if (kv_check_date(from) != 0) return refuse("FTEd_StartDate", MString{});
        if (kv_check_date(to) != 0) return refuse("FTEd_EndDate", MString{});
        // Scratch copies are converted for the comparison, so the fields get back the dates as
        // kv_check_date left them. Equal dates pass, which allows a range of one day.
        std::string a = from, b = to;
        if (mail_to_records_date(a) > mail_to_records_date(b))
            return refuse("FTEd_EndDate", "Date from may not exceed date to.");
        field("FTEd_StartDate").setText(MString::fromUtf8(from));
        field("FTEd_EndDate").setText(MString::fromUtf8(to));
        return true;
    }

    std::string& from_;
    std::string& to_;
};

/// The closing message of an erasure of scores. A failure is never reported as success, and matches that were all in
/// use are not reported as no match.
int reportScoreErasure(const ErasureCount& count) {
    // The order decides the message: an undone erasure outranks the other counts, and records in
    // use are tested before a lack of matches. Only the last case returns KeyNotFound; the others
    // return 0 once the user has been told.
    if (count.undone)
        reportNothingErased(count, kDeleteFailed);
    else if (count.inUse == 1)
        report_error_alert("Unable to delete %d score because it was in use.", 1);
    else if (count.inUse > 1)
        report_error_alert("Unable to delete %d scores because they were in use.", count.inUse);
    else if (!count.matched) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    } else {
        report_error_alert("All scores deleted.");
    }
    return 0;
}

/// Removes the test's options, note and versions from the stored files, inside the caller's transaction. False at
/// the first failure.
bool removeStoredTest(const std::string& course, const std::string& name, ErasureCount& count) {
    std::vector<StoredFileName> files{{course, kOptionsSection, name},
                                      {course, kTestsSection, kv_note_file_name(name)}};
    for (int version = 1; version <= kMostFormLetters; ++version)
        files.push_back({course, kTestsSection, versionFileName(name, version)});
    for (const StoredFileName& file : files) {
        SessionState failure;
        // Up to 13 names are tried: options, note and versions 1 to 11. Those that do not exist
        // are passed over, so a test with three versions does not fail at the fourth.
        if (ctfiler_file_exists(file) && !ctfiler_remove_file(file, &failure)) {
            count.fail();
            count.failure = failure;
            return false;
        }
    }
    return true;
}

} // namespace

ErasureCount eraseScoresQuietly(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                                const EraseScoresChoice& choice) {
    const bool tests = choice.eraseTests && isam_open_tests() == 0;
    const bool practice = choice.erasePractice && ctlog_open() == 0;
    ErasureCount count;
    if (tests || practice)
        count = eraseInOneTransaction([&](ErasureCount& count) {
            // A failure among the results returns false before the practice log is touched;
            // sharing one transaction makes the two kinds of score succeed or fail together.
            return (!tests || deleteResults(student, test, prefixLength, choice.allTests, count)) &&
                   (!practice || deletePractice(student, prefixLength, choice.startDate, choice.endDate, count));
        });
    if (practice) ctlog_close();
    if (tests) isam_close_tests();
    return count;
}

int eraseScores(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                const EraseScoresChoice& choice) {
    return reportScoreErasure(eraseScoresQuietly(student, test, prefixLength, choice));
}

ErasureCount erasePublishedTest(const std::string& course, const std::string& name) {
    if (isam_open_tests() != 0) {
        // A tests file that cannot be opened comes back as a failed count, so it is not taken for
        // an erasure that matched nothing.
        ErasureCount count;
        count.fail();
        return count;
    }
    TestRecord key;
    kv_copy_field(key.tt_Testname, name);
    kv_copy_field(key.tt_Course, course);
    // The stored files and the result records go in one transaction. CoursePrefix after the test
    // name stops the match at the course, so its sections and students are all included.
    const ErasureCount count = eraseInOneTransaction([&](ErasureCount& count) {
        return removeStoredTest(course, name, count) &&
               deleteTestRecords(key, TestsKey, key.tt_Testname.size() - 1 + CoursePrefix, count);
    });
    isam_close_tests();
    return count;
}

bool kv_erase_mail_dialog(const StudentRecord& student, std::string& from, std::string& to, RecordsScope scope) {
    DEraseMail dialog{from, to};
    const auto text = [](const auto& field) { return MString::fromUtf8(fieldText(field)); };
    dialog.label("TArea_Course").setText(text(student.sd_Course));
    // The labels show the scope: a whole course has ALL as its section, and the ID and name are
    // filled in for a single student only.
    dialog.label("TArea_Section").setText(scope == RecordsScope::Course ? MString{"ALL"} : text(student.sd_Class));
    dialog.label("TArea_ID").setText(scope == RecordsScope::Student ? text(student.sd_ID) : MString{});
    dialog.label("TArea_Name")
        .setText(scope == RecordsScope::Student ? MString::fromUtf8(mail_format_person_name(student)) : MString{});
    if (!dialog.run()) return false;
    return confirmAlert("Are you sure you want to erase the mail\nfrom %s to %s?", MString::fromUtf8(from),
                        MString::fromUtf8(to));
}

void kv_erase_test() {
    ManagerState& state = managerState();
    if (state.student.sd_Course[0] == 0 && kv_course_picker(state.student, state.test) == 0) return;
    // Name and options are saved before kv_exam_list changes the current test. The options are put
    // back after the reload, so values held only in memory survive it, and all this precedes the
    // test for an empty choice so that cancelling restores the open test too.
    const std::string openName = kv_test_stored_name();
    const TestDeliveryOptions openOptions = kv_test_options();
    const std::string chosen = kv_exam_list();
    // The list made its choice current; the open test stays the one the option commands change.
    if (openName.empty())
        kv_release_opened_test();
    else
        kv_load_test_options(openName);
    kv_test_options() = openOptions;
    if (chosen.empty()) return;
    const std::string course = fieldText(state.student.sd_Course);
    if (!confirmAlert("Are you sure you want to erase the\nTest: %s\nand all associated student records for the\n"
                      "Course: %s?",
                      MString::fromUtf8(chosen), MString::fromUtf8(course)))
        return;
    // The comparison uses the name saved before the list was shown, which is the test the manager
    // still has open.
    if (chosen == openName) {
        report_error_alert("Unable to erase test file %s because it is open.", MString::fromUtf8(chosen));
        return;
    }
    kit::spinBusyCursor();
    const ErasureCount count = erasePublishedTest(course, chosen);
    if (count.undone)
        reportNothingErased(count, formatMessage("Unable to erase test %s.", MString::fromUtf8(chosen)));
    else
        reportTestRecordErasure(count);
}

} // namespace quillet
