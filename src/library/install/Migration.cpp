/*
 * Moves settings and documents out of the program's folder in two stages: each file is copied into
 * a backup folder and deleted at its old place, then the backups are copied on to the preferences
 * and documents folders. The command object forwards to Migration, whose prepare() looks at the
 * disk and keeps its plan in members that run() then carries out, so prepare() must come first.
 * Whether "migration.log" has lines decides between a full sweep of the program's folder and a
 * look at newly installed testbanks only. copyBack() collects the moved documents, repairPaths()
 * redirects references to them, and the log is written last.
 */
#include "library/install/Migration.h"

#include "library/VLibraryWindow.h"
#include "model/library/Library.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/RecentFiles.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "shell/VBusyWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string_view>

namespace quillet {
namespace {

constexpr std::string_view kBackupFolder = "zqlbackup";
// Both the whole name of the first backup and the start by which pendingBackups() finds backups,
// so with another value here the backups already on disk would no longer be found.
constexpr std::string_view kMigrationPrefix = "migrate";
constexpr std::string_view kMovedPrefs = "movedprefs";
constexpr std::string_view kMovedDocs = "movedDocs";
constexpr std::string_view kMigrationLog = "migration.log";
constexpr std::string_view kInstallList = "tbinstall.cfg";
constexpr std::string_view kInstallLog = "tbinstall.log";
constexpr std::string_view kTestbanksFolder = "Testbanks";

constexpr std::array<std::string_view, 10> kPreferenceFiles = {
    "userpref.tpr",  "exam.tpr",     "qlmacros.mcr", "userdict", "library.qll",
    "tbinstall.cfg", "oldqlver.cfg", "kveq.cfg",     "str.cfg",  "lp.cfg"};
constexpr std::array<std::string_view, 4> kDocumentExtensions = {"bok", "tst", "bos", "wtk"};

namespace fs = std::filesystem;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return MString::fromUtf8(a).equals(MString::fromUtf8(b), Case::Ignore);
}

// Compares the bare name, so a settings file counts at any depth of the walk and in any case:
// "UserDict" in a subfolder is taken as "userdict".
bool isPreferenceFile(const std::string& name) {
    return std::ranges::any_of(kPreferenceFiles, [&](std::string_view known) { return sameIgnoringCase(name, known); });
}

bool hasExtension(const std::string& name, std::string_view extension) {
    return getExtension(MString::fromUtf8(name)).equals(MString::fromUtf8(extension), Case::Ignore);
}

bool isDocument(const std::string& name) {
    return std::ranges::any_of(kDocumentExtensions, [&](std::string_view known) { return hasExtension(name, known); });
}

/// Paths below `root` relative to it, of files that `wanted` takes and of empty folders; links and the `avoided`
/// folders are not entered.
class FolderWalk {
public:
    FolderWalk(std::string root, std::vector<std::string> avoided) : root_(std::move(root)) {
        for (const std::string& folder : avoided) avoided_.push_back(os::canonicalPath(folder));
    }

    template <class Wanted>
    std::vector<std::string> collect(Wanted wanted, bool emptyFolders) const {
        std::vector<std::string> found;
        walk(root_, wanted, emptyFolders, found);
        return found;
    }

private:
    template <class Wanted>
    void walk(const std::string& folder, Wanted& wanted, bool emptyFolders, std::vector<std::string>& found) const {
        // Canonical paths are compared so that another spelling of an avoided folder is still
        // recognised. The root is tested too: if the documents folder is the program's folder
        // itself, the walk finds nothing.
        if (std::ranges::find(avoided_, os::canonicalPath(folder)) != avoided_.end()) return;
        std::vector<os::FolderEntry> entries;
        // A folder that cannot be listed is passed over without being reported as empty.
        if (!succeeds([&] { entries = os::listFolder(folder); })) return;
        // Emptiness is judged before links and leftovers are filtered out, so a folder holding
        // just a link is not reported. The root is excepted because relative() would cut beyond
        // the end of its path and throw.
        if (entries.empty() && emptyFolders && folder != root_) found.push_back(relative(folder));
        std::ranges::sort(entries, {}, &os::FolderEntry::name);
        for (const os::FolderEntry& entry : entries) {
            const std::string path = os::joinPath(folder, entry.name);
            // Nor the unfinished copy that a stopped run may have left.
            if (entry.isLink || os::leftoverOwner(entry.name)) continue;
            if (entry.isFolder)
                walk(path, wanted, emptyFolders, found);
            else if (wanted(entry.name))
                found.push_back(relative(path));
        }
    }

