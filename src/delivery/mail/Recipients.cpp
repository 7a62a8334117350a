/*
 * Turns the choice of who gets a message into a list of raw student keys. Everyone is answered by
 * walking the student file over a key prefix; a choice by score reads the best results for one
 * test and compares each with the percent. Both ways report a read error themselves and treat a
 * missing key as an empty answer.
 */
#include "delivery/mail/Recipients.h"

#include "delivery/records/RecordFiles.h"
#include "delivery/reports/ScoreReading.h"
#include "util/Errors.h"

#include <cstdlib>

namespace quillet {
namespace {

using namespace isam;

constexpr std::size_t kTestNameLength = 31;

std::vector<RecordKeyBuffer> everyStudent(const StudentRecord& sender, std::size_t prefixLength, std::size_t maximum) {
    std::vector<RecordKeyBuffer> keys;
    RecordBuffer<StudentRecord> buffer{};
    int read = ctFirstInSet(StudentKey, isam_student_key(sender), buffer, prefixLength);
    if (read != NoError) {
        if (read != KeyNotFound) isam_report_error("Unable to find record.");
        return keys;
    }
    for (; read == NoError && keys.size() < maximum; read = ctNextInSet(StudentKey, buffer)) {
        const StudentRecord student = isam_unscramble_student(buffer);
        // The record with an empty ID stands for the instructor, so it is skipped and takes no
        // place in the count.
        if (!fieldText(student.sd_ID).empty()) keys.push_back(isam_student_raw_key(student));
    }
    if (read != NoError && read != KeyNotFound) isam_report_error("Unable to locate all students.");
    return keys;
}

} // namespace

std::vector<RecordKeyBuffer> buildRecipientKeys(const StudentRecord& sender, const std::string& testName,
                                                std::size_t prefixLength, RecipientChoice choice, int percent,
                                                std::size_t maximum) {
    if (choice == RecipientChoice::Everyone) return everyStudent(sender, prefixLength, maximum);
    TestRecord key;
    isam_fill_test_record(key, sender, testName);
    kv_copy_field(key.tt_Testname, testName); // A stored name has no extension: "Quiz 1.2" is not "Quiz 1".
    const BestResults best = readBestResults(key, TestsKey, prefixLength + kTestNameLength);
    if (best.firstRead != NoError) {
        if (best.firstRead != KeyNotFound) isam_report_error("Unable to find record.");
        return {};
    }
    std::vector<RecordKeyBuffer> keys;
    for (const TestRecord& result : best.results) {
        // With a percent of 70, a best score of 70 counts as reached and 69 does not; an empty
        // score reads as 0.
        const bool reached = std::atoi(fieldText(result.tt_Score).c_str()) >= percent;
        if (reached != (choice == RecipientChoice::AtOrAbovePercent)) continue;
        // Tested before the push, so exactly `maximum` matches pass without the alert and one more
        // brings it.
        if (keys.size() == maximum) {
            report_error_alert("Destkeys exceeded max_student.");
            break;
        }
        keys.push_back(isam_tests_id_key(result));
    }
    return keys;
}

} // namespace quillet
