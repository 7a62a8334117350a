/*
 * Unpacks a zip archive into a new folder under the temporary folder and deletes that folder when
 * the object goes. Construction does all the work, and `problem_` keeps the outcome. `path_` is
 * the state that the methods share: while it is not empty there is a folder to search and to
 * delete, so `find` and `remove` both test it first.
 */
#include "import/packages/PackageFolder.h"

#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/files/FileLookup.h"
#include "util/packing/ZipArchive.h"

#include <algorithm>

namespace quillet {
namespace {

/// A folder that will not go at once is tried again this often, telling the user when little hope is left.
constexpr int kRemovalAttempts = 1001;
constexpr int kAttemptBeforeWarning = 990;

} // namespace

std::uint64_t PackageFolder::mostUnpackedBytes(std::uint64_t archiveSize) {
    // The floor applies before the ceiling: 100 KiB may grow to 16 MiB, 1 MiB to 100 MiB, and 20
    // MiB to 1 GiB rather than 2000 MiB.
    return std::min(kMostUnpackedBytes, std::max(kSmallPackageBytes, archiveSize * kMostExpansion));
}

PackageFolder::PackageFolder(const MString& archive) {
    unpack(archive);
}

PackageFolder::~PackageFolder() {
    remove();
}

void PackageFolder::unpack(const MString& archive) {
    ZipArchive zip{archive};
    const auto contents = zip.measure();
    const auto archiveSize = os::fileSize(toSystemPath(archive));
    if (!contents || !archiveSize) {
        problem_ = Problem::Unreadable;
        return;
    }
    if (contents->entries > kMostEntries || contents->unpackedBytes > mostUnpackedBytes(*archiveSize)) {
        problem_ = Problem::TooLarge;
        return;
    }

    if (!succeeds([&] {
            // Set before extraction starts, so that `remove` can find a half-filled folder.
            path_ = MString::fromUtf8(os::createPrivateFolder(toSystemPath(getTempFolderPath()), "package-")) + "/";
        }) ||
        !zip.extractAll(path_, false)) {
        problem_ = Problem::Unreadable;
        remove();
    }
}

std::optional<MString> PackageFolder::find(const MString& reference) const {
    if (path_.isEmpty()) return std::nullopt;
    auto found = findFileInFolder(path_, reference);
    if (found && !os::isFile(toSystemPath(*found))) return std::nullopt;
    return found;
}

void PackageFolder::remove() {
    if (path_.isEmpty()) return;
    const std::string folder = toSystemPath(path_);
    for (int attempt = 0; attempt < kRemovalAttempts; ++attempt) {
        if (!os::exists(folder) || os::removeTree(folder)) {
            path_.clear();
            return;
        }
        // Attempts count from 0, so this speaks after the 991st failure, with ten tries left.
        if (attempt == kAttemptBeforeWarning)
            report_error_alert("Could not delete one of the temporary files.  Attempting again...");
    }
    report_error_alert(
        "Could not delete one or more temporary files.  You will need to manually delete the tempXMLDir folder.");
    path_.clear();
}

} // namespace quillet
