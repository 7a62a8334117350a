#include "platform/os/Leftovers.h"

#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::os {
namespace {

constexpr std::string_view kSuccessorStart = ".quillet-";
constexpr std::string_view kTemporaryStart = "quillet-";

/// The digits at the start of `text`, and what follows them.
std::optional<std::pair<std::int64_t, std::string_view>> leadingNumber(std::string_view text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data() || number <= 0) return std::nullopt;
    return std::pair{number, text.substr(static_cast<std::size_t>(end - text.data()))};
}

bool isOwnedByUser(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && status.st_uid == ::getuid();
}

bool isEndedLeftover(const std::string& folder, const FolderEntry& entry, std::string_view start, bool isFolder) {
    if (entry.isLink || entry.isFolder != isFolder || !entry.name.starts_with(start)) return false;
    const auto owner = leftoverOwner(entry.name);
    return owner && !isProcessRunning(*owner) && isOwnedByUser(joinPath(folder, entry.name));
}

template <class Remove>
int removeEnded(const std::string& folder, std::string_view start, bool isFolder, Remove remove) noexcept {
    int removed = 0;
    try {
        for (const FolderEntry& entry : listFolder(folder))
            if (isEndedLeftover(folder, entry, start, isFolder)) removed += remove(joinPath(folder, entry.name));
    } catch (const Failure&) {
        // A folder that cannot be read has nothing that we could remove.
    }
    return removed;
}

} // namespace

std::string successorName(std::int64_t number) {
    return std::string{kSuccessorStart} + std::to_string(::getpid()) + "-" + std::to_string(number);
}

std::string temporaryFolderPrefix() {
    return std::string{kTemporaryStart} + std::to_string(::getpid()) + "-";
}

std::optional<std::int64_t> leftoverOwner(std::string_view name) {
    const bool successor = name.starts_with(kSuccessorStart);
    if (!successor && !name.starts_with(kTemporaryStart)) return std::nullopt;
    const auto owner = leadingNumber(name.substr((successor ? kSuccessorStart : kTemporaryStart).size()));
    if (!owner || !owner->second.starts_with('-') || owner->second.size() < 2) return std::nullopt;
    return owner->first;
}

bool isProcessRunning(std::int64_t id) {
    return id == ::getpid() || ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

int removeEndedSuccessors(const std::string& folder) noexcept {
    return removeEnded(folder, kSuccessorStart, false, [](const std::string& path) { return removeFile(path); });
}

int removeEndedTemporaryFolders() noexcept {
    return removeEnded(sharedTemporaryFolder(), kTemporaryStart, true,
                       [](const std::string& path) { return removeTree(path); });
}

} // namespace quillet::os
