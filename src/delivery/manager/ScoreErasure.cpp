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

/// Deletes the records of a set that `keep` does not spare, passing over those in use, in one transaction.
template <class Record, class Spare>
ErasureCount eraseSet(std::uint16_t fileNumber, std::uint16_t keyNumber, const RecordKeyBuffer& key,
                      std::size_t prefixLength, Spare spare, Record (*decode)(ByteSpan)) {
    ErasureCount count;
    const LockModeScope lock{LockMode::Lock};
    RecordsTransaction transaction;
    std::array<std::uint8_t, Record::kLength> buffer{};
    int read = ctFirstInSet(keyNumber, key, buffer, prefixLength);
    count.firstRead = read;
    bool matched = false;
    while (read == NoError || read == RecordLocked) {
        kit::spinBusyCursor();
        if (read == RecordLocked) {
            ++count.inUse;
            matched = true;
        } else if (!spare(decode(buffer))) {
            matched = true;
            if (ctDeleteRecord(fileNumber) == NoError)
                ++count.deleted;
            else if (++count.failed == 1)
                isam_report_error(kDeleteFailed);
        }
        read = ctNextInSet(keyNumber, buffer);
    }
    if (!matched && count.firstRead == NoError) count.firstRead = KeyNotFound;
    count.reachedEnd = read == KeyNotFound;
    if (read != KeyNotFound && count.failed == 0) isam_report_error(kDeleteFailed);
    if (transaction.commit() != NoError) {
        if (count.failed == 0) isam_report_error(kDeleteFailed);
        count.failed += count.deleted;
        count.deleted = 0;
    }
    return count;
}

PracticeLogRecord decodeLog(ByteSpan bytes) {
    return readRecord<PracticeLogRecord>(bytes);
}

TestRecord decodeTest(ByteSpan bytes) {
    return isam_unscramble_test(bytes);
}

ErasureCount eraseResults(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                          bool allTests) {
    TestRecord key = test;
    key.tt_Course = student.sd_Course;
    key.tt_Class = student.sd_Class;
    key.tt_ID = student.sd_ID;
    const auto none = [](const TestRecord&) { return false; };
    if (allTests)
        return eraseSet<TestRecord>(TestsFileNumber, TestsIdKey, isam_tests_id_key(key), prefixLength, none,
                                    decodeTest);
    const std::size_t testPrefix = sizeof key.tt_Testname - 1 + prefixLength;
    return eraseSet<TestRecord>(TestsFileNumber, TestsKey, isam_tests_key(key), testPrefix, none, decodeTest);
}

ErasureCount erasePractice(const StudentRecord& student, std::size_t prefixLength, std::string from, std::string to) {
    PracticeLogRecord key;
    key.lr_Course = student.sd_Course;
    key.lr_Class = student.sd_Class;
    key.lr_ID = student.sd_ID;
    mail_to_records_date(from);
    mail_to_records_date(to);
    const auto outside = [&](const PracticeLogRecord& record) {
        const std::string date = fieldText(record.lr_Date);
        return date < from || date > to;
    };
    return eraseSet<PracticeLogRecord>(LogFileNumber, LogKey, ctlog_key(key), std::min(prefixLength, kLogPersonPrefix),
                                       outside, decodeLog);
}

class DEraseMail : public DModalDialog {
public:
    DEraseMail(std::string& from, std::string& to) : DModalDialog("ErsMail"), from_(from), to_(to) {
        map("FTEd_StartDate", from_);
        map("FTEd_EndDate", to_);
    }

private:
    bool canClose() override {
        std::string from = MString{field("FTEd_StartDate").text()}.getCString();
        std::string to = MString{field("FTEd_EndDate").text()}.getCString();
        // The date check has told the user what is wrong with a date.
        if (kv_check_date(from) != 0) return refuse("FTEd_StartDate", MString{});
        if (kv_check_date(to) != 0) return refuse("FTEd_EndDate", MString{});
        std::string a = from, b = to;
        if (mail_to_records_date(a) > mail_to_records_date(b))
            return refuse("FTEd_EndDate", "Date from may not exceed date to.");
        field("FTEd_StartDate").setText(MString::fromMacRoman(from));
        field("FTEd_EndDate").setText(MString::fromMacRoman(to));
        return true;
    }

