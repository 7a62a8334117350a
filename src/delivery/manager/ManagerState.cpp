/*
 * Keeps one selection for the whole program in a function-local static, so each caller of
 * managerState() reads and changes the same object. The window's callbacks in it may be empty and
 * are tested before each call.
 */
#include "delivery/manager/ManagerState.h"

#include "delivery/records/RecordFiles.h"
#include "util/Dates.h"

namespace quillet {

ManagerState& managerState() {
    static ManagerState state;
    return state;
}

const StudentRecord& kv_current_student() {
    return managerState().student;
}

void kv_set_manager_student(const StudentRecord& record) {
    ManagerState& state = managerState();
    state.sender = record;
    // Only the sender's copy loses its ID; the record passed in is left as it was.
    state.sender.sd_ID.fill('\0');
    if (state.enableMail) state.enableMail();
}

void kv_manager_show_selection() {
    const ManagerState& state = managerState();
    if (!state.showSelection || state.leavingForMail) return;
    state.showSelection(fieldText(state.student.sd_Course) + "-" + fieldText(state.student.sd_Class),
                        fieldText(state.test.tt_Testname));
}

void kv_today_text() {
    managerState().today = currentDateText().toUtf8();
}

void kv_default_date_to() {
    ManagerState& state = managerState();
    // Only a placeholder such as ##/##/## is replaced, so a date already chosen stays.
    // kv_today_text must have filled `today` first.
    if (state.reportEndDate.starts_with('#')) state.reportEndDate = state.today;
}

std::optional<std::vector<RecordKeyBuffer>> kv_mailing_list_buffer(const StudentRecord& record,
                                                                   std::size_t prefixLength) {
    if (isam_open_student() != 0) return std::nullopt;
    RecordBuffer<StudentRecord> buffer{};
    std::size_t count = 0;
    int result = isam::ctFirstInSet(StudentKey, isam_student_key(record), buffer, prefixLength);
    while (result == isam::NoError) {
        ++count;
        result = isam::ctNextInSet(StudentKey, buffer);
    }
    isam_close_student();
    // KeyNotFound is the normal end of the loop, also when no student matched: that gives an empty
    // list, while nullopt means a failure.
    if (result != isam::KeyNotFound) {
        isam_report_error("Unable to count records for mailing list requested.");
        return std::nullopt;
    }
    return std::vector<RecordKeyBuffer>(count);
}

} // namespace quillet
