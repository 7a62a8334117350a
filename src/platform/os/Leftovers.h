#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What a process that is killed leaves behind: the successors (".quillet-PID-N") beside the files that it was
/// replacing, its private temporary folder ("quillet-PID-XXXXXX"), and whatever else it was making outside that
/// folder, such as a download. The process's id is in each name or list, so that what belongs to a process that still
/// runs is never touched.
namespace quillet::os {

/// The name of a successor that this process makes: `number` tells it from the others.
std::string successorName(std::int64_t number);
/// The start of the name of this process's private temporary folder.
std::string temporaryFolderPrefix();

/// The id of the process that made a successor or a private temporary folder of that name; nothing for another name.
std::optional<std::int64_t> leftoverOwner(std::string_view name);
/// Whether a process with that id runs on this machine, whoever it belongs to.
bool isProcessRunning(std::int64_t id);

/// Removes from the folder the successors of processes that no longer run. Answers how many went; never throws.
int removeEndedSuccessors(const std::string& folder) noexcept;
/// Removes the user's private temporary folders of processes that no longer run, with all they hold.
int removeEndedTemporaryFolders() noexcept;

/// Where this process lists the files and folders that it is making outside its private temporary folder, so that the
/// next start can remove what it leaves when it is killed: a list of its own in `folder` (the settings folder), which
/// goes when it empties. Until this is called nothing is listed.
void listTemporariesIn(const std::string& folder);
/// Does with what the lists in `folder` of processes that no longer run name as each says (see `Leftover`; links and
/// what belongs to another user are let be), and removes the lists. Answers how many went or were put back; never
/// throws.
int removeListedLeftovers(const std::string& folder) noexcept;
/// Whether a process that still runs, this one included, lists `path` where this one lists: it is making it, and
/// nobody else may remove it. Never throws; true when it cannot tell.
bool isBeingMade(const std::string& path) noexcept;

/// What the next start does with something that a process which no longer runs listed. Whatever a process that still
/// runs holds locked is let be.
enum class Leftover {
    Remove, ///< Made by the process alone: removed, a folder with all it holds.
    /// A file that the process is about to make under a name that another may take first (a working copy beside the
    /// user's file): removed only while it is empty, since until the process has made it, it may be another's.
    RemoveIfEmpty,
    /// A folder that the process moved aside from `place` to put another there: moved back when nothing is at `place`,
    /// and removed when something is, so that a folder always stands there.
    PutBack,
};

/// A file or folder at `path` that this process makes outside its private temporary folder, listed for as long as
/// this lives; the owner removes it or makes it the user's before then. Paths inside the private folder are not
/// listed, since that folder goes whole. A `PutBack` is on the disk before the constructor returns, so that it lasts
/// through a power cut.
class ListedTemporary {
public:
    explicit ListedTemporary(std::string path, Leftover leftover = Leftover::Remove, std::string place = {});
    ~ListedTemporary();
    ListedTemporary(const ListedTemporary&) = delete;
    ListedTemporary& operator=(const ListedTemporary&) = delete;

    /// This process has made the `RemoveIfEmpty` file: from now on the next start removes it whatever it holds.
    void made();

private:
    void relist(std::string line, bool durable = false);

    std::string line_; ///< As the list holds it; empty when nothing is listed.
};

} // namespace quillet::os
