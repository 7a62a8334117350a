#pragma once

#include "util/MString.h"

#include <functional>
#include <optional>

/// The text file in the preferences folder that says where the students' records are kept.
namespace quillet {

struct RecordsConfig {
    MString folder; ///< As written; see `resolveConfigPath`.
    MString secondLine;
};

/// "LP.CFG" when the preferences folder holds a "str.cfg", else "KVEQ.CFG".
MString getRecordsConfigName();
/// A line that begins with '*' is relative to `baseFolder`; one without a '/' is separated by colons.
MString resolveConfigPath(const MString& baseFolder, const MString& line);

/// Nothing when the file cannot be read.
std::optional<RecordsConfig> readRecordsConfig(const MString& path);
/// After a failure the old file is as it was.
bool writeRecordsConfig(const MString& path, const RecordsConfig& config);
/// Whether the file names a folder that exists.
bool recordsConfigIsValid(const MString& path);

/// Makes the configured folder the records folder. When there is none, `askForFolder` gets the path of the file to
/// write; false when it answers false.
bool setupRecordsFolder(const std::function<bool(const MString& path)>& askForFolder);

} // namespace quillet
