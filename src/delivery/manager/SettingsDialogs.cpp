/*
 * Runs small modal dialogs and keeps what they return. Each entry function fills a dialog from
 * stored values, runs it, and copies the answers out only after OK, so a cancel leaves the
 * settings and the caller's choice as they were. Three dialogs with stricter input have their own
 * class, whose `canClose` parses and checks the fields and keeps the results in members for the
 * entry function to read. Report choices go back through the caller's reference, the manager's
 * settings are saved with `kvpref_save_all`, the test's options with `kv_store_test_options`, and
 * the test note as a stored file.
 */
#include "delivery/manager/SettingsDialogs.h"

#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/publish/Publication.h"
#include "platform/kit/Alerts.h"
#include "util/Dates.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

#include <charconv>

namespace quillet {
namespace {

constexpr int kMostPercent = 100;
constexpr std::size_t kLongestLabelValue = 60;
constexpr std::size_t kLongestInstructorName = 24;

MString recordText(const auto& field) {
    return MString::fromUtf8(fieldText(field));
}

/// A label shows its value behind its own text, as the stations' dialogs do.
void appendToLabel(VPanel& dialog, std::string_view name, const MString& value) {
    dialog.label(name).setText(value.substring(0, kLongestLabelValue));
}

void showScope(VPanel& dialog, const StudentRecord& student, ReportScope scope) {
    appendToLabel(dialog, "TextCourse", recordText(student.sd_Course));
    appendToLabel(dialog, "TextSection", scope == ReportScope::Course ? MString{"ALL"} : recordText(student.sd_Class));
}

/// A choice among radio buttons; an unknown stored choice checks `fallback`.
int runChoice(DModalDialog& dialog, const std::vector<const char*>& buttons, int& choice, int fallback) {
    // With three buttons, a stored 7 or -3 is out of range and becomes `fallback`. A fallback of
    // -1 checks no button, so the user starts without a selection.
    const int start = choice >= 0 && choice < static_cast<int>(buttons.size()) ? choice : fallback;
    if (start >= 0) dialog.radio(buttons[static_cast<std::size_t>(start)]).setChecked(true);
    if (!dialog.run()) return 0;
    // Set only after OK, so a cancel keeps the caller's value. If no button is checked, `fallback`
    // is what remains, and a caller that passes -1 can tell that nothing was chosen.
    choice = fallback;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (dialog.radio(buttons[i]).isChecked()) choice = static_cast<int>(i);
    return 1;
}

/// The whole text as a number from 0 to 9999; an empty text is 0, anything else that is not a number -1.
int numberIn(const std::u16string& text) {
    // Callers rely on the difference between the two results: an empty field is accepted as 0,
    // while -1 falls below their ranges and is refused.
    if (text.empty()) return 0;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        // For "45" the value goes 0, 4, 45. A sign, a blank or a decimal point ends the reading
        // with -1.
        value = value * 10 + (c - u'0');
    }
    return value;
}

class DRemediation : public DModalDialog {
public:
    DRemediation() : DModalDialog("Remed") {
        field("FTEdPercent").setText(MString{static_cast<int>(managerSettings().remediationPercent)});
    }
    int percent_ = 0;

private:
    bool canClose() override {
        // Text that is not a number arrives as -1 and is caught by the same range test as 101; an
        // empty field passes as 0.
        percent_ = numberIn(field("FTEdPercent").text());
        if (percent_ < 0 || percent_ > kMostPercent)
            return refuse("FTEdPercent", "Remediation percent must be between 0 and 100.");
        return true;
    }
};

// Collects the edited scale in `grades_`, apart from the settings, so a refused or cancelled edit
// never leaves a half-changed scale behind. The last grade has a letter field but no minimum
// field.
class DGradeScale : public DModalDialog {
public:
    DGradeScale() : DModalDialog("GradeScl") {
        const auto& grades = managerSettings().grades;
        for (int i = 0; i < kGrades; ++i) {
            field(gradeName(i)).setText(MString::fromMacRoman(grades[static_cast<std::size_t>(i)].letter));
            // The last grade's minimum is fixed at 0 in `canClose`, so there are only `kGrades -
            // 1` minimum fields to fill.
            if (i < kGrades - 1)
                field(minimumName(i)).setText(MString{static_cast<int>(grades[static_cast<std::size_t>(i)].minimum)});
        }
    }
    std::array<Grade, kGrades> grades_;

private:
    // Field names count from 1 while the array counts from 0: index 0 is "FTEdGrade1" and
    // "FTEdMin1".
    static std::string gradeName(int i) { return "FTEdGrade" + std::to_string(i + 1); }
    static std::string minimumName(int i) { return "FTEdMin" + std::to_string(i + 1); }

