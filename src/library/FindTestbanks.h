#pragma once

#include "model/base/Progress.h"
#include "shell/CCommand.h"

#include <optional>
#include <string>
#include <vector>

/// The two ways in which testbanks join the library without being chosen one by one.
namespace quillet {

/// Adds those that the installation has listed in "tbinstall.cfg", and deletes that list.
class CAddInstalledTestbanks final : public CCommand {
public:
    CAddInstalledTestbanks() : CCommand("Add installed testbanks to library") {}

private:
    bool prepare() override;
    bool doIt() override;
};

/// Searches the home folder and the local disks. Cancelling the search adds nothing.
class CFindTestbanks final : public CCommand {
public:
    enum class Ask : bool { No, Yes };

    explicit CFindTestbanks(Ask ask) : CCommand("Find Testbanks"), ask_(ask) {}

private:
    bool prepare() override;
    bool doIt() override;

    Ask ask_;
};

/// The testbank files in and beneath those folders, each once; nothing when `progress` is cancelled. Links, the trash,
/// the program's own folder and folders that cannot be read are passed over.
std::optional<std::vector<std::string>> findTestbanksOnVolumes(const std::vector<std::string>& roots,
                                                               Progress& progress);

} // namespace quillet
