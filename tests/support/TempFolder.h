#pragma once

#include "platform/os/Folders.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::test {

/// An empty folder that goes, with all it holds, at the end of the scope.
class TempFolder {
public:
    TempFolder() : path_(os::createPrivateFolder(os::sharedTemporaryFolder(), "quillet-test-")) {}
    ~TempFolder() { os::removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return os::joinPath(path_, name); }

    /// The names of what it holds, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const os::FolderEntry& entry : os::listFolder(path_)) result.push_back(entry.name);
        return result;
    }

private:
    std::string path_;
};

/// An empty folder that is the process's current folder for the scope, where nothing should land.
class TempCurrentFolder : public TempFolder {
public:
    TempCurrentFolder() : before_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
    ~TempCurrentFolder() { std::filesystem::current_path(before_); }
    TempCurrentFolder(const TempCurrentFolder&) = delete;
    TempCurrentFolder& operator=(const TempCurrentFolder&) = delete;

private:
    std::filesystem::path before_;
};

} // namespace quillet::test
