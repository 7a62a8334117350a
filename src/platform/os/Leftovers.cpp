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
#include <vector>

namespace quillet::os {
namespace {

constexpr std::string_view kSuccessorStart = ".quillet-";
constexpr std::string_view kTemporaryStart = "quillet-";
/// A list of what one process is making outside its private temporary folder: "files-being-made-PID".
constexpr std::string_view kListStart = "files-being-made-";
/// A list being written, beside the list that it is to replace.
constexpr std::string_view kUnfinishedListEnd = ".new";
constexpr mode_t kListMode = 0600;

/// How a list's line says what to do with its path; a line that is only a path is removed.
constexpr char kRemoveIfEmptyMark = '?';
constexpr char kPutBackMark = '<';
/// Between the folder to put back and its place.
constexpr char kPlaceSeparator = '\t';

struct Entry {
    Leftover leftover = Leftover::Remove;
    std::string path;
    std::string place;
};

/// Empty when the paths cannot be told apart in a line, or would mean another file to a process in another folder.
std::string lineOf(const Entry& entry) {
    if (!entry.path.starts_with('/') || entry.path.find('\n') != std::string::npos) return {};
    switch (entry.leftover) {
    case Leftover::Remove: return entry.path;
    case Leftover::RemoveIfEmpty: return kRemoveIfEmptyMark + entry.path;
    case Leftover::PutBack:
        if ((entry.path + entry.place).find_first_of("\n\t") != std::string::npos || !entry.place.starts_with('/'))
            return {};
        return kPutBackMark + entry.path + kPlaceSeparator + entry.place;
    }
    return {};
}

Entry entryOf(std::string_view line) {
    if (line.starts_with(kRemoveIfEmptyMark)) return {Leftover::RemoveIfEmpty, std::string{line.substr(1)}, {}};
    if (!line.starts_with(kPutBackMark)) return {Leftover::Remove, std::string{line}, {}};
    const std::size_t separator = line.find(kPlaceSeparator);
    if (separator == std::string_view::npos) return {};
    return {Leftover::PutBack, std::string{line.substr(1, separator - 1)}, std::string{line.substr(separator + 1)}};
}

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

/// The bookkeeping never makes the work fail: a list that cannot be written only leaves more for the user to see. It
/// is written beside and renamed over, so that a kill never leaves half of it; `durable` waits for the disk.
void writeList(const Temporaries& list, bool durable) noexcept {
    if (list.listPath.empty()) return;
    if (list.paths.empty()) {
        ::unlink(list.listPath.c_str());
        return;
    }
    std::string text;
    for (const std::string& path : list.paths) text += path + '\n';
    const std::string unfinished = list.listPath + std::string{kUnfinishedListEnd};
    const int descriptor = ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kListMode);
    if (descriptor < 0) return;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0 && errno != EINTR) break;
        if (count > 0) written += static_cast<std::size_t>(count);
    }
    const bool complete = written == text.size() && (!durable || ::fdatasync(descriptor) == 0);
    ::close(descriptor);
    if (!complete || ::rename(unfinished.c_str(), list.listPath.c_str()) != 0) {
        ::unlink(unfinished.c_str());
        return;
    }
    if (durable) flushFolder(parentFolder(list.listPath));
}