    // Cuts the root and one separator: with root "/app", "/app/Tests/a.tst" becomes "Tests/a.tst".
    // The path must therefore lie below root_, with exactly one separator after it.
    std::string relative(const std::string& path) const { return path.substr(root_.size() + 1); }

    std::string root_;
    std::vector<std::string> avoided_;
};

/// Copies a file or an empty folder to the same relative place; an existing target is kept unless `overwrite`.
/// True when the target is there afterwards.
bool copyRelative(const std::string& from, const std::string& to, const std::string& relative, bool overwrite) {
    const std::string source = os::joinPath(from, relative);
    const std::string target = os::joinPath(to, relative);
    std::error_code error;
    // create_directories returns false for a folder that already exists, so its result is dropped
    // and the answer comes from looking at the target afterwards.
    if (os::isFolder(source)) return fs::create_directories(target, error), os::isFolder(target);
    // A target that is kept counts as success, which lets a backup be copied back a second time
    // after a stopped run.
    if (os::exists(target) && !overwrite) return true;
    return succeeds([&] {
        os::createFolders(os::parentFolder(target));
        os::copyFile(source, target);
    });
}

/// Deletes the file and then each folder above it that is left empty, up to `root`.
void deleteAndPrune(const std::string& root, const std::string& relative) {
    std::error_code error;
    fs::path path = fs::path{root} / relative;
    fs::remove(path, error);
    // For "a/b/x.tst" this tries b, then a, and stops at the first folder that still holds
    // something. An error makes is_empty return false, which ends the loop as well. The comparison
    // with root is by spelling, so root must be written without a trailing slash.
    for (path = path.parent_path(); path != fs::path{root} && fs::is_empty(path, error); path = path.parent_path())
        fs::remove(path, error);
}

/// Either line end; blank lines are passed over.
std::vector<std::string> readLines(const std::string& path) {
    // Binary mode leaves both line-end characters to the loop below; of a "\r\n" pair the second
    // finds an empty line and adds nothing. A file that cannot be opened gives no lines, the same
    // as an empty one.
    std::ifstream file{path, std::ios::binary};
    std::vector<std::string> lines;
    std::string line;
    for (char c; file.get(c);) {
        if (c != '\r' && c != '\n') {
            line += c;
        } else if (!line.empty()) {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            line.clear();
        }
    }
    // The last line counts even without a line end.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// With std::ios::app the lines follow what the file holds, with std::ios::trunc they replace it.
// Either mode creates a missing file, but not a missing folder.
void writeLines(const std::string& path, const std::vector<std::string>& lines, std::ios::openmode mode) {
    std::ofstream file{path, mode};
    for (const std::string& line : lines) file << line << '\n';
}

/// The installer writes colon-separated or POSIX paths.
std::string fileNameOfLine(std::string line) {
    // Colons are separators only when the line has no slash: "Disk:Testbanks:Bio.bok" gives
    // "Bio.bok", while "/a/b:c.bok" keeps its colon and gives "b:c.bok".
    if (line.find('/') == std::string::npos) std::ranges::replace(line, ':', '/');
    return fs::path{line}.filename().string();
}

constexpr std::string_view kRecommendation =
    "We no longer recommend storing Quillet documents in the Quillet application directory. We will backup these "
    "files in the Quillet application directory and copy them to your personal documents directory. Quillet will look "
    "for those files there.";

// The whole relative path is compared, so "Tests" matches only directly below the root and
// "Old/Tests" does not.
bool isNamed(const std::string& relative, std::string_view name) {
    return sameIgnoringCase(relative, name);
}

} // namespace

/// What the prepare step finds out, for the do step.
class Migration {
public:
    explicit Migration(const MigrationPlaces& places)
        : program_(toSystemPath(places.program)), prefs_(toSystemPath(places.prefs)),
          documents_(toSystemPath(places.documents)), backup_(os::joinPath(program_, kBackupFolder)),
          log_(os::joinPath(prefs_, kMigrationLog)) {}

