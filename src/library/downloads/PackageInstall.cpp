/*
 * Takes a package from download to library: a writable folder is found, a private folder made in
 * it, the zip fetched and unpacked there, and the unpacked tree walked and copied into the
 * documents folder. The walk records each target it really wrote, and that record drives both the
 * message to the user and the library entries. The private folder holds the zip as well as its
 * contents, so the zip must be gone before the walk starts.
 */
#include "library/downloads/PackageInstall.h"

#include "model/documents/MBookDocument.h"
#include "model/library/Library.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/packing/ZipArchive.h"

namespace quillet {
namespace {

enum class Kind { Testbank, Test, Other };

// The extension alone decides, in either case: "Algebra.BOK" is a testbank, and a name without a
// known extension is Other.
Kind kindOf(const MString& path) {
    const MString extension = getExtension(path);
    if (extension.equals("bok", Case::Ignore)) return Kind::Testbank;
    if (extension.equals("tst", Case::Ignore)) return Kind::Test;
    return Kind::Other;
}

class Installer {
public:
    Installer(const MString& root, const MString& documents) : root_(toSystemPath(root)), documents_(documents) {}

    // Walks depth first. Links are neither copied nor followed. Only an empty folder is created
    // for its own sake; the others come into being as copyInto makes the path for each file, so a
    // folder holding only testbanks appears under "Testbanks" and not in the documents folder
    // itself.
    void installTree(const std::string& folder) {
        std::vector<os::FolderEntry> entries;
        if (!succeeds([&] { entries = os::listFolder(folder); })) return;
        for (const os::FolderEntry& entry : entries) {
            const std::string path = os::joinPath(folder, entry.name);
            if (entry.isLink) continue;
            if (!entry.isFolder)
                installFile(path);
            else if (!os::listFolder(path).empty())
                installTree(path);
            else
                createFolderFor(path);
        }
    }

    InstalledFiles installed;

private:
    /// The program's own folders, spelt as it spells them, since here a name's case tells folders apart.
    MString destinationFolder(Kind kind) const {
        switch (kind) {
        case Kind::Testbank: return appendPathComponent(documents_, "Testbanks");
        case Kind::Test: return appendPathComponent(documents_, "Tests");
        default: return documents_;
        }
    }

    // `path` must lie beneath `root_`, which must not end in a separator, since one character is
    // skipped after it. With root "/d/file1", "/d/file1/Unit/a.bok" gives "Unit/a.bok".
    std::string relativePath(const std::string& path) const { return path.substr(root_.size() + 1); }

    void createFolderFor(const std::string& path) {
        const MString target = appendPathComponent(documents_, MString::fromUtf8(relativePath(path)));
        if (createDirectoryPath(target)) installed.others.push_back(target);
    }

    // The place inside the package is kept below the folder for the kind, so "Unit/a.bok" lands at
    // "Testbanks/Unit/a.bok". A file the user declined, or that failed to copy, is left out of the
    // record.
    void installFile(const std::string& path) {
        const MString source = MString::fromUtf8(path);
        const Kind kind = kindOf(source);
        const MString target = appendPathComponent(destinationFolder(kind), MString::fromUtf8(relativePath(path)));
        if (!copyInto(source, target)) return;
        (kind == Kind::Testbank ? installed.testbanks
         : kind == Kind::Test   ? installed.tests
                                : installed.others)
            .push_back(target);
    }

    /// The copy is made beside the target and then takes its place, so a failure leaves the user's file whole.
    static bool copyInto(const MString& source, const MString& target) {
        // The folders come first because the copy needs somewhere to land.
        if (!createDirectoryPath(getFolderPath(target))) return false;
        if (fileExists(target)) {
            if (!kit::askOkCancel(MString::concat(target, u" ALREADY EXISTS.\n\nOK to overwrite?").toUtf8()))
                return false;
            // The library's own read-only copy is let go first: only another use keeps the file.
            releaseLibraryEntry(target, false);
            if (findOpenDocumentByPath(target)) {
                report_error_alert("Sorry, the file cannot be overwritten. It appears to be in use.");
                return false;
            }
        }
        if (succeeds([&] { os::copyFile(toSystemPath(source), toSystemPath(target)); })) return true;
        report_error_alert("Unable to save the file into: %s", getFolderPath(target));
        return false;
    }

