/*
 * Adds, edits and erases students on the manager's side and exports a student's last test. Adding
 * and editing share one dialog, which works on a copy of the record and passes it to an `accept`
 * step; that step checks the ID, writes to the student file and can keep the dialog open. Batch
 * adding reuses one window that asks about each student in turn. The current student and test
 * records, passed in by reference, follow the last course and section used.
 */
#include "delivery/manager/StudentMaintenance.h"

#include "delivery/lists/Lists.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/ComboBox.h"
#include "platform/os/FileSystem.h"
#include "util/Dates.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr const char* kEditPrompt = "Select the student whose name, ID, password, or section you\nwant to modify.  "
                                    "Choose Cancel when you are done editing.";
constexpr std::size_t kLastTestDigits = 8;
constexpr std::size_t kLastTestLength = 12;

template <std::size_t Width>
MString recordText(const TextField<Width>& field) {
    return MString::fromUtf8(fieldText(field));
}

/// The first field that a student may not be without, with the verb filled in; nothing when all are there.
std::optional<MString> missingField(const StudentRecord& record, const char* verb) {
    // Each number is an index into `fields` below, so the two lists must change together. They are
    // tried in order: with both last name and ID empty, the last name is reported.
    static const std::array<std::pair<std::size_t, const char*>, 5> rules{{
        {0, "Unable to %s student without a Course."},
        {1, "Unable to %s student without a Section."},
        {2, "Unable to %s student without a Lastname."},
        {3, "Unable to %s student without a Firstname."},
        {4, "Unable to %s student without an ID."},
    }};
    const std::array<std::span<const char>, 5> fields{record.sd_Course, record.sd_Class, record.sd_Lastname,
                                                      record.sd_Firstname, record.sd_ID};
    for (const auto& [index, message] : rules)
        if (fields[index][0] == 0) return formatText(message, verb);
    return std::nullopt;
}

/// 0 when no other student of the course has the ID, -1 after naming the section that has it.
int checkIdInCourse(const StudentRecord& record, const char* verb) {
    // Besides 0 and -1 the result can be 1, when the file cannot be opened, or the code of a
    // failed read. Callers therefore treat anything but 0 as a refusal.
    if (isam_open_student() != 0) return 1;
    RecordBuffer<StudentRecord> buffer{};
    // The search covers the whole course, not just the section, so the same ID in another section
    // is found. It does not leave out the student being edited: call it only when the course or
    // the ID has changed, or the student's own record is reported as the duplicate.
    int result = isam::ctFirstInSet(StudentKey, isam_student_key(record), buffer, CoursePrefix);
    if (result != isam::NoError && result != isam::KeyNotFound) isam_report_error("Unable to confirm ID record.");
    while (result == isam::NoError) {
        // Stored records are scrambled, so the copy must be unscrambled before its ID is compared.
        // The buffer itself stays as read for the next step of the scan.
        const StudentRecord other = isam_unscramble_student(buffer);
        if (fieldBytes(other.sd_ID) == fieldBytes(record.sd_ID)) { // as the keys tell IDs apart
            report_error_alert("Unable to %s student.\nID already registered under section %s.",
                               MString::fromUtf8(verb), recordText(other.sd_Class));
            isam_close_student();
            return -1;
        }
        result = isam::ctNextInSet(StudentKey, buffer);
        if (result != isam::NoError && result != isam::KeyNotFound)
            isam_report_error("Unable to confirm ID next in set.");
    }
    isam_close_student();
    // Running off the end of the set is the good outcome and becomes 0; another code goes back to
    // the caller, so a search that broke off never passes as a free ID.
    return result == isam::KeyNotFound ? 0 : result;
}

// One dialog for both adding and editing. It holds a reference to the caller's record, which must
// outlive it and changes only when every check and `accept` have passed.
class DStudent : public DModalDialog {
public:
    DStudent(StudentRecord& record, bool adding) : DModalDialog("EditStu"), record_(record), adding_(adding) {
        if (adding) {
            setTitle(u"Add Student");
            button("CPButOK").setText(u"Add");
        } else {
            setTitle(u"Edit Student");
        }
        fillCourses();
        field("FTEdLastName").setText(recordText(record.sd_Lastname));
        field("FTEdFirstName").setText(recordText(record.sd_Firstname));
        field("FTEdMiddle").setText(recordText(record.sd_Middle));
        field("FTEdID").setText(recordText(record.sd_ID));
        field("FTEdPassword").setText(recordText(record.sd_Password));
        // Each handler looks at its own field alone, so the button can be enabled while another
        // field is empty. `missingField` checks them all again before closing.
        for (const char* name : {"FTEdLastName", "FTEdFirstName", "FTEdID"})
            field(name).onChange([this, name] { button("CPButOK").setEnabled(!field(name).empty()); });
    }

