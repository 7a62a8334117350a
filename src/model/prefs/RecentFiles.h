#pragma once

#include "model/prefs/Pref.h"
#include "util/MString.h"

#include <vector>

/// The tests and testbanks that were used last. Each is one string preference, "<path=...><name=...><mode=...>".
namespace quillet {

/// Each list is named by its newest entry.
enum class RecentList : std::int32_t {
    Tests = static_cast<std::int32_t>(Pref::FirstRecentTest),
    Testbanks = static_cast<std::int32_t>(Pref::FirstRecentTestbank),
};

inline constexpr int kRecentFileCount = 5;

struct RecentFile {
    MString path;
    MString name; ///< What the user is shown.
    int mode = 0; ///< A test's `TestType`.
    Pref entry{}; ///< The preference that holds it, until the list changes.
};

/// Newest first, without the empty entries.
std::vector<RecentFile> getRecentFiles(RecentList list);

/// Puts the file at the top, moving it when the list has exactly that path, and first removes `replaced` when that is
/// an entry of the list. A file with a '>' in its path or name is left out.
void addRecentTest(const MString& path, const MString& name, int mode, Pref replaced = {});
void addRecentTestbank(const MString& path, const MString& name, Pref replaced = {});
/// The later entries move up.
void removeRecentTest(Pref entry);
void removeRecentTestbank(Pref entry);

/// Empty when the entry lacks it.
MString getTagAttribute(Pref entry, const MString& attribute);
/// False, and nothing changes, for a value with a '>'.
bool setTagAttribute(Pref entry, const MString& attribute, const MString& value);

} // namespace quillet