    bool prepare() {
        // The order matters: the test for the product's folder comes first, so that no backup
        // folder or log is created for a place that is not an installation.
        if (!isProductFolder() || !succeeds([&] { os::createFolders(backup_); }) || !makeLogs()) return false;
        const std::vector<std::string> copiedBack = readLines(log_);
        // It stays the first time until a backup has been logged as copied back. A run stopped
        // before that sweeps the whole program folder again at the next start, and its backup is
        // pending as well.
        first_ = copiedBack.empty();
        pending_ = pendingBackups(copiedBack);
        if (first_) {
            preferences_ = programWalk().collect(isPreferenceFile, false);
            // The installer's list in the program's folder is never deleted by the backup, and an
            // empty one would otherwise be enough to set backUp_.
            std::erase_if(preferences_, [&](const std::string& file) { // an installer's list without a line is none
                return sameIgnoringCase(fs::path{file}.filename().string(), kInstallList) &&
                       readLines(os::joinPath(program_, file)).empty();
            });
            // Empty folders are left out here, so they alone do not cause a backup;
            // backUpProgramFolder() takes them along once there is one.
            backUp_ = !preferences_.empty() || !programWalk().collect(isDocument, false).empty();
            (void)succeeds([&] {
                // Made the first time even when there is nothing to move; a failure here does not
                // stop the migration.
                os::createFolders(os::joinPath(documents_, "Tests"));
                os::createFolders(os::joinPath(documents_, kTestbanksFolder));
            });
        } else {
            // Must be filled before newlyInstalledTestbanks(), which compares this member with the
            // log of handled lines.
            installerList_ = installerList();
            moving_ = newlyInstalledTestbanks();
            backUp_ = !moving_.empty();
        }
        if (!backUp_ && pending_.empty()) return false;
        if (first_ && holdsOwnDocuments()) report_error_alert(MString::fromUtf8(kRecommendation));
        return true;
    }

    void run() {
        closePreferences(); // the settings files may be among those moved and copied back
        VBusyWin busy{{}};
        if (backUp_) {
            // Without a new backup folder nothing is taken from the program's folder, but the
            // backups already pending are still copied back.
            if (const std::string migration = newMigrationFolder(); !migration.empty()) {
                busy.setText("Backing up files...");
                if (first_)
                    backUpProgramFolder(migration, busy);
                else
                    moveNewlyInstalledTestbanks(migration);
                // The new backup joins the waiting ones and goes through the same copying. It
                // comes last, and as copyBack() keeps existing targets, a file from an earlier
                // backup wins over one of the same path in this one.
                pending_.push_back(fs::path{migration}.filename().string());
                busy.hide();
            }
        }
        busy.setText("Copying files to your directories...");
        std::vector<std::string> copiedBack;
        for (const std::string& name : pending_)
            if (copyBack(name, busy)) copiedBack.push_back(name);
        busy.hide();
        // The library is opened before repairPaths(), which changes its entries and may save it.
        runCommand<COpenLibrary>();
        repairPaths();
        // Only now is a backup done with: a run stopped before its library and settings name the documents' new
        // places copies it back again, and so repairs them.
        logCopiedBack(copiedBack);
    }

private:
    bool isProductFolder() const {
        const std::string resources = os::joinPath(program_, "resources");
        return os::isFile(os::joinPath(program_, "title1.cfg")) ||
               (!fs::is_symlink(resources) && os::isFile(os::joinPath(resources, "title1.cfg")));
    }

