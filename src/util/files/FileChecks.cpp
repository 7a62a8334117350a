/*
 * Answers yes-or-no questions about files and creates folders, turning each path into the
 * platform's form first and a thrown Failure into false.
 */
#include "util/files/FileChecks.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/Paths.h"

#include <algorithm>

namespace quillet {

std::string toSystemPath(const MString& path) {
    return normalizePathSeparators(path).toUtf8();
}

bool fileExists(const MString& path) {
    return os::exists(toSystemPath(path));
}

bool canReadFile(const MString& path) {
    const std::string file = toSystemPath(path);
    // Actually opening the file also catches a refusal that the file's kind does not show.
    return os::isFile(file) && succeeds([&] { os::fileSystem().open(file, os::OpenMode::Read); });
}

bool canWriteFile(const MString& path) {
    const std::string file = toSystemPath(path);
    return os::isWritable(file) && succeeds([&] { os::fileSystem().open(file, os::OpenMode::ReadWrite); });
}

std::uint32_t getVolumeFreeBytes(const MString& path) {
    // An unknown amount counts as plenty. The limit matters for the cast: 5 GB is 5368709120
    // bytes, which would otherwise wrap to 1073741824.
    const std::uint64_t free = os::freeBytes(toSystemPath(path)).value_or(UINT32_MAX);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(free, UINT32_MAX));
}

bool createDirectoryPath(const MString& path) {
    return !path.isEmpty() && succeeds([&] { os::createFolders(toSystemPath(path)); });
}

bool ensureDirectory(const MString& path) {
    // Trailing slashes go, so "a/b//" is compared with an existing file as "a/b". A lone "/"
    // stays, since removing it would leave an empty path.
    MString folder = normalizePathSeparators(path);
    while (folder.length() > 1 && folder.endsWith("/")) folder.remove(folder.length() - 1);
    if (folder.isEmpty())
        report_error_alert("Attempt to create and invalid path:\n%s", path);
    else if (os::isFile(folder.toUtf8()))
        report_error_alert("Attempt to create directory but a file by that name exists:\n%s", path);
    else
        return createDirectoryPath(folder);
    return false;
}

} // namespace quillet
