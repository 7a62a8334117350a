/*
 * Sweeps one folder for leftover working copies and deletes them. The folder is listed once, and
 * each entry is judged against that list, first by its name and then by its content and by who may
 * be using it. An entry that fails one test stays.
 */
#include "model/documents/AbandonedCopies.h"

#include "objectstore/DbTypes.h"
#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillet {
namespace {

constexpr std::string_view kWorkingCopyExtension = ".TMP";
constexpr std::array<std::uint8_t, 2> kDatabaseStart{'Q', 'L'};

/// Extensions ignore case.
bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    // Only A to Z are folded; all other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return text.size() >= end.size() &&
           std::ranges::equal(text.substr(text.size() - end.size()), end, {}, lower, lower);
}

/// Whether a file that is no working copy has the stem, or the stem without some of the letters that tell working
/// copies of one name apart.
bool hasOriginal(const std::vector<os::FolderEntry>& entries, std::string_view stem) {
    // For "Test2b.TMP" the stems tried are "Test2b" and "Test2", since stripping stops at the
    // first character that is no small letter. The dot in the search keeps "Test2" from matching
    // "Test25.xyz".
    for (;;) {
        const std::string start = std::string{stem} + ".";
        const bool found = std::ranges::any_of(entries, [&](const os::FolderEntry& entry) {
            return !entry.isFolder && entry.name.starts_with(start) &&
                   !endsWithIgnoringCase(entry.name, kWorkingCopyExtension);
        });
        if (found) return true;
        if (stem.empty() || stem.back() < 'a' || stem.back() > 'z') return false;
        stem.remove_suffix(1);
    }
}

bool isDatabase(const std::string& path) {
    try {
        const auto file = os::fileSystem().open(path, os::OpenMode::Read);
        std::array<std::uint8_t, kDatabaseStart.size()> start{};
        return file->length() > kDbHeaderLength && file->read(0, start) == start.size() && start == kDatabaseStart;
    } catch (const Failure&) {
        // Caught here, so that one unreadable file is kept and the sweep goes on to the next.
        return false;
    }
}

bool isAbandonedCopy(const std::string& folder, const std::vector<os::FolderEntry>& entries,
                     const os::FolderEntry& entry) {
    if (entry.isFolder || entry.isLink || !endsWithIgnoringCase(entry.name, kWorkingCopyExtension)) return false;
    const std::string path = os::joinPath(folder, entry.name);
    const std::string_view stem =
        std::string_view{entry.name}.substr(0, entry.name.size() - kWorkingCopyExtension.size());
    // The name is settled first, so that files with no original beside them are never opened.
    return hasOriginal(entries, stem) && isDatabase(path) && !os::isLocked(path) && !os::isBeingMade(path);
}

} // namespace

int removeAbandonedWorkingCopies(const std::string& folder) noexcept {
    int removed = 0;
    try {
        const std::vector<os::FolderEntry> entries = os::listFolder(folder);
        // The list is not renewed after a removal. That misleads no later test, because what goes
        // here ends in ".TMP" and so never counts as an original.
        for (const os::FolderEntry& entry : entries)
            if (isAbandonedCopy(folder, entries, entry)) removed += os::removeFile(os::joinPath(folder, entry.name));
    } catch (const Failure&) {
        // A folder that cannot be read has nothing that we could remove.
    }
    return removed;
}

} // namespace quillet
