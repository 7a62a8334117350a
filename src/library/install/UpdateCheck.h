#pragma once

#include <optional>
#include <string>

/// Whether a newer version of the program exists. The server is asked for the installed version's name and answers
/// "0" when there is none newer. The question is asked on a worker thread, the program's only one, which touches
/// nothing but the network and one flag file: the server's version file when there is a newer version, or a copy of
/// the installed one. The main thread polls for that file and turns it into the stored update state.
namespace quillet {

enum class UpdateState { Unknown = 0, UpToDate = 1, OutOfDate = 2 };

/// The files that a check reads and writes.
struct UpdateFiles {
    std::string versionFile; ///< The installed "versionname"; its first line names the version.
    std::string flagFile;
};

/// The installed version's name; nothing when the file cannot be read or is empty.
[[nodiscard]] std::optional<std::string> readInstalledVersionName(const std::string& versionFile);

/// 1 when a newer version exists, 0 when none, -1 when the server cannot tell. Blocking; any thread.
[[nodiscard]] int checkForUpdate(const std::string& baseUrl, const std::string& versionFile);

/// Starts the worker for `baseUrl` after deleting the flag file; false, and nothing starts, for an empty address. While
/// a check runs it answers true and touches nothing, so that the flag file that check writes is kept.
bool startUpdateCheck(const std::string& baseUrl, const UpdateFiles& files);
[[nodiscard]] bool isUpdateCheckRunning();
/// Has a running worker give up its transfer, which it does within about a second, and waits until it has ended, so
/// that no transfer outlives the program's shut-down. The flag file is left as the worker left it; the polls begin
/// again as at start, so that the next poll starts a check.
void endUpdateCheck();

/// One poll of the main thread. When the worker has finished and left its flag file, compares the two files
/// (ignoring case; only when checks are `enabled`) and deletes the flag file. When no check has been started since
/// the last result, starts one with `baseUrl`. `keepPolling` is set while the worker runs.
UpdateState pollUpdateCheck(const std::string& baseUrl, const UpdateFiles& files, bool enabled, bool& keepPolling);

} // namespace quillet
