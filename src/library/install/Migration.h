#pragma once

#include "util/MString.h"

/// Older installations kept the user's settings and documents inside the program's folder. At start-up they are
/// moved out: first into a numbered backup folder "zqlbackup/migrateN" in the program's folder, which stays, then
/// copied from there into the preferences and documents folders, after which the library, the folder settings and
/// the recent-file lists are pointed at their new places. "migration.log" in the preferences folder lists the backups
/// that were copied back, so a run that was stopped between the two steps is finished at the next start.
namespace quillet {

struct MigrationPlaces {
    MString program; ///< Searched only when it holds the installation's "title1.cfg" (or its "resources" does).
    MString prefs;   ///< Never searched, like the documents and resources folders and anything behind a link.
    MString documents;
};

/// True when anything was moved or copied back. An existing file is never overwritten when copying back, a file is
/// deleted only once its own copy is whole, and a backup whose copying back failed stays pending.
bool migrateOldInstallation(const MigrationPlaces& places);

} // namespace quillet
