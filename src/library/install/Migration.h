#pragma once

#include "shell/CCommand.h"
#include "util/MString.h"

#include <memory>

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

class Migration;

/// "Migrate Preferences": prepared only when something is to be moved or a backup waits to be copied back; the first
/// time documents other than the installed testbanks lie in the program's folder, the user is told where they go.
/// Afterwards the library is open. An existing file is never overwritten when copying back, a file is deleted only
/// once its own copy is whole, and a backup whose copying back failed stays pending.
class CMigratePreferences final : public CCommand {
public:
    explicit CMigratePreferences(const MigrationPlaces& places);
    ~CMigratePreferences() override;

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return kStartupMemoryNeed; }

    static constexpr std::size_t kStartupMemoryNeed = 13312;

    std::unique_ptr<Migration> migration_;
};

} // namespace quillet