    /// Set by the dialog's check before it closes; the caller's step, which may refuse too.
    std::function<bool(const StudentRecord&)> accept;

private:
    void fillCourses() {
        kit::ComboBox& combo = comboBox("CBoxCourse");
        kvlists_build_sections(SectionPrefix);
        // Without a match the last section is preselected. An empty list gives -1, and then
        // nothing is selected.
        int chosen = kvlists_section_count() - 1;
        // The section list counts from 1 and the combo box from 0, so entry 3 of the list is item
        // 2 of the box.
        for (int i = 1; i <= kvlists_section_count(); ++i) {
            TextField<10> course{};
            TextField<8> section{};
            kvlists_section_course(i, course);
            kvlists_section_name(i, section);
            combo.addItem(MString::fromUtf8(fieldText(course) + "-" + fieldText(section)));
            // The last condition holds only while `chosen` is still at its starting value, so the
            // first matching section is kept.
            if (fieldText(course) == fieldText(record_.sd_Course) &&
                fieldText(section) == fieldText(record_.sd_Class) && chosen == kvlists_section_count() - 1)
                chosen = i - 1;
        }
        if (chosen >= 0) combo.select(chosen);
    }

    std::string taken(std::string_view name) const { return MString{field(name).text()}.toUtf8(); }

    bool canClose() override {
        StudentRecord edited = record_;
        const int position = comboBox("CBoxCourse").selectedIndex() + 1;
        // A position outside the list, as when nothing is selected, keeps the course and section
        // the record already had.
        if (position >= 1 && position <= kvlists_section_count()) {
            kvlists_section_course(position, edited.sd_Course);
            kvlists_section_name(position, edited.sd_Class);
        }
        kv_upper(edited.sd_Course);
        kv_upper(edited.sd_Class);
        // Generic in the target because the name fields may differ in width.
        const auto takeName = [this](const char* name, auto& target) {
            std::string text = taken(name);
            kv_capitalise_name(text);
            kv_copy_field(target, text);
        };
        takeName("FTEdLastName", edited.sd_Lastname);
        takeName("FTEdFirstName", edited.sd_Firstname);
        takeName("FTEdMiddle", edited.sd_Middle);
        // Cleared first so that no bytes of a longer old ID can remain behind a shorter new one;
        // IDs are compared by their field bytes. The password is treated alike.
        edited.sd_ID.fill('\0');
        kv_copy_field(edited.sd_ID, kv_upper(taken("FTEdID")));
        edited.sd_Password.fill('\0');
        kv_copy_field(edited.sd_Password, kv_upper(taken("FTEdPassword")));
        // Only a new student gets today's date; an edit keeps the date in the record.
        if (adding_) kv_copy_field(edited.sd_Date, currentDateText().toUtf8());
        if (const auto missing = missingField(edited, adding_ ? "add" : "update")) {
            report_error_alert(*missing);
            return false;
        }
        // Runs after the check for missing fields, so the file is not touched for an incomplete
        // record. A false answer leaves the dialog open with what was typed.
        if (accept && !accept(edited)) return false;
        record_ = edited;
        return true;
    }

    StudentRecord& record_;
    bool adding_;
};

// Kept open for use across a whole batch: `ask` refills the labels for each student and returns
// the button pressed.
class DBatchStudent : public DModalDialog {
public:
    DBatchStudent() : DModalDialog("Batch") {
        const std::array<std::pair<const char*, BatchAnswer>, 4> answers{{{"PButAdd", BatchAnswer::Add},
                                                                          {"PButStop", BatchAnswer::Stop},
                                                                          {"PButAddAll", BatchAnswer::AddAll},
                                                                          {"PButSkip", BatchAnswer::Skip}}};
        // The answer is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        for (const auto& [name, answer] : answers)
            button(name).onClick([this, answer] {
                answer_ = answer;
                closeWith(DialogResult::Ok);
            });
    }

    BatchAnswer ask(const StudentRecord& student) {
        label("TextCourse").setText(recordText(student.sd_Course));
        label("TextSection").setText(recordText(student.sd_Class));
        label("TextLastName").setText(recordText(student.sd_Lastname));
        label("TextFirstName").setText(recordText(student.sd_Firstname));
        label("TextMiddle").setText(recordText(student.sd_Middle));
        label("TextID").setText(recordText(student.sd_ID));
        // Shows only whether there is a password, not the password itself.
        label("TextPassword").setText(student.sd_Password[0] != 0 ? MString{"(set)"} : MString{});
        // Reset for each student: if the window closes without one of the four buttons, the batch
        // stops instead of repeating the previous answer, which might have been to add.
        answer_ = BatchAnswer::Stop;
        run();
        return answer_;
    }

private:
    BatchAnswer answer_ = BatchAnswer::Stop;
};

} // namespace

