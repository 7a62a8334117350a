#pragma once

#include <memory>
#include <string>

namespace quillet::os {

class ListedTemporary;

/// A folder that is written in private and put in place whole, for work that writes many files. What is written goes
/// into a private folder beside the target, and a file replaced there is not synced on its own; `commit` syncs them
/// all at once, puts the folder in the target's place and only then removes the folder that was there. Until the
/// commit the target is untouched; without one, what was written goes. What a killed process left is listed for the
/// next start (see `listTemporariesIn`), which removes the staged folder and, when the kill came between the folder's
/// moving aside and the new one's taking its place, moves the old one back: a whole folder always stands there.
/// Throws `Failure`.
class StagedFolder {
public:
    explicit StagedFolder(const std::string& target);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    /// Where to write what is to be at `target`.
    [[nodiscard]] const std::string& path() const { return staging_; }
    void commit();

private:
    std::string target_;
    std::string staging_;
    std::unique_ptr<ListedTemporary> listed_;
    bool committed_ = false;
};

/// Whether `path` lies in a folder that is being staged, whose files wait for the folder's one sync.
[[nodiscard]] bool isStaged(const std::string& path);

} // namespace quillet::os
