/*
 * Answers questions about paths and works out where the folders of the user and the program are.
 * Questions about the state of one path mostly come down to `statusOf`, which follows links and
 * gives nothing when `stat` fails, so a missing file and an unreachable one look alike. The user's
 * folders are computed afresh on each call, with `homeFolder` under the fallbacks, whereas
 * `temporaryFolder` and `resourceFolder` are settled on first use and kept. `createFolders` works
 * through the exchangeable `fileSystem()`; listing, permissions and `removeTree` go to the system
 * directly.
 */
#include "platform/os/Folders.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Leftovers.h"
#include "platform/os/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mntent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillet::os {
namespace {

namespace fs = std::filesystem;

std::optional<struct stat> statusOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

/// Relative values are to be ignored, by the rules of the XDG variables.
std::string folderFromEnvironment(const char* variable, std::string fallback) {
    const char* value = std::getenv(variable);
    // An unset, an empty and a relative value all end in the fallback.
    return value && *value == '/' ? value : fallback;
}

// Reads the user's own setting from `user-dirs.dirs`. With the home folder `/home/u`, the line
// `XDG_DOCUMENTS_DIR="$HOME/Papers"` gives `/home/u/Papers`. A value that starts with neither
// `$HOME` nor '/' is passed over and the search goes on.
std::optional<std::string> configuredDocumentsFolder() {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    std::ifstream file{joinPath(configFolder(), "user-dirs.dirs")};
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(kKey)) continue;
        // The key includes the opening quote. If the closing one is missing, `rfind` finds the
        // opening one, the length wraps round to the largest value, and `substr` takes the rest of
        // the line.
        const std::string value = line.substr(kKey.size(), line.rfind('"') - kKey.size());
        if (value.starts_with(kHome)) return joinPath(homeFolder(), value.substr(kHome.size()));
        if (value.starts_with('/')) return value;
    }
    return std::nullopt;
}

} // namespace

// With an empty folder the name comes back as it is, leading '/' included. Otherwise "/" and "/a"
// give "/a", and an empty name gives the folder alone, with no '/' added.
std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string{name};
    while (name.starts_with('/')) name.remove_prefix(1);
    std::string path{folder};
    if (!name.empty() && !path.ends_with('/')) path += '/';
    return path += name;
}

// A bare name such as "a.txt" has an empty parent, which becomes "." so that the answer can be
// opened and joined. The root is its own parent.
std::string parentFolder(const std::string& path) {
    const fs::path parent = fs::path{path}.parent_path();
    return parent.empty() ? "." : parent.string();
}

std::string canonicalPath(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
    // A path that cannot be resolved comes back as it was given, and so may still be relative.
    return error ? path : canonical.string();
}

bool exists(const std::string& path) {
    return statusOf(path).has_value();
}

bool isFile(const std::string& path) {
    const auto status = statusOf(path);
    return status && S_ISREG(status->st_mode);
}