/// Nothing at `path`, not even a link that leads nowhere.
bool isVacant(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

/// The lines of a list; a line without its end was never written whole, and may name only the start of a path.
std::vector<Entry> entriesIn(const std::string& list) {
    std::vector<Entry> entries;
    const Bytes bytes = readFile(list);
    std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        entries.push_back(entryOf(text.substr(0, end)));
    return entries;
}

/// A list of one process, or what is left of one that it was writing when it ended.
struct ListFile {
    std::int64_t owner = 0;
    std::string path;
    bool unfinished = false;
};

std::vector<ListFile> listsIn(const std::string& folder) {
    std::vector<ListFile> lists;
    for (const FolderEntry& entry : listFolder(folder)) {
        if (entry.isLink || entry.isFolder || !entry.name.starts_with(kListStart)) continue;
        const auto owner = leadingNumber(std::string_view{entry.name}.substr(kListStart.size()));
        const std::string path = joinPath(folder, entry.name);
        if (owner && (owner->second.empty() || owner->second == kUnfinishedListEnd) && isOwnedByUser(path))
            lists.push_back({owner->first, path, !owner->second.empty()});
    }
    return lists;
}

/// What the processes that still run list in `folder`: what they are making, which nobody else may remove.
std::set<std::string> pathsBeingMade(const std::string& folder) {
    std::set<std::string> paths;
    for (const ListFile& list : listsIn(folder))
        if (!list.unfinished && isProcessRunning(list.owner))
            for (const Entry& entry : entriesIn(list.path)) paths.insert(entry.path);
    return paths;
}

/// Does with one leftover of an ended process what its entry says; answers whether it went or was put back.
bool settle(const Entry& entry, const std::set<std::string>& beingMade) {
    struct stat status {};
    if (entry.path.empty() || beingMade.contains(entry.path) || ::lstat(entry.path.c_str(), &status) != 0 ||
        S_ISLNK(status.st_mode) || status.st_uid != ::getuid())
        return false;
    const bool folder = S_ISDIR(status.st_mode);
    switch (entry.leftover) {
    case Leftover::Remove: break;
    case Leftover::RemoveIfEmpty:
        if (folder || status.st_size != 0) return false;
        break;
    case Leftover::PutBack:
        if (!folder) return false;
        if (isVacant(entry.place)) {
            try {
                fileSystem().rename(entry.path, entry.place);
                flushFolder(parentFolder(entry.place));
                return true;
            } catch (const Failure&) {
                // Where it cannot go back it stays where it is, whole.
                return false;
            }
        }
        break;
    }
    // Another may have taken the name since, and whoever holds a file locked is working on it.
    if (!folder && isLocked(entry.path)) return false;
    return folder ? removeTree(entry.path) : removeFile(entry.path);
}

bool isInPrivateTemporaryFolder(const std::string& path) {
    return path.starts_with(joinPath(sharedTemporaryFolder(), temporaryFolderPrefix()));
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
    writeList(list, false);
}

int removeListedLeftovers(const std::string& folder) noexcept {
    int settled = 0;
    try {
        const std::set<std::string> beingMade = pathsBeingMade(folder);
        for (const ListFile& list : listsIn(folder)) {
            if (isProcessRunning(list.owner)) continue;
            if (!list.unfinished)
                for (const Entry& entry : entriesIn(list.path)) settled += settle(entry, beingMade);
            removeFile(list.path);
        }
    } catch (const Failure&) {
        // A list that cannot be read leaves what it names, as before there were lists.
    }
    return settled;
}

bool isBeingMade(const std::string& path) noexcept {
    try {
        Temporaries& list = temporaries();
        const std::lock_guard lock{list.mutex};
        return !list.listPath.empty() && pathsBeingMade(parentFolder(list.listPath)).contains(canonicalPath(path));
    } catch (...) {
        // Whoever cannot tell lets it be.
        return true;
    }
}

ListedTemporary::ListedTemporary(std::string path, Leftover leftover, std::string place) {
    if (isInPrivateTemporaryFolder(path)) return;
    relist(lineOf({leftover, std::move(path), std::move(place)}), leftover == Leftover::PutBack);
}

ListedTemporary::~ListedTemporary() {
    if (!line_.empty()) relist({});
}

void ListedTemporary::made() {
    if (line_.starts_with(kRemoveIfEmptyMark)) relist(line_.substr(1));
}

void ListedTemporary::relist(std::string line, bool durable) {
    Temporaries& list = temporaries();
    const std::lock_guard lock{list.mutex};
    if (const auto found = list.paths.find(line_); !line_.empty() && found != list.paths.end()) list.paths.erase(found);
    line_ = std::move(line);
    if (!line_.empty()) list.paths.insert(line_);
    writeList(list, durable);
}

} // namespace quillet::os
