#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What a process that is killed leaves behind: the successors (".quillet-PID-N") beside the files that it was
/// replacing, and its private temporary folder ("quillet-PID-XXXXXX"). The process's id is in each name, so that what
/// belongs to a process that still runs is never touched.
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

} // namespace quillet::os
