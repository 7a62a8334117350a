#include "platform/os/Leftovers.h"

#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::os {
namespace {

constexpr std::string_view kSuccessorStart = ".quillet-";
constexpr std::string_view kTemporaryStart = "quillet-";
/// A list of what one process is making outside its private temporary folder: "files-being-made-PID".
constexpr std::string_view kListStart = "files-being-made-";
constexpr mode_t kListMode = 0600;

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

/// This process's list, kept on disk as one path a line; the update check's thread writes files too.
struct Temporaries {
    std::mutex mutex;
    std::string listPath;
    std::multiset<std::string> paths;
};

Temporaries& temporaries() {
    static Temporaries instance;
    return instance;
}

/// The bookkeeping never makes the work fail: a list that cannot be written only leaves more for the user to see.
void writeList(const Temporaries& list) noexcept {
    if (list.listPath.empty()) return;
    if (list.paths.empty()) {
        ::unlink(list.listPath.c_str());
        return;
    }
    std::string text;
    for (const std::string& path : list.paths) text += path + '\n';
    const int descriptor = ::open(list.listPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kListMode);
    if (descriptor < 0) return;
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0 && errno != EINTR) break;
        if (count > 0) written += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
}

bool isInPrivateTemporaryFolder(const std::string& path) {
    return path.starts_with(joinPath(sharedTemporaryFolder(), temporaryFolderPrefix()));
}

/// Removes what one ended process listed; answers how many went.
int removeListed(const std::string& list) {
    int removed = 0;
    const Bytes bytes = readFile(list);
    std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string path{text.substr(0, end)};
        text.remove_prefix(std::min(end + 1, text.size()));
        struct stat status {};
        if (path.empty() || ::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode) ||
            status.st_uid != ::getuid())
            continue;
        removed += S_ISDIR(status.st_mode) ? removeTree(path) : removeFile(path);
    }
    removeFile(list);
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

void listTemporariesIn(const std::string& folder) {
    Temporaries& list = temporaries();
    const std::lock_guard lock{list.mutex};
    list.listPath = joinPath(folder, std::string{kListStart} + std::to_string(::getpid()));
    writeList(list);
}

int removeListedLeftovers(const std::string& folder) noexcept {
    int removed = 0;
    try {
        for (const FolderEntry& entry : listFolder(folder)) {
            if (entry.isLink || entry.isFolder || !entry.name.starts_with(kListStart)) continue;
            const auto owner = leadingNumber(std::string_view{entry.name}.substr(kListStart.size()));
            const std::string list = joinPath(folder, entry.name);
            if (owner && owner->second.empty() && !isProcessRunning(owner->first) && isOwnedByUser(list))
                removed += removeListed(list);
        }
    } catch (const Failure&) {
        // A list that cannot be read leaves what it names, as before there were lists.
    }
    return removed;
}

ListedTemporary::ListedTemporary(std::string path) {
    if (path.find('\n') != std::string::npos || isInPrivateTemporaryFolder(path)) return;
    Temporaries& list = temporaries();
    const std::lock_guard lock{list.mutex};
    path_ = std::move(path);
    list.paths.insert(path_);
    writeList(list);
}

ListedTemporary::~ListedTemporary() {
    if (path_.empty()) return;
    Temporaries& list = temporaries();
    const std::lock_guard lock{list.mutex};
    if (const auto found = list.paths.find(path_); found != list.paths.end()) list.paths.erase(found);
    writeList(list);
}

} // namespace quillet::os
