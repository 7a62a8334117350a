/*
 * Works out which folders may hold the user's documents and sweeps each of them for half-written
 * replacements and abandoned working copies. Listed leftovers are removed before that, and
 * temporary folders after it.
 */
#include "commands/files/CrashLeftovers.h"

#include "model/documents/AbandonedCopies.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/RecentFiles.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <set>
#include <string>

namespace quillet {
namespace {

/// Where the program writes beside the user's files.
std::set<std::string> foldersOfDocuments() {
    std::set<std::string> folders;
    // Canonical paths let the set merge different spellings of one folder, so that it is swept
    // once. An empty path is dropped before it can be converted.
    const auto add = [&](const MString& folder) {
        if (!folder.isEmpty()) folders.insert(os::canonicalPath(toSystemPath(folder)));
    };
    for (const MString& folder : {getPrefsFolderPath(), getDocumentsFolderPath(), getTestbanksFolderPath(),
                                  getTestsFolderPath(), getAppFolderPath()})
        add(folder);
    for (const RecentList list : {RecentList::Tests, RecentList::Testbanks})
        for (const RecentFile& file : getRecentFiles(list)) add(getFolderPath(file.path));
    for (const auto& entry : libraryEntries()) add(getFolderPath(entry->getPath()));
    return folders;
}

} // namespace

void removeCrashLeftovers() {
    os::removeListedLeftovers(toSystemPath(getPrefsFolderPath()));
    // The folders are collected in full before the first is swept, so the removals do not affect
    // which ones are visited.
    for (const std::string& folder : foldersOfDocuments()) {
        os::removeEndedSuccessors(folder);
        removeAbandonedWorkingCopies(folder);
    }
    os::removeEndedTemporaryFolders();
}

} // namespace quillet
