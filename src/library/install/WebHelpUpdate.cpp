#include "library/install/WebHelpUpdate.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Errors.h"
#include "util/files/FileChecks.h"
#include "util/packing/ZipArchive.h"

#include <filesystem>

namespace quillet {
namespace {

constexpr const char* kHelpFolder = "WebHelp";
constexpr const char* kOldHelpFolder = "WebHelp-Old";

bool renamed(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

/// Unpacks into `scratch` and moves its help into place, keeping the old help as `old` meanwhile.
bool replaceHelp(const std::string& archive, const std::string& scratch, const std::string& help,
                 const std::string& old) {
    ZipArchive zip{MString::fromUtf8(archive)};
    const std::string unpacked = os::joinPath(scratch, kHelpFolder);
    if (!zip.extractAll(MString::fromUtf8(scratch), false) || !os::isFolder(unpacked)) return false;
    if (os::exists(help) && !renamed(help, old)) return false;
    if (renamed(unpacked, help)) return true;
    if (os::exists(old)) (void)renamed(old, help);
    return false;
}

std::string archivePath(const MString& programFolder) {
    return os::joinPath(toSystemPath(programFolder), "webhelp.zip");
}

} // namespace

bool CUnzipWebHelp::prepare() {
    return os::isFile(archivePath(programFolder_));
}

bool unpackDownloadedWebHelp(const MString& programFolder, const MString& workingFolder) {
    const std::string folder = toSystemPath(programFolder);
    const std::string archive = archivePath(programFolder);
    if (!os::isFile(archive)) return false;

    const std::string help = os::joinPath(folder, kHelpFolder);
    const std::string old = os::joinPath(folder, kOldHelpFolder);
    std::string scratch;
    const bool replaced = succeeds([&] { scratch = os::createPrivateFolder(folder, ".webhelp-"); }) &&
                          replaceHelp(archive, scratch, help, old);
    if (!scratch.empty()) os::removeTree(scratch);
    os::removeFile(archive);
    if (replaced) {
        os::removeTree(old);
        return true;
    }
    (void)succeeds([&] {
        os::writeFile(os::joinPath(toSystemPath(workingFolder), "version.ini"),
                      asBytes(std::string_view{"[Version]\nCatalog=webhelp.ini\n"}));
    });
    report_error_alert("There was a problem unzipping the new help files.  Running a web update may fix this.");
    return false;
}

} // namespace quillet