    // Creates only the logs that are missing; emptying an existing one would lose the lines that
    // first_, pendingBackups() and newInstallerLines() rely on.
    bool makeLogs() const {
        return succeeds([&] {
            os::createFolders(prefs_);
            for (const std::string_view name : {kInstallLog, kMigrationLog})
                if (const std::string path = os::joinPath(prefs_, name); !os::exists(path)) os::writeFile(path, {});
        });
    }

    // The backup, preferences and documents folders may lie inside the program's folder. They are
    // avoided so that files already moved are not collected again.
    FolderWalk programWalk() const {
        return FolderWalk{program_, {backup_, prefs_, documents_, os::joinPath(program_, "resources")}};
    }

    /// Documents of the user's own, not only the installed testbanks and the folders that hold them.
    bool holdsOwnDocuments() const {
        // The walk below also returns empty folders, which is why "Tests" and "Testbanks" have to
        // be ruled out by name besides the installed testbanks.
        const std::vector<std::string> installed = installerList();
        const auto ours = [&](const std::string& relative) {
            return isNamed(relative, "Tests") || isNamed(relative, kTestbanksFolder) ||
                   std::ranges::any_of(installed, [&](const std::string& path) {
                       return sameIgnoringCase(path, os::joinPath(program_, relative));
                   });
        };
        return std::ranges::any_of(programWalk().collect(isDocument, true), std::not_fn(ours));
    }

    /// The documents and settings of the program's folder go into the backup, each deleted once its copy is whole.
    void backUpProgramFolder(const std::string& migration, Progress& progress) const {
        for (const std::string& file : preferences_) {
            progress.tick();
            if (!copyRelative(program_, os::joinPath(migration, kMovedPrefs), file, true)) continue;
            // The list directly in the program's folder stays, because installerList() reads it
            // again at later starts. Its lines are added to the log in the preferences folder,
            // where newInstallerLines() takes them as handled. A list in a subfolder is deleted
            // like any other settings file.
            if (sameIgnoringCase(file, kInstallList))
                writeLines(os::joinPath(prefs_, kInstallLog), installerList(), std::ios::app); // the installer's
            else
                deleteAndPrune(program_, file);
        }
        // Walked only now, so folders that held nothing but settings are already pruned. The paths
        // are all collected before the first deletion, which therefore cannot disturb the walk.
        for (const std::string& document : programWalk().collect(isDocument, true)) {
            progress.tick();
            if (copyRelative(program_, os::joinPath(migration, kMovedDocs), document, true))
                deleteAndPrune(program_, document);
        }
    }

    /// The installer's list, each line as the path of its testbank in the program's "Testbanks" folder.
    std::vector<std::string> installerList() const {
        // Only the file name of a line is used: with the program in "/app", "Disk:Old:Bio.bok"
        // becomes "/app/Testbanks/Bio.bok". The log holds lines in this same form, so the two can
        // be compared one by one.
        std::vector<std::string> lines;
        for (const std::string& line : readLines(os::joinPath(program_, kInstallList)))
            lines.push_back(os::joinPath(os::joinPath(program_, kTestbanksFolder), fileNameOfLine(line)));
        return lines;
    }

    /// The lines that the installer has added since the last start; all of them when its list was replaced.
    std::vector<std::string> newInstallerLines() const {
        const std::vector<std::string> handled = readLines(os::joinPath(prefs_, kInstallLog));
        // More handled lines than listed ones means that the list is another one. The test also
        // keeps the index below within installerList_.
        if (handled.size() > installerList_.size()) return installerList_;
        // Counts the equal lines at the start: with A, B handled and A, B, C listed it reaches 2,
        // and only C is returned. From the first difference on, every listed line counts as new.
        std::size_t common = 0;
        while (common < handled.size() && sameIgnoringCase(handled[common], installerList_[common])) ++common;
        return {installerList_.begin() + static_cast<std::ptrdiff_t>(common), installerList_.end()};
    }

