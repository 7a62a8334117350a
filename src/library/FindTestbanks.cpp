/*
 * Adds testbanks to the library, either from a list file in the preferences folder or by searching
 * the home folder and the local volumes. In both commands prepare settles whether to go on and
 * doIt does the work. findTestbanksOnVolumes only collects paths, so the library is not touched
 * until the search has come to its end.
 */
#include "library/FindTestbanks.h"

#include "model/library/Library.h"
#include "model/prefs/Product.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "shell/VBusyWin.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace quillet {
namespace {

std::string installationListPath() {
    return toSystemPath(getPrefsFolderPath(kInstallationList));
}

std::vector<std::string> searchRoots() {
    std::vector<std::string> roots = os::localVolumes();
    roots.insert(roots.begin(), os::homeFolder());
    return roots;
}

} // namespace

bool CAddInstalledTestbanks::prepare() {
    return os::isFile(installationListPath());
}

bool CAddInstalledTestbanks::doIt() {
    const Bytes bytes = os::readFile(installationListPath());
    std::string text{bytes.begin(), bytes.end()};
    // Lets getline split lists with any kind of line ending. "a\r\nb" turns into three lines, the
    // middle one empty, and the test for a file passes over that one.
    std::ranges::replace(text, '\r', '\n');
    std::istringstream lines{text};
    for (std::string path; std::getline(lines, path);)
        if (os::isFile(path)) addTestbankToLibrary(MString::fromUtf8(path));
    // Comes after the loop, and from then on prepare finds no list and answers false.
    os::removeFile(installationListPath());
    return true;
}

bool CFindTestbanks::prepare() {
    if (ask_ == Ask::No) return true;
    DModalDialog dialog{"DFindTestbanks"};
    MString explanation = dialog.label("CTAreaInfo").text();
    explanation.replace("~%app_title", getProductTitle());
    dialog.label("CTAreaInfo").setText(explanation);
    return dialog.run();
}

bool CFindTestbanks::doIt() {
    VBusyWin busy{"Searching for testbank files.\nThis may take a moment.", *this};
    const auto found = findTestbanksOnVolumes(searchRoots(), busy);
    // A cancelled search gives nothing at all, which is different from an empty list: that one
    // goes on and adds no testbank.
    if (!found) return false;

    busy.setText("Adding testbanks to library.");
    busy.setStepCount(static_cast<int>(found->size()));
    for (const std::string& path : *found) {
        addTestbankToLibrary(MString::fromUtf8(path));
        busy.step();
    }
    return true;
}

std::optional<std::vector<std::string>> findTestbanksOnVolumes(const std::vector<std::string>& roots,
                                                               Progress& progress) {
    // One root may lie inside another, so a folder is searched only when it is first met.
    std::set<std::string> passed{os::canonicalPath(os::trashFolder()), os::canonicalPath(os::programFolder())};
    std::vector<std::string> waiting, found;
    // The insertion succeeds only the first time, so a folder is queued once at most. The trash
    // and the program's folder are in the set from the start and are therefore never queued.
    const auto meet = [&](const std::string& folder) {
        if (passed.insert(folder).second) waiting.push_back(folder);
    };
    // The set compares spellings, so roots are made canonical first. The paths below them are
    // joined onto these and links are skipped, which keeps one spelling for each folder.
    for (const std::string& root : roots) meet(os::canonicalPath(root));

    while (!waiting.empty()) {
        // Asked once for each folder; what was found so far is dropped.
        if (progress.isCancelled()) return std::nullopt;
        const std::string folder = std::move(waiting.back());
        waiting.pop_back();
        std::vector<os::FolderEntry> entries;
        if (!succeeds([&] { entries = os::listFolder(folder); })) continue;

        for (const os::FolderEntry& entry : entries) {
            if (entry.isLink || entry.name.starts_with(".Trash")) continue;
            const std::string path = os::joinPath(folder, entry.name);
            if (entry.isFolder)
                meet(path);
            else if (getExtension(MString::fromUtf8(entry.name)).equals("bok", Case::Ignore) && os::isFile(path))
                found.push_back(path);
        }
    }
    // Folders are taken from the end of the waiting list, so the paths come in no useful order
    // until here.
    std::ranges::sort(found);
    return found;
}

} // namespace quillet
