/*
 * Keeps each recent list in five consecutive string preferences, so that an entry is addressed by
 * the list's first preference plus an index. Additions and removals both go through `changeList`,
 * which reads all five, lets a callback edit what is left, and writes back only the places that
 * differ. The tag functions at the end work on the text of a single entry and leave the order
 * alone.
 */
#include "model/prefs/RecentFiles.h"

#include "model/prefs/Preferences.h"

#include <algorithm>

namespace quillet {
namespace {

using Entries = std::vector<MString>;

Pref entryAt(RecentList list, int index) {
    return Pref{static_cast<std::int32_t>(list) + index};
}

MString attributeText(const MString& name, const MString& value) {
    return MString::concat("<", name, "=", value, ">");
}

/// Attribute by attribute, because a value may itself hold "<name=".
MString attributeOf(const MString& entry, const MString& name) {
    // With "<path=a<name=b><name=c>", the pieces are "<path=a<name=b" and "<name=c". Only the
    // second starts with "<name=", so the name is "c", where a plain search would have found "b".
    const MString key = "<" + name + "=";
    for (int start = 0, end; (end = entry.find(u'>', start)) >= 0; start = end + 1)
        if (const MString attribute = entry.substring(start, end - start); attribute.startsWith(key))
            return attribute.substring(key.length());
    return {};
}

/// Hands `change` the list without the entry `removed`, and stores the entries that differ afterwards.
template <class Change>
void changeList(RecentList list, Pref removed, Change change) {
    Entries before, after;
    for (int index = 0; index < kRecentFileCount; ++index) {
        before.push_back(getPreferenceString(entryAt(list, index)));
        if (entryAt(list, index) != removed) after.push_back(before.back());
    }
    change(after);
    // Pads the list after a removal and drops the oldest entry after an addition to a full one.
    // Removing B from A B C D E leaves A C D E and an empty text, so the last four places are
    // written and the first is not.
    after.resize(kRecentFileCount);
    for (int index = 0; index < kRecentFileCount; ++index)
        if (after[index] != before[index]) setPreferenceString(entryAt(list, index), after[index]);
}

void addRecent(RecentList list, const MString& path, const MString& name, const MString& more, Pref replaced) {
    changeList(list, replaced, [&](Entries& entries) {
        // A '>' would end the attribute early when it is read back. `replaced` has already been
        // taken out by now, and stays out even when the file is not added.
        if (path.containsChar(u'>') || name.containsChar(u'>')) return;
        std::erase_if(entries, [&](const MString& entry) { return attributeOf(entry, "path") == path; });
        entries.insert(entries.begin(), attributeText("path", path) + attributeText("name", name) + more);
    });
}

void removeRecent(RecentList list, Pref entry) {
    changeList(list, entry, [](Entries&) {});
}

} // namespace

std::vector<RecentFile> getRecentFiles(RecentList list) {
    std::vector<RecentFile> files;
    for (int index = 0; index < kRecentFileCount; ++index) {
        const MString entry = getPreferenceString(entryAt(list, index));
        // Places without a path are skipped, so a file's index in the result can differ from its
        // place in the list; hence each file carries its own `entry`.
        if (const MString path = attributeOf(entry, "path"); !path.isEmpty())
            files.push_back({path, attributeOf(entry, "name"), attributeOf(entry, "mode").toLong().value_or(0),
                             entryAt(list, index)});
    }
    return files;
}

void addRecentTest(const MString& path, const MString& name, int mode, Pref replaced) {
    addRecent(RecentList::Tests, path, name, attributeText("mode", MString{mode}), replaced);
}

void addRecentTestbank(const MString& path, const MString& name, Pref replaced) {
    addRecent(RecentList::Testbanks, path, name, {}, replaced);
}

void removeRecentTest(Pref entry) {
    removeRecent(RecentList::Tests, entry);
}

void removeRecentTestbank(Pref entry) {
    removeRecent(RecentList::Testbanks, entry);
}

MString getTagAttribute(Pref entry, const MString& attribute) {
    return attributeOf(getPreferenceString(entry), attribute);
}

bool setTagAttribute(Pref entry, const MString& attribute, const MString& value) {
    if (value.containsChar(u'>')) return false;
    MString text = getPreferenceString(entry);
    // Cuts out the attribute with its present value, and the new one goes to the end: setting
    // "mode" to 3 in "<mode=2><path=a>" gives "<path=a><mode=3>".
    text.replace(attributeText(attribute, attributeOf(text, attribute)), "");
    setPreferenceString(entry, text + attributeText(attribute, value));
    return true;
}

} // namespace quillet