bool isFolder(const std::string& path) {
    const auto status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

bool isWritable(const std::string& path) {
    const auto status = statusOf(path);
    return status && (status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) && ::access(path.c_str(), W_OK) == 0;
}

bool isSameFile(const std::string& first, const std::string& second) {
    const auto a = statusOf(first);
    const auto b = statusOf(second);
    // Inode numbers are unique within one device only, so both must agree. Hard links to one file
    // count as the same.
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// Tries for a shared lock without waiting, which is refused only while somebody holds an exclusive
// one, as a `PosixFile` open for writing does. `flock` ties a lock to the open file and not to the
// process, so this process's own writers show as well. A file that cannot be opened counts as not
// locked.
bool isLocked(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    const bool locked = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return locked;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    if (const auto status = statusOf(path)) return status->st_size;
    return std::nullopt;
}

std::optional<std::int64_t> modificationTime(const std::string& path) {
    if (const auto status = statusOf(path)) return status->st_mtime;
    return std::nullopt;
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    const auto status = statusOf(path);
    if (!status) return std::nullopt;
    // Seconds and the rest are joined into one number: 5 s and 7 ns become 5,000,000,007.
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return FileStamp{.device = status->st_dev,
                     .inode = status->st_ino,
                     .size = static_cast<std::uint64_t>(status->st_size),
                     .modifiedNanoseconds =
                         std::int64_t{status->st_mtim.tv_sec} * kNanosecondsPerSecond + status->st_mtim.tv_nsec};
}

std::optional<std::uint64_t> freeBytes(const std::string& path) {
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    // `f_bavail` leaves out the blocks kept back for root, and it counts in units of `f_frsize`:
    // 1000 blocks of 4096 bytes are 4,096,000 bytes.
    return std::uint64_t{volume.f_bavail} * volume.f_frsize;
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (fs::directory_iterator entry{path, error}; !error && entry != fs::directory_iterator{};
         entry.increment(error)) {
        // Separate from `error`, so that a link leading nowhere is listed as no folder instead of
        // ending the loop.
        std::error_code dangling;
        entries.push_back({entry->path().filename(), entry->is_directory(dangling), entry->is_symlink(dangling)});
    }
    if (error) {
        // `failFromErrno` takes its code from `errno`, which the library's error code has to be
        // copied into.
        errno = error.value();
        failFromErrno(path);
    }
    std::ranges::sort(entries, {}, &FolderEntry::name);
    return entries;
}

void createFolders(const std::string& path) {
    if (isFolder(path)) return;
    // The recursion ends at a folder that exists or at a path that is its own parent, such as "/"
    // or ".".
    if (const std::string parent = parentFolder(path); parent != path) createFolders(parent);
    // Looks again because making the parent may have made this one: the parent of "a/" is "a".
    if (!isFolder(path)) fileSystem().createFolder(path);
}

bool removeTree(const std::string& path) noexcept {
    std::error_code error;
    fs::remove_all(path, error);
    // `remove_all` reports no error for a path that does not exist, so that counts as gone.
    return !error;
}

bool setPermissions(const std::string& path, std::uint32_t bits) {
    return ::chmod(path.c_str(), bits & 0777) == 0;
}

std::optional<std::uint32_t> permissionsOf(const std::string& path) {
    if (const auto status = statusOf(path)) return status->st_mode & 0777;
    return std::nullopt;
}

std::string createPrivateFolder(const std::string& parent, std::string_view prefix) {
    std::string path = joinPath(parent, prefix) + "XXXXXX";
    // `mkdtemp` overwrites the six X in place with characters that make the name unique, so `path`
    // holds the real name afterwards.
    if (!::mkdtemp(path.data())) failFromErrno(parent);
    return path;
}

std::string homeFolder() {
    if (std::string home = folderFromEnvironment("HOME", {}); !home.empty()) return home;
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_dir : "/";
}

std::string configFolder() {
    return folderFromEnvironment("XDG_CONFIG_HOME", joinPath(homeFolder(), ".config"));
}

std::string dataFolder() {
    return folderFromEnvironment("XDG_DATA_HOME", joinPath(homeFolder(), ".local/share"));
}

std::string documentsFolder() {
    return configuredDocumentsFolder().value_or(joinPath(homeFolder(), "Documents"));
}

std::string trashFolder() {
    return joinPath(dataFolder(), "Trash");
}

std::string userFontsFolder() {
    return joinPath(dataFolder(), "fonts");
}

std::string localFontsFolder() {
    return "/usr/local/share/fonts";
}

std::string sharedTemporaryFolder() {
    return folderFromEnvironment("TMPDIR", "/tmp");
}

std::string workingFolder() {
    return canonicalPath(".");
}

// The destructor of the static object removes the folder at a normal exit. Copies made by
// `ForkedWork` leave through `_exit`, which runs no such destructors, so they do not delete their
// maker's folder.
const std::string& temporaryFolder() {
    struct Owned {
        std::string path = createPrivateFolder(sharedTemporaryFolder(), temporaryFolderPrefix());
        ~Owned() { removeTree(path); }
    };
    static const Owned folder;
    return folder.path;
}

std::string programFolder() {
    // The link `/proc/self/exe` leads to the running program's file, whatever the working folder
    // or the command line say.
    return parentFolder(canonicalPath("/proc/self/exe"));
}

const std::string& resourceFolder() {
    static const std::string folder = [] {
        const std::string beside = joinPath(programFolder(), "resources");
        return canonicalPath(isFolder(beside) ? beside : joinPath(programFolder(), "../share/quillet"));
    }();
    return folder;
}

std::vector<std::string> localVolumes() {
    std::vector<std::string> volumes;
    FILE* table = ::setmntent("/proc/self/mounts", "r");
    if (!table) return volumes;
    while (const mntent* mount = ::getmntent(table)) {
        const std::string_view device = mount->mnt_fsname;
        // Copied, because the next `getmntent` reuses the storage behind `mount`.
        const std::string folder = mount->mnt_dir;
        // Volumes without a device below `/dev/`, such as network shares, drop out here, and so do
        // loop devices, which are files mounted as disks. The test below also leaves out what is
        // mounted read-only.
        const bool isDisk = device.starts_with("/dev/") && !device.starts_with("/dev/loop");
        if (isDisk && !::hasmntopt(mount, MNTOPT_RO) && folder != "/" && isFolder(folder)) volumes.push_back(folder);
    }
    ::endmntent(table);
    return volumes;
}

} // namespace quillet::os
