/*
 * Finds a file below a folder when the letter case of its name may be wrong. The relative name is
 * split into components, and the walk lists one folder per component, going on from the entry it
 * matched.
 */
#include "util/files/FileLookup.h"

#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

std::optional<std::vector<MString>> componentsOf(const MString& relative) {
    const MString path = normalizePathSeparators(relative);
    if (path.isEmpty() || path.startsWith("/")) return std::nullopt;
    // Starts with one empty component so that back() is valid for the first character.
    std::vector<MString> components{MString{}};
    for (const char16_t unit : path) {
        if (unit == u'/' || unit == u':')
            components.emplace_back();
        else
            components.back() += unit;
    }
    // Doubled, leading and trailing separators leave empty components: ":Images:a.png" becomes
    // "Images" and "a.png". A name of colons alone ends up with none and is refused below.
    std::erase_if(components, [](const MString& component) { return component.isEmpty(); });
    const bool leavesFolder = std::ranges::any_of(
        components, [](const MString& component) { return component == u"." || component == u".."; });
    if (components.empty() || leavesFolder) return std::nullopt;
    return components;
}

/// The entry of `folder` that is `name`, or else differs from it only in case. A link could lead out of the folder,
/// so none is followed.
std::optional<MString> entryNamed(const MString& folder, const MString& name) {
    std::vector<os::FolderEntry> entries;
    if (!succeeds([&] { entries = os::listFolder(toSystemPath(folder)); })) return std::nullopt;
    // Remembers the first match that differs in case while the search goes on for an exact one:
    // for "Logo.png", an earlier "LOGO.png" yields to a later "Logo.png".
    const os::FolderEntry* found = nullptr;
    for (const auto& entry : entries) {
        const MString candidate = MString::fromUtf8(entry.name);
        if (entry.isLink || !candidate.equals(name, Case::Ignore)) continue;
        if (candidate == name) return makeFilePath(folder, candidate);
        if (!found) found = &entry;
    }
    if (!found) return std::nullopt;
    return makeFilePath(folder, MString::fromUtf8(found->name));
}

} // namespace

std::optional<MString> findFileInFolder(const MString& folder, const MString& relative) {
    const auto components = componentsOf(relative);
    if (!components) return std::nullopt;
    MString path = folder;
    // There is no going back: if "IMAGES" matched "Images", a file that is only in a sibling
    // "images" is not found.
    for (const MString& component : *components) {
        const auto next = entryNamed(path, component);
        if (!next) return std::nullopt;
        path = *next;
    }
    return path;
}

} // namespace quillet