    /// The testbanks that the installer has put into the program's folder since the last start, relative to it.
    std::vector<std::string> newlyInstalledTestbanks() const {
        std::vector<std::string> moving;
        for (const std::string& path : newInstallerLines()) {
            const std::string relative = path.substr(program_.size() + 1);
            // A testbank whose place in the documents folder is taken stays where it is, since
            // copying back would not replace the existing file.
            if (os::isFile(path) && !os::exists(os::joinPath(documents_, relative))) moving.push_back(relative);
        }
        return moving;
    }

    void moveNewlyInstalledTestbanks(const std::string& migration) const {
        std::vector<std::string> moved;
        for (const std::string& relative : moving_) {
            if (!copyRelative(program_, os::joinPath(migration, kMovedDocs), relative, true)) continue;
            deleteAndPrune(program_, relative);
            moved.push_back(os::joinPath(program_, relative));
        }
        // Lists only the testbanks that were really moved, under their old paths; copyBack() finds
        // this list in the backup and has mergeInstallList() turn them into paths in the documents
        // folder.
        writeLines(os::joinPath(os::joinPath(migration, kMovedPrefs), kInstallList), moved, std::ios::trunc);
        // Replaces the log with the whole present list, so that the next start sees only lines
        // added after it.
        writeLines(os::joinPath(prefs_, kInstallLog), installerList_, std::ios::trunc);
    }

    /// A testbank that the installer listed in the program's folder, in either form, is now in the documents folder.
    void mergeInstallList(const std::string& list) const {
        std::vector<std::string> lines;
        for (std::string line : readLines(list)) {
            // With the program in "/app" and documents in "/docs", both "/app/Testbanks/Bio.bok"
            // and "Disk:Testbanks:Bio.bok" become "/docs/Testbanks/Bio.bok", while
            // "/other/Bio.bok" is kept. The added slash stops "/apple/Bio.bok" from passing as a
            // path in "/app".
            if (line.starts_with(program_ + "/") || line.find('/') == std::string::npos)
                line = os::joinPath(os::joinPath(documents_, kTestbanksFolder), fileNameOfLine(line));
            lines.push_back(line);
        }
        writeLines(os::joinPath(prefs_, kInstallList), lines, std::ios::app);
    }

    /// A name that neither a backup nor the log has used; empty when the folder cannot be made.
    std::string newMigrationFolder() const {
        // Logged names are barred even if their folders are gone, because pendingBackups() would
        // take a new backup of that name as already copied back.
        const std::vector<std::string> used = readLines(log_);
        std::mt19937 random{std::random_device{}()};
        std::string name{kMigrationPrefix};
        // The bare prefix is tried first; after that a number from 0 to 999999 is added, so a draw
        // of 4000123 gives "migrate123".
        while (os::exists(os::joinPath(backup_, name)) ||
               std::ranges::any_of(used, [&](const std::string& line) { return sameIgnoringCase(line, name); }))
            name = std::string{kMigrationPrefix} + std::to_string(random() % 1000000);
        const std::string folder = os::joinPath(backup_, name);
        // Both subfolders are made even if one stays empty, as copyBack() refuses a backup that
        // lacks either.
        const bool made = succeeds([&] {
            os::createFolders(os::joinPath(folder, kMovedPrefs));
            os::createFolders(os::joinPath(folder, kMovedDocs));
        });
        return made ? folder : std::string{};
    }

    std::vector<std::string> pendingBackups(const std::vector<std::string>& copiedBack) const {
        std::vector<std::string> pending;
        std::vector<os::FolderEntry> entries;
        if (!succeeds([&] { entries = os::listFolder(backup_); })) return pending;
        std::ranges::sort(entries, {}, &os::FolderEntry::name);
        for (const os::FolderEntry& entry : entries)
            if (entry.isFolder && !entry.isLink && entry.name.starts_with(kMigrationPrefix) &&
                std::ranges::none_of(copiedBack,
                                     [&](const std::string& line) { return sameIgnoringCase(line, entry.name); }))
                pending.push_back(entry.name);
        return pending;
    }

