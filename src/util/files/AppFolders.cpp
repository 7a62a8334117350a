/*
 * Keeps one table of the folders the program works in and joins file names to them.
 * createAppFolders fills the table, and folders() has it filled on first use, so a getter or
 * setter may run before start-up gets there. The records, export, testbank and test folders begin
 * empty and are set while the program runs; the last two fall back on a preference and then on the
 * documents folder. Resource, font and Trash paths bypass the table and ask the system on each
 * call.
 */
#include "util/files/AppFolders.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

#include <optional>

namespace quillet {
namespace {

constexpr std::string_view kProductFolder = "Quillet";
// Octal: the owner may read, write and enter, while group and others get nothing.
constexpr std::uint32_t kSettingsFolderPermissions = 0700;

struct FolderTable {
    // Stands in for a folder that fails its checks, so it has to be filled before those are looked
    // for.
    MString working;
    MString application;
    MString preferences;
    MString temporary;
    MString documents;
    // This and the two after it stay empty until their setters run, and another createAppFolders
    // empties them again.
    MString records;
    MString exports;
    MString exportImages;
    MString testbanks;
    MString tests;
};

std::optional<FolderTable> table;
// Held outside the table, so an installed reader survives another createAppFolders.
std::function<MString(FolderPreference)> readPreference;

FolderTable& folders() {
    if (!table) createAppFolders();
    return *table;
}

/// Tells the user when `path` is no folder.
bool checkFolder(const char* what, const std::string& path) {
    if (!os::exists(path))
        report_error_alert("The %s %s\ndoes not exist.", what, path);
    else if (!os::isFolder(path))
        report_error_alert("The %s %s\nis not a directory.", what, path);
    return os::isFolder(path);
}

// Reads the table directly, so the table must already exist. A missing folder returns early and is
// not reported a second time as unwritable.
MString usableFolder(const char* what, const std::string& path) {
    if (!checkFolder(what, path)) return table->working;
    if (os::isWritable(path)) return MString::fromUtf8(path);
    report_error_alert("The %s %s\ndoes not have write access.", what, path);
    return table->working;
}

// Whether the creation worked is not looked at here, because usableFolder then reports a folder
// that is missing or not writable.
MString productFolder(const char* what, const std::string& parent) {
    const std::string path = os::joinPath(parent, kProductFolder);
    createDirectoryPath(MString::fromUtf8(path));
    return usableFolder(what, path);
}

MString temporaryFolder() {
    try {
        return usableFolder("temporary directory", os::temporaryFolder());
    } catch (const Failure&) {
        // The result is dropped: even when the shared folder passes its checks, the working folder
        // is the one used.
        usableFolder("temporary directory", os::sharedTemporaryFolder()); // Says why.
        return table->working;
    }
}

/// A new user's preferences begin with the installation's list of the testbanks that it brings, so that the first
/// start adds them to the library as it adds any listed testbank.
void seedPreferences(const MString& preferences) {
    const std::string installed = os::joinPath(os::resourceFolder(), kInstallationList);
    try {
        if (os::isFile(installed)) os::copyFile(installed, os::joinPath(toSystemPath(preferences), kInstallationList));
    } catch (const Failure&) {
        // The user can still add them by hand.
    }
}

MString inSystemFolder(const std::string& folder, const MString& name) {
    return makeFilePath(MString::fromUtf8(folder), name);
}

// `folder` is the table's own entry, so what is found here is kept. The preference is read just
// while the entry is empty, and a default once taken stays until a setter or createAppFolders
// replaces it.
MString inRememberedFolder(MString& folder, FolderPreference preference, const MString& usual, const MString& name) {
    if (folder.isEmpty() && readPreference) folder = readPreference(preference);
    if (folder.isEmpty()) folder = getDocumentsFolderPath(usual);
    return makeFilePath(folder, name);
}

} // namespace

void createAppFolders() {
    // Has to come first, because usableFolder falls back on this entry during the steps below.
    table = FolderTable{.working = MString::fromUtf8(os::workingFolder())};
    table->application = productFolder("application directory", os::dataFolder());
    // Asked before productFolder creates the folder; afterwards it would exist on a first start
    // too.
    const bool firstStart = !os::exists(os::joinPath(os::configFolder(), kProductFolder));
    table->preferences = productFolder("preferences directory", os::configFolder());
    // The settings hold the scrambled password: only the user may look into their folder.
    if (table->preferences != table->working)
        os::setPermissions(toSystemPath(table->preferences), kSettingsFolderPermissions);
    if (firstStart && table->preferences != table->working) seedPreferences(table->preferences);
    table->temporary = temporaryFolder();
    table->documents = productFolder("documents directory", os::documentsFolder());
}

MString getWorkingFolderPath(const MString& name) {
    return makeFilePath(folders().working, name);
}

MString getAppFolderPath(const MString& name) {
    return makeFilePath(folders().application, name);
}

MString getPrefsFolderPath(const MString& name) {
    return makeFilePath(folders().preferences, name);
}

MString getTempFolderPath(const MString& name) {
    return makeFilePath(folders().temporary, name);
}

MString getDocumentsFolderPath(const MString& name) {
    return makeFilePath(folders().documents, name);
}

MString getRecordsFolderPath(const MString& name) {
    return makeFilePath(folders().records, name);
}

MString getExportFolderPath(const MString& name) {
    return makeFilePath(folders().exports, name);
}

MString getExportImagesPath(const MString& name) {
    return makeFilePath(folders().exportImages, name);
}

// The name "a.bak" gives "zqlbackup/a.bak" in the application folder. Nothing here creates that
// subfolder.
MString getBackupFolderPath(const MString& name) {
    return makeFilePath(getAppFolderPath("zqlbackup"), name);
}

MString getHtmlExportPath(const MString& name) {
    return makeFilePath(getDocumentsFolderPath("htmlexpt"), name);
}

MString getResourceFilePath(const MString& name) {
    return inSystemFolder(os::resourceFolder(), name);
}

MString getHtmlSourcePath(const MString& name) {
    return makeFilePath(getResourceFilePath("HTML_SRC"), name);
}

MString getUserFontsPath(const MString& name) {
    return inSystemFolder(os::userFontsFolder(), name);
}

MString getLocalFontsPath(const MString& name) {
    return inSystemFolder(os::localFontsFolder(), name);
}

// The check only informs, and it runs again, message included, on each call.
MString getTrashPath(const MString& name) {
    checkFolder("Trash folder", os::trashFolder());
    return inSystemFolder(os::trashFolder(), name);
}

MString getTestbanksFolderPath(const MString& name) {
    return inRememberedFolder(folders().testbanks, FolderPreference::Testbanks, "Testbanks", name);
}

MString getTestsFolderPath(const MString& name) {
    return inRememberedFolder(folders().tests, FolderPreference::Tests, "Tests", name);
}

void setRecordsFolder(const MString& folder) {
    folders().records = folder;
}

void setExportFolder(const MString& folder) {
    folders().exports = folder;
}

void setExportImagesFolder(const MString& folder) {
    folders().exportImages = folder;
}

// An empty path leaves the remembered folder as it was.
void setTestbanksFolder(const MString& filePath) {
    if (!filePath.isEmpty()) folders().testbanks = getFolderPath(filePath);
}

void setTestsFolder(const MString& filePath) {
    if (!filePath.isEmpty()) folders().tests = getFolderPath(filePath);
}

void setFolderPreferenceReader(std::function<MString(FolderPreference)> reader) {
    readPreference = std::move(reader);
}

} // namespace quillet
