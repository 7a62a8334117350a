#pragma once

#include "model/prefs/Pref.h"
#include "util/MString.h"

/// The program's settings. They lie in three files, which the first call opens: the user's `userpref.tpr`, saved with
/// each change; the default test `exam.tpr`, saved when it is closed; and the installation's read-only `title1.cfg`.
/// A file that cannot be opened or saved is reported once, and the built-in values stand in for it.
namespace quillet {

class MFont;
class MFormattedText;

/// Numbers are answered from memory. 0 for a setting that is no number.
std::int32_t getPreference(Pref preference);
void setPreference(Pref preference, std::int32_t value);
inline bool isPreferenceOn(Pref preference) {
    return getPreference(preference) != 0;
}

MString getPreferenceString(Pref preference);
void setPreferenceString(Pref preference, const MString& value);

/// Replaces the content of `text`.
void getPreferenceText(Pref preference, MFormattedText& text);
void setPreferenceText(Pref preference, MFormattedText& text);

MFont getPreferenceStyle(Pref preference);
void setPreferenceStyle(Pref preference, const MFont& style);

/// The number in memory, without opening a file; and changing it for this run only.
std::int32_t getDefaultPreference(Pref preference);
void setDefaultPreference(Pref preference, std::int32_t value);

/// What a fresh installation has.
MString getDefaultPreferenceString(Pref preference);
void getDefaultPreferenceText(Pref preference, MFormattedText& text);
MFont getDefaultPreferenceStyle(Pref preference);

/// Whether the file is open now.
bool openPreferences();
bool openDefaultExam();
/// Saves and closes both files, or the default test alone. The next call opens them again.
void closePreferences();
void closeDefaultExam();
/// Returns every setting but the password to its reset value.
void resetPreferences();
/// Closes the files and forgets all that is in memory, as if the program had ended.
void shutDownPreferences();

} // namespace quillet