    bool canClose() override {
        for (int i = 0; i < kGrades; ++i) {
            std::string letter = MString{field(gradeName(i)).text()}.getCString();
            // For a field of blanks only, the search finds nothing and the erase removes the whole
            // text, so it is refused as empty on the next line.
            letter.erase(0, letter.find_first_not_of(' '));
            if (letter.empty()) return refuse(gradeName(i), "Enter a forward slash '/' for unused catagories.");
            // At most two characters are kept, enough for "A+"; anything typed behind them is
            // dropped without a message.
            grades_[static_cast<std::size_t>(i)].letter = letter.substr(0, 2);
        }
        for (int i = 0; i < kGrades - 1; ++i) {
            const int minimum = numberIn(field(minimumName(i)).text());
            if (minimum < 0 || minimum > kMostPercent)
                return refuse(minimumName(i), "A lowest score must be a percent from 0 to 100.");
            grades_[static_cast<std::size_t>(i)].minimum = static_cast<std::int16_t>(minimum);
        }
        // The last grade takes every percent below the others. It has no field, so the value must
        // be set here before the order is checked.
        grades_[kGrades - 1].minimum = 0;
        for (int i = 1; i < kGrades; ++i)
            for (int earlier = 0; earlier < i; ++earlier) {
                const int now = grades_[static_cast<std::size_t>(i)].minimum;
                const int before = grades_[static_cast<std::size_t>(earlier)].minimum;
                // Minimums must fall strictly, except that several may be 0, which leaves room for
                // unused grades. 90, 80, 0, 0 passes; 80 after 80 is refused, and so is 70 after
                // 0.
                if (now >= before && !(now == 0 && before == 0))
                    return refuse(minimumName(std::min(i, kGrades - 2)), "Scores must occur in descending order.");
            }
        return true;
    }
};

// Shows times on a 12-hour clock with AM and PM buttons but hands them back in 24-hour form. The
// members are meant to be read only after `run` answered OK, since `canClose` fills them.
class DTestTimes : public DModalDialog {
public:
    DTestTimes() : DModalDialog("TestTime") {
        const TestDeliveryOptions& options = kv_test_options();
        showTime(options.beginTime, "FTEdBeginTime", "RButBeginAM", "RButBeginPM");
        showTime(options.endTime, "FTEdEndTime", "RButEndAM", "RButEndPM");
        field("FTEdBeginDate").setText(recordText(options.beginDate));
        field("FTEdEndDate").setText(recordText(options.endDate));
        field("FTEdMaxTime").setText(MString{static_cast<int>(options.maxTime)});
        field("FTEdWarnTime").setText(MString{static_cast<int>(options.warnTime)});
    }

    std::string beginDate_, endDate_, beginTime_, endTime_;
    int maxTime_ = 0, warnTime_ = 0;

private:
    void showTime(std::span<const char> stored, const char* name, const char* am, const char* pm) {
        const std::string time = fieldText(stored);
        // An unset time is not converted; it shows the text of a default `ClockTime` and checks
        // the button that its `afternoon` flag selects.
        const ClockTime clock = time.empty() ? ClockTime{} : to12HourText(MString::fromUtf8(time));
        field(name).setText(clock.text);
        radio(clock.afternoon ? pm : am).setChecked(true);
    }