    std::string root_;
    MString documents_;
};

void announce(const InstalledFiles& installed) {
    MString message{u"The following files were installed into your Quillet documents directory:\n"};
    for (const auto* list : {&installed.testbanks, &installed.tests, &installed.others})
        for (const MString& path : *list) message += MString::concat(u"\n", getFileName(path));
    kit::inform(message.toUtf8());
}

/// A writable folder for downloads; empty when the user gave none.
MString downloadsFolder() {
    MString folder = getDocumentsFolderPath("Downloads");
    (void)createDirectoryPath(folder);
    // Whether the folder could be created was not checked, because this test covers it: a folder
    // that cannot be written leads to the question. It is asked again until a writable folder is
    // chosen or the user cancels.
    while (!os::isWritable(toSystemPath(folder))) {
        const auto chosen = kit::chooseFolder("Choose a directory to save the file to.");
        if (!chosen) {
            report_error_alert("Download cancelled.");
            return {};
        }
        folder = MString::fromUtf8(*chosen);
    }
    return folder;
}

} // namespace

std::optional<InstalledFiles> installPackageFile(const MString& zipPath, const MString& root,
                                                 const MString& documentsFolder) {
    ZipArchive archive{zipPath};
    if (!archive.extractAll(root, false)) {
        // What came out before the damage, and the package, would only fill the folder of downloads.
        os::removeTree(toSystemPath(root));
        report_error_alert("Sorry. The download appears corrupt.");
        return std::nullopt;
    }
    // The zip lies inside `root`, so the walk would otherwise copy it to the documents folder as
    // one of the other files. The same goes for "__MACOSX", the side folder that macOS adds to its
    // archives.
    os::removeFile(toSystemPath(zipPath));
    os::removeTree(os::joinPath(toSystemPath(root), "__MACOSX"));

    Installer installer{root, documentsFolder};
    installer.installTree(toSystemPath(root));
    os::removeTree(toSystemPath(root));
    return installer.installed;
}

std::optional<InstalledFiles> downloadAndInstall(PackageServer& server, const PackageRecord& package,
                                                 const PackageServer::PasswordQuestion& askPassword,
                                                 Progress& progress) {
    const MString downloads = downloadsFolder();
    // Empty means the user cancelled and has already been told.
    if (downloads.isEmpty()) return std::nullopt;
    MString root;
    if (!succeeds([&] { root = MString::fromUtf8(os::createPrivateFolder(toSystemPath(downloads), "file")); })) {
        report_error_alert("Unable to save the file into: %s", downloads);
        return std::nullopt;
    }
    // Held in a named variable so that the folder stays listed through the download, the unpacking
    // and the copying.
    const os::ListedTemporary listed{toSystemPath(root)};
    const MString zipPath = appendPathComponent(root, "package.zip");
    if (!server.downloadPackage(package, zipPath, askPassword, progress)) {
        os::removeTree(toSystemPath(root));
        return std::nullopt;
    }

    auto installed = installPackageFile(zipPath, root, getDocumentsFolderPath());
    // Nothing stands for a damaged archive, an empty record for a package of which no file was
    // copied, as when every overwrite was declined. Neither has anything to announce or to list.
    if (!installed || installed->empty()) return installed;
    announce(*installed);
    // A testbank that replaced an installed one already has its entry, which is relisted rather
    // than added a second time.
    for (const MString& testbank : installed->testbanks)
        (void)(isTestbankInLibrary(testbank) ? relistTestbank(testbank) : addTestbankToLibrary(testbank));
    return installed;
}

} // namespace quillet
