#pragma once

#include "util/MString.h"

/// A newer help set arrives as "webhelp.zip" beside the program; its pages lie under "WebHelp/" in the archive.
namespace quillet {

/// Replaces the "WebHelp" folder of `programFolder` by the archive's, and deletes the archive either way. The archive
/// is unpacked into a folder of its own first, so a damaged one, or one that holds no help, leaves the old help in
/// place; then "version.ini" in `workingFolder` names the catalogue for the next web update and the user is told.
/// False also when there is no archive.
bool unpackDownloadedWebHelp(const MString& programFolder, const MString& workingFolder);

} // namespace quillet
