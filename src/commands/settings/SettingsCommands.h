#pragma once

#include "shell/CCommand.h"

#include <map>

namespace quillet {

enum class Pref : std::int32_t;

class CPreferences final : public CCommand {
public:
    CPreferences() : CCommand("Preferences") {}

    /// What the dialog edits.
    struct Values {
        std::map<Pref, std::int32_t> numbers;
        MString testsFolder, testbanksFolder;
    };

private:
    bool prepare() override;
    bool doIt() override;

    Values values_;
};

/// Returns every preference but the password to what a fresh installation has, once the user has confirmed it.
class CResetPrefs final : public CCommand {
public:
    CResetPrefs() : CCommand("Reset Preferences") {}

private:
    bool prepare() override;
    bool doIt() override;
};

/// Preferences, Reset Preferences and Change Password.
void registerSettingsCommands();

} // namespace quillet