    std::string& from_;
    std::string& to_;
};

/// The closing message of an erasure of scores, after any failure was reported. A failure is never reported as success,
/// and matches that were all in use are not reported as no match.
int reportScoreErasure(const ErasureCount& total) {
    const bool scanFailed = total.firstRead != KeyNotFound && !total.reachedEnd;
    if (total.inUse == 1)
        report_error_alert("Unable to delete %d score because it was in use.", 1);
    else if (total.inUse > 1)
        report_error_alert("Unable to delete %d scores because they were in use.", total.inUse);
    else if (total.deleted == 0 && total.failed == 0 && !scanFailed) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    } else if (total.failed == 0 && scanFailed) {
        isam_report_error("Unable to delete all scores in set.");
    } else if (total.failed == 0) {
        report_error_alert("All scores deleted.");
    }
    return 0;
}

} // namespace

int eraseScores(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                const EraseScoresChoice& choice) {
    ErasureCount total;
    total.firstRead = KeyNotFound;
    total.reachedEnd = true;
    const auto add = [&](const ErasureCount& count) {
        total.deleted += count.deleted;
        total.inUse += count.inUse;
        total.failed += count.failed;
        total.reachedEnd = total.reachedEnd && (count.reachedEnd || count.firstRead == KeyNotFound);
        if (count.firstRead != KeyNotFound) total.firstRead = count.firstRead;
    };
    if (choice.eraseTests && isam_open_tests() == 0) {
        add(eraseResults(student, test, prefixLength, choice.allTests));
        isam_close_tests();
    }
    if (choice.erasePractice && ctlog_open() == 0) {
        add(erasePractice(student, prefixLength, choice.startDate, choice.endDate));
        ctlog_close();
    }
    return reportScoreErasure(total);
}

bool kv_erase_mail_dialog(const StudentRecord& student, std::string& from, std::string& to, RecordsScope scope) {
    DEraseMail dialog{from, to};
    const auto text = [](std::span<const char> field) { return MString::fromMacRoman(fieldText(field)); };
    dialog.label("TArea_Course").setText(text(student.sd_Course));
    dialog.label("TArea_Section").setText(scope == RecordsScope::Course ? MString{"ALL"} : text(student.sd_Class));
    dialog.label("TArea_ID").setText(scope == RecordsScope::Student ? text(student.sd_ID) : MString{});
    dialog.label("TArea_Name")
        .setText(scope == RecordsScope::Student ? MString::fromMacRoman(mail_format_person_name(student)) : MString{});
    if (!dialog.run()) return false;
    return confirmAlert("Are you sure you want to erase the mail\nfrom %s to %s?", MString::fromMacRoman(from),
                        MString::fromMacRoman(to));
}

void kv_erase_test() {
    ManagerState& state = managerState();
    if (state.student.sd_Course[0] == 0 && kv_course_picker(state.student, state.test) == 0) return;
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
                      MString::fromMacRoman(chosen), MString::fromMacRoman(course)))
        return;
    if (chosen == openName) {
        report_error_alert("Unable to erase test file %s because it is open.", MString::fromMacRoman(chosen));
        return;
    }
    ctfiler_remove_file({course, kOptionsSection, chosen});
    ctfiler_remove_file({course, kTestsSection, kv_note_file_name(chosen)});
    for (int version = 1; version <= kMostFormLetters; ++version)
        if (!ctfiler_remove_file({course, kTestsSection, versionFileName(chosen, version)})) break;
    kit::spinBusyCursor();
    if (isam_open_tests() != 0) return;
    TestRecord key;
    kv_copy_field(key.tt_Testname, chosen);
    key.tt_Course = state.student.sd_Course;
    eraseTestRecords(key, TestsKey, sizeof key.tt_Testname - 1 + CoursePrefix);
    isam_close_tests();
}

} // namespace quillet