    /// True when every file is in place.
    bool copyBack(const std::string& name, Progress& progress) {
        const std::string migration = os::joinPath(backup_, name);
        const std::string prefs = os::joinPath(migration, kMovedPrefs);
        const std::string docs = os::joinPath(migration, kMovedDocs);
        if (!os::isFolder(prefs) || !os::isFolder(docs)) return false;

        // One failure makes the result false for good but does not end the copying. In the loop
        // below copyRelative() stands left of the &&, so it is still called after an earlier
        // failure.
        bool whole = true;
        const auto any = [](const std::string&) { return true; };
        for (const std::string& file : FolderWalk{prefs, {}}.collect(any, false)) {
            if (sameIgnoringCase(fs::path{file}.filename().string(), kInstallList))
                mergeInstallList(os::joinPath(prefs, file));
            else
                whole = copyRelative(prefs, prefs_, file, false) && whole;
        }
        for (const std::string& document : FolderWalk{docs, {}}.collect(any, true)) {
            progress.tick();
            if (!copyRelative(docs, documents_, document, false)) {
                whole = false;
                continue;
            }
            // Also reached when the target already existed, so that copying a backup back again
            // still has its paths repaired.
            if (hasExtension(document, "bok")) movedTestbanks_.push_back(document);
            if (hasExtension(document, "tst")) movedTests_.push_back(document);
        }
        return whole;
    }

    void logCopiedBack(const std::vector<std::string>& names) const { writeLines(log_, names, std::ios::app); }

    void repairPaths() const {
        const auto oldPath = [&](const std::string& relative) {
            return MString::fromUtf8(os::joinPath(program_, relative));
        };
        const auto newPath = [&](const std::string& relative) {
            return MString::fromUtf8(os::joinPath(documents_, relative));
        };
        // A folder setting is changed only while it names the old place in the program's folder;
        // one that points elsewhere is kept.
        for (const auto& [preference, folder] :
             {std::pair{Pref::TestsFolder, "Tests"}, {Pref::TestbanksFolder, "Testbanks"}})
            if (getPreferenceString(preference).equals(oldPath(folder), Case::Ignore))
                setPreferenceString(preference, newPath(folder));

        bool moved = false;
        // The call stands left of the ||, so every testbank's entry is tried and not just those up
        // to the first change.
        for (const std::string& testbank : movedTestbanks_)
            moved = setLibraryEntryPath(oldPath(testbank), newPath(testbank)) || moved;
        if (moved) saveLibraryDocument();

        for (const auto& [list, relatives] :
             {std::pair{RecentList::Tests, &movedTests_}, {RecentList::Testbanks, &movedTestbanks_}})
            for (const RecentFile& recent : getRecentFiles(list))
                for (const std::string& relative : *relatives)
                    if (recent.path.equals(oldPath(relative), Case::Ignore))
                        (void)setTagAttribute(recent.entry, "path", newPath(relative));
    }

    // The declaration order matters: the constructor builds backup_ from program_ and log_ from
    // prefs_, and members are initialised in the order in which they are declared.
    std::string program_, prefs_, documents_, backup_, log_;
    bool first_ = true, backUp_ = false;
    std::vector<std::string> preferences_, installerList_, moving_, pending_;
    // Relative paths gathered by copyBack() over all pending backups and read by repairPaths();
    // the same relative path gives both the old and the new place.
    std::vector<std::string> movedTestbanks_, movedTests_;
};

CMigratePreferences::CMigratePreferences(const MigrationPlaces& places)
    : CCommand("Migrate Preferences"), migration_(std::make_unique<Migration>(places)) {}

// Defined here, where Migration is a complete type, as the unique_ptr needs that to delete it.
CMigratePreferences::~CMigratePreferences() = default;

bool CMigratePreferences::prepare() {
    return migration_->prepare();
}

// Reports success even if some files could not be copied: their backup is left out of the log and
// is tried again at the next start.
bool CMigratePreferences::doIt() {
    migration_->run();
    return true;
}

} // namespace quillet
