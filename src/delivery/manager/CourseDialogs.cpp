/*
 * Runs the windows that pick or add a course, section or student, and the one for the proctor
 * settings. The pickers first build the shared list in kvlists, then show a dialog whose
 * constructor reads it, and use the chosen row number as the index back into that list, so it must
 * not be rebuilt in between. A choice goes into the caller's student record, and its course,
 * section and ID are then copied to the test record. A cancel leaves both records as they were.
 */
#include "delivery/manager/CourseDialogs.h"

#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/ListBox.h"
#include "util/Dates.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr std::size_t kProctorCodeLeast = 6;

/// The identity part that the pickers copy from a student record into a test record.
void copyIdentity(const StudentRecord& student, TestRecord& test) {
    test.tt_Course = student.sd_Course;
    test.tt_Class = student.sd_Class;
    test.tt_ID = student.sd_ID;
}

class DAddCourse : public DModalDialog {
public:
    DAddCourse() : DModalDialog("AddCours") {
        map("FTEdInstructor", instructor_);
        map("FTEdCourse", course_);
        map("FTEdSection", section_);
        for (const char* name : {"FTEdInstructor", "FTEdCourse", "FTEdSection"})
            field(name).onChange([this] { updateOk(); });
        // No field has changed yet when the window opens, so the first state of the button is set
        // here.
        updateOk();
    }

    std::string instructor_, course_, section_;

private:
    void updateOk() {
        button("CPButOK").setEnabled(!field("FTEdInstructor").empty() && !field("FTEdCourse").empty() &&
                                     !field("FTEdSection").empty());
    }
};

class DProctor : public DModalDialog {
public:
    DProctor() : DModalDialog("Proctor") {
        const ManagerSettings& settings = managerSettings();
        code_ = settings.proctorCode;
        required_ = settings.proctorSwitch != 0;
        map("FTEdProctorCode", code_);
        map("CButProctorOn", required_);
        field("FTEdProctorCode").onChange([this] { updateOk(); });
        checkBox("CButProctorOn").onChange([this] { updateOk(); });
        updateOk();
    }

    std::string code_;
    bool required_ = false;

private:
    void updateOk() {
        // With the box on, a code of five characters disables OK and one of six enables it; with
        // the box off a code of any length passes, even an empty one.
        const bool tooShort = static_cast<std::size_t>(field("FTEdProctorCode").length()) < kProctorCodeLeast;
        button("CPButOK").setEnabled(!(checkBox("CButProctorOn").isChecked() && tooShort));
    }
};

class DCourseList : public DModalDialog {
public:
    DCourseList() : DModalDialog("CourseList") {
        kit::ListBox& list = listBox("LBoxSections");
        // Rows are added in order from 1, so a row number is also the index of its section in
        // kvlists. The picker reads the choice back that way.
        for (int i = 1; i <= kvlists_section_count(); ++i) {
            TextField<10> course{};
            TextField<8> section{};
            kvlists_section_course(i, course);
            kvlists_section_name(i, section);
            list.addRow({MString::fromUtf8(fieldText(course)), MString::fromUtf8(fieldText(section))});
        }
        if (kvlists_section_count() > 0) list.selectRow(1);
        button("CPButOK").setEnabled(kvlists_section_count() > 0);
        list.onDoubleClick([this] { closeWith(DialogResult::Ok); });
        // Closes as a cancel, so that run() answers false; the flag lets kv_course_picker tell
        // this from a plain cancel.
        button("PButAddCourse").onClick([this] {
            addCourse_ = true;
            closeWith(DialogResult::Cancel);
        });
    }

    // Rows count from 1, which leaves 0 free to mean that none is selected; the picker then takes
    // it as nothing chosen.
    int chosenRow() const {
        const auto rows = listBox("LBoxSections").selectedRows();
        return rows.empty() ? 0 : rows.front();
    }
    bool addCourse_ = false;
};

