#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The manager's settings, kept as resources in `tests.dat`, where the delivery stations read them too.
namespace quillet {

/// Resource types of the settings.
enum PreferenceType : std::uint32_t { TextPreference = 65537, NumberPreference = 65538 };

enum NumberPreferenceId : std::uint32_t {
    RemediationPercent = 1,
    OptionFlag2 = 2,
    OptionFlag3 = 3,
    NameDisplayMode = 4,
    NameDisplayChoice = 5,
    OptionFlag6 = 6,
    ProctorSwitch = 7,
    OptionFlag8 = 8,
    OptionFlag9 = 9,
};

enum TextPreferenceId : std::uint32_t { GradeScaleText = 2, TextPreference3 = 3, ProctorCode = 4 };

constexpr int kGrades = 12;

struct Grade {
    std::string letter; ///< Up to 2 characters; "/" marks a grade not in use.
    std::int16_t minimum = 0;
    bool operator==(const Grade&) const = default;
};

struct ManagerSettings {
    std::uint8_t remediationPercent = 70;
    std::uint8_t optionFlag2 = 0;
    std::uint8_t optionFlag3 = 1;
    std::uint8_t nameDisplayMode = 2;
    std::uint8_t nameDisplayChoice = 1;
    std::uint8_t optionFlag6 = 0;
    std::uint8_t proctorSwitch = 0;
    std::uint8_t optionFlag8 = 1;
    std::uint8_t optionFlag9 = 0;
    std::array<Grade, kGrades> grades;
    std::string text3;       ///< Up to 15 characters; only loaded and saved here.
    std::string proctorCode; ///< Up to 12 characters. Never logged.

    ManagerSettings();
};

inline constexpr const char* kDefaultGradeScale = "A,93,A-,90,B+,87,B,83,B-,80,C+,77,C,73,C-,70,D+,67,D,63,D-,60,F,0,";

/// The settings of this session, as loaded or changed.
ManagerSettings& managerSettings();

/// The installation's default proctor code: the "proctor code" line of the settings file, empty without one.
std::string defaultProctorCode();

/// Twelve grades from a scale text; missing grades have no letter and minimum 0.
std::array<Grade, kGrades> parseGradeScale(const std::string& text);
std::string gradeScaleText(const std::array<Grade, kGrades>& grades);

/// The engine's low-level error after the call: 0, 408 when absent, or another after a report. A text is cut to 246
/// characters. `tests.dat` must be open.
int KVPREF_setResStr246(std::uint32_t number, const std::string& text);
int KVPREF_getResStr246(std::uint32_t number, std::string& text);
int KVPREF_setResLong(std::uint32_t number, std::int32_t value);
int KVPREF_getResLong(std::uint32_t number, std::int32_t& value);

/// `tests.dat` around the settings; nothing while the records are held open.
int kvpref_open_tests();
int kvpref_close_tests();

/// Every setting from the records, each falling back to its default; opens and closes `tests.dat`.
void kvpref_load_all();
void kvpref_save_all();

} // namespace quillet
