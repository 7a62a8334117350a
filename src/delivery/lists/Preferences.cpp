/*
 * Loads and saves the manager's settings as text resources in the tests file, numbers as decimal
 * text and the grade scale as one comma-separated line. `kvpref_load_all` and `kvpref_save_all`
 * open the file, move each setting between its resource and the one shared `ManagerSettings`
 * object, and close the file again. They go through the `KVPREF_` calls, which rest on
 * `readResource` and `writeResource` and need the file open already. An absent resource is an
 * ordinary result on both paths: reading falls back to a default, writing adds the resource.
 */
#include "delivery/lists/Preferences.h"

#include "delivery/records/Fields.h"
#include "delivery/records/RecordFiles.h"
#include "model/prefs/PrefTable.h"
#include "model/prefs/TitleFile.h"

#include <algorithm>
#include <charconv>

namespace quillet {
namespace {

using namespace isam;

constexpr std::size_t kResourceLength = 256;
constexpr std::size_t kResourceText = 248;
// Two less than the 248 data bytes, so a stored text is followed by at least two zero bytes.
constexpr std::size_t kLongestText = 246;
constexpr std::size_t kLongestText3 = 15;
constexpr std::size_t kLongestProctorCode = 12;

/// The text of a resource record: behind type and number, cut, the rest zero.
Bytes resourceData(const std::string& text) {
    Bytes data(kResourceText, 0);
    std::copy_n(text.begin(), std::min(text.size(), kLongestText), data.begin());
    return data;
}

int writeResource(std::uint32_t type, std::uint32_t number, const std::string& text, const std::string& function) {
    std::array<std::uint8_t, kResourceLength> buffer{};
    ctGetResource(TestsFileNumber, type, number, buffer);
    // Copied before the update or add below, because the session state afterwards describes that
    // later call, and its error is what the function returns.
    const SessionState read = sessionState();
    const Bytes data = resourceData(text);
    if (read.lowLevelError == 0 && read.isamError == NoError) {
        if (ctUpdateResource(TestsFileNumber, type, number, data) != NoError)
            isam_report_error("Unable to Update Resource in " + function + ".");
    } else if (read.lowLevelError == ResourceNotFound) {
        if (ctAddResource(TestsFileNumber, type, number, data) != NoError)
            isam_report_error("Unable to Add Resource in " + function + ".");
    } else {
        isam_report_error("Unable to Get Resource in " + function + ".");
    }
    return sessionState().lowLevelError;
}

int readResource(std::uint32_t type, std::uint32_t number, std::string& text, const std::string& failure) {
    std::array<std::uint8_t, kResourceLength> buffer{};
    ctGetResource(TestsFileNumber, type, number, buffer);
    const SessionState state = sessionState();
    // Absence is answered without a report, so that callers can fall back to a default.
    if (state.lowLevelError == ResourceNotFound) return ResourceNotFound;
    if (state.isamError != NoError) {
        isam_report_error(failure);
        // The engine can fail with a low-level error of 0; the other code is then returned, so a
        // failed read never looks like success.
        return state.lowLevelError != 0 ? state.lowLevelError : state.isamError;
    }
    text = fieldText({reinterpret_cast<const char*>(buffer.data()), kResourceText});
    return 0;
}

std::uint8_t loadNumber(std::uint32_t number, std::uint8_t fallback) {
    std::int32_t value = 0;
    // Only the low byte is kept: a stored 300 would load as 44. Stored text without a number loads
    // as 0, not as the fallback.
    return KVPREF_getResLong(number, value) == 0 ? static_cast<std::uint8_t>(value & 0xFF) : fallback;
}

std::string loadText(std::uint32_t number, const std::string& fallback) {
    std::string text;
    // A stored text that is empty counts as found, so the fallback does not replace it.
    return KVPREF_getResStr246(number, text) == 0 ? text : fallback;
}

constexpr PrefEntry kProctorCodeSetting{Pref{0}, PrefPlace::TitleFile, 0, u"", TitleValue::Quoted, {"proctor", "code"}};

} // namespace

// The grades need a parsed default here, so that the settings are usable before anything is
// loaded.
ManagerSettings::ManagerSettings() : grades(parseGradeScale(kDefaultGradeScale)) {}

ManagerSettings& managerSettings() {
    static ManagerSettings settings;
    return settings;
}

std::string defaultProctorCode() {
    return TitleFile{}.getWrittenString(kProctorCodeSetting).getCString().substr(0, kLongestProctorCode);
}

// Reads letter and minimum in turn. In "A,93,A-,90" the first comma is at 1, giving "A"; the
// number runs from 2 to 4, giving 93; the next grade starts at 5. Every position is held to the
// text's size, so a scale that breaks off early leaves the remaining grades empty, and a minimum
// that is not a number stays 0.
std::array<Grade, kGrades> parseGradeScale(const std::string& text) {
    std::array<Grade, kGrades> grades;
    std::size_t at = 0;
    for (Grade& grade : grades) {
        if (at >= text.size()) break;
        const std::size_t comma = std::min(text.find(',', at), text.size());
        grade.letter = text.substr(at, std::min<std::size_t>(comma - at, 2));
        at = std::min(comma + 1, text.size());
        const std::size_t next = std::min(text.find(',', at), text.size());
        int minimum = 0;
        std::from_chars(text.data() + at, text.data() + next, minimum);
        grade.minimum = static_cast<std::int16_t>(minimum);
        at = std::min(next + 1, text.size());
    }
    return grades;
}

// The comma after the last minimum is harmless to `parseGradeScale`, which stops at the text's
// end.
std::string gradeScaleText(const std::array<Grade, kGrades>& grades) {
    std::string text;
    for (const Grade& grade : grades) text += grade.letter + "," + std::to_string(grade.minimum) + ",";
    return text;
}

int KVPREF_setResStr246(std::uint32_t number, const std::string& text) {
    return writeResource(TextPreference, number, text, "KVPREF_setResStr246");
}

int KVPREF_getResStr246(std::uint32_t number, std::string& text) {
    text.clear();
    return readResource(TextPreference, number, text, "Unable to Get Resource in KVPREF_getResStr246.");
}

int KVPREF_setResLong(std::uint32_t number, std::int32_t value) {
    return writeResource(NumberPreference, number, std::to_string(value), "KVPREF_setResLong");
}

int KVPREF_getResLong(std::uint32_t number, std::int32_t& value) {
    std::string text;
    const int result = readResource(NumberPreference, number, text, "Unable to Get Resource in et_KVPREFLongID.");
    if (result == ResourceNotFound) value = 0;
    // Text that does not start with a number leaves the caller's value as it was.
    if (result == 0) std::from_chars(text.data(), text.data() + text.size(), value);
    return result;
}

int kvpref_open_tests() {
    return isam_open_tests();
}

int kvpref_close_tests() {
    return isam_close_tests();
}

void kvpref_load_all() {
    if (kvpref_open_tests() != 0) return;
    ManagerSettings& s = managerSettings();
    // A fresh object supplies the fallbacks, so a setting without a resource returns to its
    // default and does not keep a value changed during the session.
    const ManagerSettings defaults;
    s.remediationPercent = loadNumber(RemediationPercent, defaults.remediationPercent);
    s.optionFlag2 = loadNumber(OptionFlag2, defaults.optionFlag2);
    s.optionFlag3 = loadNumber(OptionFlag3, defaults.optionFlag3);
    s.nameDisplayMode = loadNumber(NameDisplayMode, defaults.nameDisplayMode);
    s.optionFlag8 = loadNumber(OptionFlag8, defaults.optionFlag8);
    s.nameDisplayChoice = loadNumber(NameDisplayChoice, defaults.nameDisplayChoice);
    s.optionFlag6 = loadNumber(OptionFlag6, defaults.optionFlag6);
    s.optionFlag9 = loadNumber(OptionFlag9, defaults.optionFlag9);
    s.proctorSwitch = loadNumber(ProctorSwitch, defaults.proctorSwitch);
    s.grades = parseGradeScale(loadText(GradeScaleText, kDefaultGradeScale));
    s.text3 = loadText(TextPreference3, {}).substr(0, kLongestText3);
    s.proctorCode = loadText(ProctorCode, defaultProctorCode()).substr(0, kLongestProctorCode);
    kvpref_close_tests();
}

void kvpref_save_all() {
    if (kvpref_open_tests() != 0) return;
    const ManagerSettings& s = managerSettings();
    const std::pair<NumberPreferenceId, std::uint8_t> numbers[] = {
        {RemediationPercent, s.remediationPercent},
        {OptionFlag2, s.optionFlag2},
        {OptionFlag3, s.optionFlag3},
        {NameDisplayMode, s.nameDisplayMode},
        {OptionFlag8, s.optionFlag8},
        {NameDisplayChoice, s.nameDisplayChoice},
        {OptionFlag6, s.optionFlag6},
        {OptionFlag9, s.optionFlag9},
        {ProctorSwitch, s.proctorSwitch},
    };
    // A failed write is reported by `writeResource` and does not keep the later settings from
    // being written.
    for (const auto& [number, value] : numbers) KVPREF_setResLong(number, value);
    KVPREF_setResStr246(GradeScaleText, gradeScaleText(s.grades));
    KVPREF_setResStr246(TextPreference3, s.text3);
    KVPREF_setResStr246(ProctorCode, s.proctorCode);
    kvpref_close_tests();
}

} // namespace quillet
