#pragma once

#include "library/downloads/PackageServer.h"

#include <optional>
#include <vector>

/// Installing a downloaded testbank package: its testbanks go to "Testbanks" in the documents folder, its tests to
/// "Tests", anything else to the documents folder itself, each at its place in the package; the testbanks join the
/// library.
namespace quillet {

struct InstalledFiles {
    std::vector<MString> testbanks, tests, others;

    [[nodiscard]] bool empty() const { return testbanks.empty() && tests.empty() && others.empty(); }
};

/// Unpacks the zip inside `root`, a folder of the download's own, and copies what it holds. A file that exists is
/// replaced only after the user agreed, and only once its copy is whole; one open for editing is left alone. The
/// folder goes, with the package and what it held: after the copies, or after the message when the archive is damaged.
[[nodiscard]] std::optional<InstalledFiles> installPackageFile(const MString& zipPath, const MString& root,
                                                               const MString& documentsFolder);

/// Downloads the package into a folder of its own under "Downloads" in the documents folder, installs it, tells the
/// user what was installed and adds the testbanks to the library. The folder goes in every case, and is listed for the
/// next start to remove while it is there. The testbanks' entries, which the caller selects;
/// nothing when nothing was installed.
std::optional<InstalledFiles> downloadAndInstall(PackageServer& server, const PackageRecord& package,
                                                 const PackageServer::PasswordQuestion& askPassword,
                                                 Progress& progress = noProgress());

} // namespace quillet
