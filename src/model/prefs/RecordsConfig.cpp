/*
 * Reads, writes and checks a small text file whose first line names a folder. `setupRecordsFolder`
 * ties the steps together: it tests the configured folder, has the caller supply one if that
 * fails, and hands the result to the rest of the program. The folder is kept as written and
 * resolved against the application's folder whenever it is used.
 */
#include "model/prefs/RecordsConfig.h"

#include "model/prefs/TitleFile.h"
#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"

namespace quillet {
namespace {

/// Empty when the file names none.
MString configuredFolder(const MString& path) {
    const auto config = readRecordsConfig(path);
    return config && !config->folder.isEmpty() ? resolveConfigPath(getAppFolderPath(), config->folder) : MString{};
}

} // namespace

MString getRecordsConfigName() {
    return fileExists(getPrefsFolderPath("str.cfg")) ? "LP.CFG" : "KVEQ.CFG";
}

MString resolveConfigPath(const MString& baseFolder, const MString& line) {
    if (line.startsWith("*")) return makeFilePath(baseFolder, convertForeignPath(line.substring(1)));
    return line.containsChar(u'/') ? line : convertForeignPath(line);
}

std::optional<RecordsConfig> readRecordsConfig(const MString& path) {
    auto lines = readSettingsLines(path);
    if (!lines) return std::nullopt;
    // Pads a shorter file with empty lines and drops further ones, so that `front` and `back`
    // exist even for an empty file.
    lines->resize(2);
    return RecordsConfig{lines->front(), lines->back()};
}

bool writeRecordsConfig(const MString& path, const RecordsConfig& config) {
    LineFile file{path};
    for (const MString& line : {config.folder, config.secondLine}) {
        // One line that does not survive the trip through Mac OS Roman switches the whole file to
        // UTF-8.
        if (MString::fromMacRoman(line.getCString()) != line) file.setUtf8(true);
        if (!line.isEmpty()) file.appendLine(line);
    }
    const bool written = file.writeToDisk();
    file.setPath({}); // Or it would try again as it goes.
    return written;
}

bool recordsConfigIsValid(const MString& path) {
    return os::isFolder(toSystemPath(configuredFolder(path)));
}

bool setupRecordsFolder(const std::function<bool(const MString& path)>& askForFolder) {
    const MString path = getPrefsFolderPath(getRecordsConfigName());
    // A true answer from `askForFolder` is not enough: the file is read again, and must now name
    // an existing folder.
    if (!recordsConfigIsValid(path) && !(askForFolder(path) && recordsConfigIsValid(path))) return false;
    setRecordsFolder(configuredFolder(path));
    return true;
}

} // namespace quillet
