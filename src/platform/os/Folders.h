#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Looking at the disk, and the places that belong to the user and to the program. Paths are UTF-8; a folder's path
/// has no trailing '/'.
namespace quillet::os {

/// Exactly one '/' between the two; either may be empty.
std::string joinPath(std::string_view folder, std::string_view name);
std::string parentFolder(const std::string& path);
/// Absolute, with links, "." and ".." resolved as far as the path exists.
std::string canonicalPath(const std::string& path);

bool exists(const std::string& path);
bool isFile(const std::string& path);
bool isFolder(const std::string& path);
/// Whether the user may write there and somebody's write bit is set, so that "read-only" holds for root as well.
bool isWritable(const std::string& path);
/// Whether both paths lead to one existing file, however they are spelt.
bool isSameFile(const std::string& first, const std::string& second);
/// Whether somebody, this process included, has the file open for writing.
bool isLocked(const std::string& path);

std::optional<std::uint64_t> fileSize(const std::string& path);
/// In seconds since 1970.
std::optional<std::int64_t> modificationTime(const std::string& path);

/// Tells one state of a file from another: writing to it or putting another file in its place changes it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);
/// What the user may still write to the volume that holds `path`.
std::optional<std::uint64_t> freeBytes(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false; ///< Of what a link leads to.
    bool isLink = false;
};

/// Sorted by name. Throws `Failure` when the folder cannot be read.
std::vector<FolderEntry> listFolder(const std::string& path);
/// With all missing parents. Throws `Failure`.
void createFolders(const std::string& path);
/// Removes a file, or a folder with all it holds; links are not followed. Answers whether it is gone.
bool removeTree(const std::string& path) noexcept;
/// Sets the nine permission bits; answers whether it could.
bool setPermissions(const std::string& path, std::uint32_t bits);
/// The nine permission bits of what the path leads to.
std::optional<std::uint32_t> permissionsOf(const std::string& path);
/// A new, empty folder in `parent` that only the user can enter. Throws `Failure`.
std::string createPrivateFolder(const std::string& parent, std::string_view prefix);

/// The user's folders. They need not exist yet.
std::string homeFolder();
std::string configFolder();
std::string dataFolder();
std::string documentsFolder();
std::string trashFolder();
std::string userFontsFolder();
std::string localFontsFolder();
/// Where the system keeps everybody's temporary files.
std::string sharedTemporaryFolder();

std::string workingFolder();
/// Private to this process: made on first use and removed, with all it holds, at exit.
const std::string& temporaryFolder();
/// The folder of the running program.
std::string programFolder();
/// `resources` beside the program or, once installed, `../share/quillet`.
const std::string& resourceFolder();
/// The mount points of the disks that are attached to this machine, the root excepted.
std::vector<std::string> localVolumes();

} // namespace quillet::os
