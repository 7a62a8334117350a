#pragma once

#include "shell/CCommand.h"
#include "util/MString.h"

/// A newer help set arrives as "webhelp.zip" beside the program; its pages lie under "WebHelp/" in the archive.
namespace quillet {

/// Replaces the "WebHelp" folder of `programFolder` by the archive's, and deletes the archive either way. The archive
/// is unpacked into a folder of its own first, so a damaged one, or one that holds no help, leaves the old help in
/// place; then "version.ini" in `workingFolder` names the catalogue for the next web update and the user is told.
/// False also when there is no archive.
bool unpackDownloadedWebHelp(const MString& programFolder, const MString& workingFolder);

/// "Unzip downloaded webhelp": prepared only when the archive is there; done when the new help is in place.
class CUnzipWebHelp final : public CCommand {
public:
    CUnzipWebHelp(MString programFolder, MString workingFolder)
        : CCommand("Unzip downloaded webhelp"), programFolder_(std::move(programFolder)),
          workingFolder_(std::move(workingFolder)) {}

private:
    bool prepare() override;
    bool doIt() override { return unpackDownloadedWebHelp(programFolder_, workingFolder_); }
    std::size_t memoryNeeded() const override { return kStartupMemoryNeed; }

    static constexpr std::size_t kStartupMemoryNeed = 13312;

    MString programFolder_, workingFolder_;
};

} // namespace quillet
