#include "platform/os/StagedFolder.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "platform/os/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillet::os {
namespace {

constexpr const char* kStagingSuffix = ".staging-";
constexpr mode_t kPrivateFolderBits = 0700;
constexpr const char* kReplacedSuffix = ".replaced-";
constexpr mode_t kFolderBits = 0777;

std::vector<std::string>& stagingFolders() {
    static std::vector<std::string> folders;
    return folders;
}

std::string fileNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

/// The permissions that a folder made in the usual way would have.
mode_t usualFolderBits() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kFolderBits & ~mask;
}

/// One sync for all that was written to the staging folder's volume.
void syncVolume(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) failFromErrno(folder);
    const int synced = ::syncfs(descriptor);
    ::close(descriptor);
    if (synced != 0) failFromErrno(folder);
}

} // namespace

StagedFolder::StagedFolder(const std::string& target) : target_(canonicalPath(target)) {
    // Hidden beside the target, so that it is on the same volume and nobody takes it for an export. The process's id
    // in the name keeps others from making it, so it can be listed before it is made, and a kill leaves none unlisted.
    const std::string start =
        joinPath(parentFolder(target_), "." + fileNameOf(target_) + kStagingSuffix) + std::to_string(::getpid()) + "-";
    for (int number = 0;; ++number) {
        staging_ = start + std::to_string(number);
        listed_ = std::make_unique<ListedTemporary>(staging_);
        if (::mkdir(staging_.c_str(), kPrivateFolderBits) == 0) break;
        const int error = errno;
        listed_.reset();
        if (error != EEXIST) {
            errno = error;
            failFromErrno(staging_);
        }
    }
    stagingFolders().push_back(staging_);
}

StagedFolder::~StagedFolder() {
    std::erase(stagingFolders(), staging_);
    if (!committed_) removeTree(staging_);
}

void StagedFolder::commit() {
    syncVolume(staging_);
    ::chmod(staging_.c_str(), usualFolderBits());

    std::string replaced;
    std::optional<ListedTemporary> listedReplaced;
    if (exists(target_)) {
        for (int number = 0; replaced.empty() || exists(replaced); ++number)
            replaced =
                joinPath(parentFolder(target_), "." + fileNameOf(target_) + kReplacedSuffix + std::to_string(number));
        // Listed before it moves, so that a kill before the new folder stands in its place puts it back.
        listedReplaced.emplace(replaced, Leftover::PutBack, target_);
        fileSystem().rename(target_, replaced);
    }
    try {
        fileSystem().rename(staging_, target_);
    } catch (...) {
        if (!replaced.empty()) fileSystem().rename(replaced, target_);
        throw;
    }
    committed_ = true;
    listed_.reset();
    std::erase(stagingFolders(), staging_);
    flushFolder(parentFolder(target_));
    if (!replaced.empty()) removeTree(replaced);
}

bool isStaged(const std::string& path) {
    return std::ranges::any_of(stagingFolders(), [&](const std::string& folder) {
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    });
}

} // namespace quillet::os