void kv_add_students(StudentRecord& current, TestRecord& test) {
    if (current.sd_Course[0] == 0) {
        report_error_alert("No courses exist in which to add students.");
        return;
    }
    // Offers a fresh dialog after each student added, until one is cancelled. Only course and
    // section carry over to the next.
    for (;;) {
        StudentRecord record;
        record.sd_Course = current.sd_Course;
        record.sd_Class = current.sd_Class;
        DStudent dialog{record, true};
        dialog.accept = [](const StudentRecord& edited) {
            // This check opens and closes the student file itself, so it has to finish before the
            // file is opened for adding.
            if (checkIdInCourse(edited, "add") != 0) return false;
            if (isam_open_student() != 0) return false;
            const int added = isam_add_student(edited);
            // Must be asked before the file is closed, because it tells about the last call and
            // closing may be another one.
            const bool busy = isam::ctLastCallWasBusy(); // and said so
            isam_close_student();
            if (added != 0 && !busy) isam_report_error("Unable to add student.");
            return added == 0;
        };
        if (!dialog.run()) return;
        // The selection moves to the section just used, so the next dialog starts there.
        current.sd_Course = record.sd_Course;
        current.sd_Class = record.sd_Class;
        test.tt_Course = record.sd_Course;
        test.tt_Class = record.sd_Class;
    }
}

void kv_edit_students(StudentRecord& current, TestRecord& test) {
    while (kv_student_picker(current, test, kEditPrompt) != 0) {
        StudentRecord before = current;
        // Replaces the picked values with the record as it is stored now, so the edit starts from
        // current data. After a failure the user returns to the picker.
        if (isam_reload_student(before) != 0) {
            isam_report_error("Unable to read student record.");
            continue;
        }
        // A second copy for the dialog to change; `before` must keep the stored state for the
        // comparison and the update below.
        StudentRecord after = before;
        DStudent dialog{after, false};
        dialog.accept = [&before](const StudentRecord& edited) {
            // A change of name, password or section alone skips the search, which would otherwise
            // meet the student's own record. Once the course or ID differs, that record no longer
            // matches.
            const bool newId = fieldBytes(edited.sd_Course) != fieldBytes(before.sd_Course) ||
                               fieldBytes(edited.sd_ID) != fieldBytes(before.sd_ID);
            if (newId && checkIdInCourse(edited, "update") != 0) return false;
            return kv_update_student(before, edited) == 0;
        };
        if (dialog.run()) current = after;
    }
    kv_manager_show_selection();
}

void kv_batch_add_command() {
    DModalDialog confirm{"BatchConfirm"};
    if (!confirm.run()) return;
    const auto path = kit::chooseFileToOpen(
        {.prompt = "Select a text file of student names and IDs.", .filters = {{"Batch file (*.*)", "*.*"}}});
    if (!path) return;
    DBatchStudent window;
    // The callback refers to `window`, so the window has to live until the whole batch is done.
    kv_batch_add_students(*path, currentDateText().toUtf8(),
                          [&window](const StudentRecord& student) { return window.ask(student); });
}

bool kv_erase_students_dialog(const StudentRecord& student, RecordsScope scope) {
    DModalDialog dialog{"EraseStu"};
    dialog.label("TArea_Course").setText(recordText(student.sd_Course));
    dialog.label("TArea_Section")
        .setText(scope == RecordsScope::Course ? MString{"All"} : recordText(student.sd_Class));
    // For a section or a course the ID and name stay blank, so the dialog shows a person only when
    // a single student is to be erased.
    const bool one = scope == RecordsScope::Student;
    dialog.label("TArea_ID").setText(one ? recordText(student.sd_ID) : MString{});
    dialog.label("TArea_Name").setText(one ? MString::fromUtf8(mail_format_person_name(student)) : MString{});
    return dialog.run();
}

std::string kv_last_test_name(const StudentRecord& student) {
    std::uint32_t unique = 0;
    // Reads the bytes with the highest first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258, hence the name
    // "258".
    for (const std::uint8_t byte : student.sd_Unique) unique = (unique << 8) | byte;
    std::string digits = std::to_string(unique);
    if (digits.size() <= kLastTestDigits) return digits;
    // Longer numbers are split into eight digits and an extension: 1234567890 becomes
    // "12345678.90". A 32-bit number has at most ten digits, so the result is at most 11
    // characters and fits the limit of 12.
    return (digits.substr(0, kLastTestDigits) + "." + digits.substr(kLastTestDigits)).substr(0, kLastTestLength);
}

void kv_retrieve_last_test(const StudentRecord& student, const std::string& path) {
    // The test's name comes from `sd_Unique`, so the record is read again; the caller's copy may
    // date from before the latest test.
    StudentRecord stored = student;
    if (isam_reload_student(stored) != 0) {
        kit::inform("Error reading student file.");
        return;
    }
    const StoredFileName file{fieldText(stored.sd_Course), kTestsSection, kv_last_test_name(stored)};
    // Checked before the file chooser opens, so nobody is asked for a file name when there is
    // nothing to export.
    if (!ctfiler_file_exists(file)) {
        kit::inform("Selected student has no test to retrieve.");
        return;
    }
    std::string target = path;
    // A path given by the caller skips the chooser; cancelling the chooser ends the export without
    // a message.
    if (target.empty()) {
        const auto chosen = kit::chooseFileToSave({.prompt = "Export Last Student Test As...",
                                                   .name = "Retrieve.tst",
                                                   .filters = {{"Test file (*.tst)", "*.tst"}}});
        if (!chosen) return;
        target = *chosen;
    }
    kit::spinBusyCursor();
    if (!ctfiler_retrieve_file(target, file)) kit::showError("The test could not be retrieved.");
}

} // namespace quillet