class DStudentList : public DModalDialog {
public:
    DStudentList(const StudentRecord& student, const std::string& prompt) : DModalDialog("StudentList") {
        if (!prompt.empty()) label("TextPrompt").setText(MString::fromUtf8(prompt));
        label("TextCourseSection")
            .setText(MString::fromUtf8(fieldText(student.sd_Course) + "-" + fieldText(student.sd_Class)));
        kit::ListBox& list = listBox("LBoxStudents");
        for (int i = 1; i <= kvlists_student_count(); ++i) {
            TextField<12> id{};
            kvlists_student_id(i, id);
            list.addRow({MString::fromUtf8(kvlists_student_shown_name(i)), MString::fromUtf8(fieldText(id))});
        }
        // Row 1 exists, because kv_student_picker turns an empty list away before it makes this
        // window.
        list.selectRow(1);
        list.onDoubleClick([this] { closeWith(DialogResult::Ok); });
    }

    int chosenRow() const {
        const auto rows = listBox("LBoxStudents").selectedRows();
        return rows.empty() ? 0 : rows.front();
    }
};

} // namespace

int kv_add_course_dialog(StudentRecord& record) {
    DAddCourse dialog;
    if (!dialog.run()) return 0;
    // Cleared only once OK is given, so a cancel keeps the caller's record.
    record = {};
    kv_copy_field(record.sd_Date, currentDateText().toUtf8());
    kv_copy_field(record.sd_Course, dialog.course_);
    kv_upper(record.sd_Course);
    kv_copy_field(record.sd_Class, dialog.section_);
    kv_upper(record.sd_Class);
    // The save answers 0 for success, the reverse of the 1 that this function gives.
    return mail_set_instructor_name(record, dialog.instructor_) == 0 ? 1 : 0;
}

int kv_course_picker(StudentRecord& student, TestRecord& test) {
    kvlists_build_sections(SectionPrefix);
    DCourseList dialog;
    const bool chosen = dialog.run();
    int result = 0;
    if (chosen && dialog.chosenRow() > 0) {
        kvlists_section_course(dialog.chosenRow(), student.sd_Course);
        kvlists_section_name(dialog.chosenRow(), student.sd_Class);
        result = 1;
    } else if (dialog.addCourse_) {
        result = kv_add_course_dialog(student);
        // The list was built before the new section existed, so it is built again to take it in.
        if (result) kvlists_build_sections(SectionPrefix);
    }
    if (result) {
        copyIdentity(student, test);
        kv_manager_show_selection();
    }
    return result;
}

int kv_student_picker(StudentRecord& student, TestRecord& test, const std::string& prompt) {
    kvlists_build_students(student, SectionPrefix);
    if (kvlists_student_count() == 0) {
        kit::inform("No student records available.");
        return 0;
    }
    DStudentList dialog{student, prompt};
    if (!dialog.run() || dialog.chosenRow() == 0) return 0;
    // Filled apart from the caller's record, so a failed reload leaves the student selected before
    // in place.
    StudentRecord chosen;
    chosen.sd_Course = student.sd_Course;
    chosen.sd_Class = student.sd_Class;
    kvlists_student_id(dialog.chosenRow(), chosen.sd_ID);
    if (isam_reload_student(chosen) != 0) {
        isam_report_error("Unable to find record.");
        return 0;
    }
    student = chosen;
    copyIdentity(student, test);
    return 1;
}

int kv_proctor_dialog() {
    DProctor dialog;
    if (!dialog.run()) return 0;
    ManagerSettings& settings = managerSettings();
    // A longer code is cut: of 15 characters typed, the first 12 are kept.
    settings.proctorCode = dialog.code_.substr(0, 12);
    settings.proctorSwitch = dialog.required_ ? 1 : 0;
    // The lines above change only the settings in memory; this call stores them.
    kvpref_save_all();
    return 1;
}

} // namespace quillet