    // Decides whether a date or time was given at all: text that is empty or begins with anything
    // but a digit counts as none.
    static bool startsWithDigit(const MString& text) { return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9'; }

    // An empty result means that no time is set, and stores an empty field; the checked PM button
    // then has no effect.
    std::string takeTime(const char* name, const char* pm) {
        const MString text{field(name).text()};
        if (!startsWithDigit(text)) return {};
        return to24HourText({text, radio(pm).isChecked()}).toUtf8();
    }

    bool canClose() override {
        const MString beginDate{field("FTEdBeginDate").text()}, endDate{field("FTEdEndDate").text()};
        const ClockTime begin{MString{field("FTEdBeginTime").text()}, radio("RButBeginPM").isChecked()};
        const ClockTime end{MString{field("FTEdEndTime").text()}, radio("RButEndPM").isChecked()};
        // The range is tested on the text as typed, before any conversion. A refusal adds no
        // message here and keeps the dialog open.
        if (!validateDateTimeRange(beginDate, endDate, begin, end)) return false;
        maxTime_ = numberIn(field("FTEdMaxTime").text());
        warnTime_ = numberIn(field("FTEdWarnTime").text());
        // Equal times are allowed: 30 and 30 pass, 31 against 30 is refused. With an empty
        // maximum, which reads as 0, a warning time of 5 is refused too.
        if (warnTime_ > maxTime_) {
            kit::inform("Warning time may not exceed maximum time.");
            return false;
        }
        // Text without a leading digit becomes an empty string, so clearing the field also clears
        // the stored date.
        beginDate_ = startsWithDigit(beginDate) ? beginDate.toUtf8() : std::string{};
        endDate_ = startsWithDigit(endDate) ? endDate.toUtf8() : std::string{};
        beginTime_ = takeTime("FTEdBeginTime", "RButBeginPM");
        endTime_ = takeTime("FTEdEndTime", "RButEndPM");
        return true;
    }
};

// Built anew for each call from the manager's current course and the current test's note name, so
// reading and writing follow whatever is selected at that moment.
StoredFileName noteFile() {
    return {fieldText(managerState().student.sd_Course), kTestsSection, kv_note_file_name()};
}

} // namespace

int kv_signin_sort_dialog(const StudentRecord& student, ReportScope scope, int& choice) {
    DModalDialog dialog{"SgnIn_St"};
    showScope(dialog, student, scope);
    // Any stored choice other than 0 shows as by ID. The copy keeps this rounding away from the
    // caller's value unless the user answers OK.
    int start = choice != 0 ? 1 : 0;
    const int answer = runChoice(dialog, {"RButByName", "RButById"}, start, 1);
    if (answer) choice = start;
    return answer;
}

int kv_tests_options_dialog(const StudentRecord& student, const TestRecord& test, ReportScope scope, int& choice) {
    DModalDialog dialog{"Tests_Op"};
    showScope(dialog, student, scope);
    appendToLabel(dialog, "TextTest", recordText(test.tt_Testname));
    int chosen = choice;
    // The -1 keeps an unknown stored choice from being replaced silently: no button is checked,
    // and OK without a selection leads to the alert below.
    if (!runChoice(dialog, {"RButTestOrder", "RButByPercent"}, chosen, -1)) return 0;
    if (chosen < 0) {
        report_error_alert("Invalid sort option selected.");
        // After the alert the report still goes ahead, sorted by percent, and the answer is 1.
        chosen = 1;
    }
    choice = chosen;
    return 1;
}

int kv_tests_sections_dialog(const StudentRecord& student, const TestRecord& test, ReportScope scope, int& choice) {
    DModalDialog dialog{"Tests_Se"};
    showScope(dialog, student, scope);
    appendToLabel(dialog, "TextTest", recordText(test.tt_Testname));
    int chosen = choice;
    // An unknown stored choice falls back to 2, by percent, without an alert.
    if (!runChoice(dialog, {"RButByName", "RButById", "RButByPercent"}, chosen, 2)) return 0;
    choice = chosen;
    return 1;
}

int kv_remediation_dialog() {
    DRemediation dialog;
    if (!dialog.run()) return 0;
    // The cast loses nothing, because `canClose` let only 0 to 100 through.
    managerSettings().remediationPercent = static_cast<std::uint8_t>(dialog.percent_);
    kvpref_save_all();
    return 1;
}

int kv_grade_scale_dialog() {
    DGradeScale dialog;
    if (!dialog.run()) return 0;
    managerSettings().grades = dialog.grades_;
    kvpref_save_all();
    return 1;
}

int kv_name_display_dialog() {
    DModalDialog dialog{"NmDsply"};
    const int stored = managerSettings().nameDisplayChoice;
    // The setting counts from 1 and the buttons from 0: a stored 3 checks the third button, index
    // 2, and is written back as 3. A stored 1, or a value outside 1 to 4, checks the first button.
    int choice = stored >= 2 && stored <= 4 ? stored - 1 : 0;
    if (!runChoice(dialog, {"RButChoice1", "RButChoice2", "RButChoice3", "RButChoice4"}, choice, 0)) return 0;
    managerSettings().nameDisplayChoice = static_cast<std::uint8_t>(choice + 1);
    kvpref_save_all();
    return 1;
}

int kv_instructor_name_dialog(StudentRecord& student, TestRecord& test) {
    // A first byte of 0 marks an empty course. The picker must run before the label and the name
    // lookup below, as both use the course and section in `student`.
    if (student.sd_Course[0] == 0 && kv_course_picker(student, test) == 0) return 0;
    DModalDialog dialog{"InstName"};
    appendToLabel(dialog, "TextCourseSection",
                  MString::fromUtf8(fieldText(student.sd_Course) + "-" + fieldText(student.sd_Class)));
    std::string name = mail_instructor_name(student);
    // The field is tied to the local `name`, not to the stored one, so the name is stored only by
    // the call after OK, cut to 24 characters.
    dialog.map("FTEdInstructor", name);
    if (!dialog.run()) return 0;
    mail_set_instructor_name(student, firstCharacters(name, kLongestInstructorName));
    return 1;
}

int kv_test_name_dialog() {
    DModalDialog dialog{"TestName"};
    TestDeliveryOptions& options = kv_test_options();
    // Two names are involved: the label shows the stored name for reference, while the field edits
    // the `fileName` of the options.
    appendToLabel(dialog, "TextStoredName", MString::fromUtf8(kv_test_stored_name()));
    std::string name = fieldText(options.fileName);
    dialog.map("FTEdTestName", name);
    if (!dialog.run()) return 0;
    kv_copy_field(options.fileName, name);
    kv_store_test_options();
    return 1;
}

std::string kv_read_test_note() {
    // A test without a note is an ordinary case and gives an empty text; a note that cannot be
    // retrieved gives the same.
    if (!ctfiler_file_exists(noteFile())) return {};
    const auto data = ctfiler_retrieve_data(noteFile());
    if (!data) return {};
    std::string note(data->begin(), data->end());
    // The writer ends the note with a zero byte, so the text stops at the first one and whatever
    // follows is dropped. Stored bytes "a\rb\0" come back as "a\nb".
    if (const std::size_t end = note.find('\0'); end != std::string::npos) note.resize(end);
    std::replace(note.begin(), note.end(), '\r', '\n');
    return note;
}

bool kv_write_test_note(const std::string& note) {
    std::string stored = note;
    // The terminator is part of the stored data: "Hi" takes three bytes, and an empty note is
    // stored as one zero byte instead of no data. `kv_read_test_note` cuts it off again.
    stored.push_back('\0');
    const ByteSpan bytes{reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()};
    if (ctfiler_store_data(bytes, noteFile())) return true;
    kit::inform("Unable to write test note.");
    return false;
}

int kv_test_note_dialog() {
    DModalDialog dialog{"TestNote"};
    // The stored note holds Mac Roman bytes, so it is converted for the field and not read as
    // UTF-8 like the record fields.
    dialog.field("FTEdNote").setText(MString::fromMacRoman(kv_read_test_note()));
    if (!dialog.run()) return 0;
    kv_write_test_note(MString{dialog.field("FTEdNote").text()}.getCString());
    return 1;
}

int kv_test_times_dialog() {
    DTestTimes dialog;
    if (!dialog.run()) return 0;
    // All six values were checked together by the dialog, so they are copied together and stored
    // with one call.
    TestDeliveryOptions& options = kv_test_options();
    options.maxTime = static_cast<std::int16_t>(dialog.maxTime_);
    options.warnTime = static_cast<std::int16_t>(dialog.warnTime_);
    kv_copy_field(options.beginDate, dialog.beginDate_);
    kv_copy_field(options.endDate, dialog.endDate_);
    kv_copy_field(options.beginTime, dialog.beginTime_);
    kv_copy_field(options.endTime, dialog.endTime_);
    kv_store_test_options();
    return 1;
}

int kv_repeat_dialog() {
    DModalDialog dialog{"ExRepeat"};
    TestDeliveryOptions& options = kv_test_options();
    // The fields are tied to local integers, so typing changes the shared options only after OK,
    // when both values are narrowed to 16 bits.
    int tries = options.maxTestTries;
    int days = options.minTestDays;
    dialog.map("FTEdMaxTries", tries);
    dialog.map("FTEdMinDays", days);
    if (!dialog.run()) return 0;
    options.maxTestTries = static_cast<std::int16_t>(tries);
    options.minTestDays = static_cast<std::int16_t>(days);
    kv_store_test_options();
    return 1;
}

} // namespace quillet
