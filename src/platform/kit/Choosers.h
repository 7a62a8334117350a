#pragma once

#include "platform/kit/Text.h"

#include <optional>
#include <string>
#include <vector>

/// File and folder choosers. Paths are UTF-8; a cancelled chooser answers nothing.
namespace quillet::kit {

struct FileFilter {
    Text description;     ///< "Testbanks" or "Testbanks (*.bok)"
    std::string patterns; ///< "*.bok *.bos"; case is ignored

    /// Whether a file's name fits one of the patterns.
    [[nodiscard]] bool matches(std::string_view path) const;
};

struct FileRequest {
    Text prompt = {};
    std::string start = {}; ///< the folder to open in, or a file in it
    std::string name = {};  ///< the proposed file name
    std::vector<FileFilter> filters = {};
    /// The answer names a folder that the caller makes, replacing one of that name: a name of a folder in the name
    /// field answers with that folder once its replacing is confirmed, rather than opening it; the name of a file, or
    /// one in a folder that does not exist, is refused.
    bool makesFolder = false;
};

[[nodiscard]] std::optional<std::string> chooseFileToOpen(const FileRequest& request);
/// Empty when cancelled.
[[nodiscard]] std::vector<std::string> chooseFilesToOpen(const FileRequest& request);
/// A name that fits none of the filters gets the chosen filter's extension. Replacing a file has been confirmed.
[[nodiscard]] std::optional<std::string> chooseFileToSave(const FileRequest& request);
[[nodiscard]] std::optional<std::string> chooseFolder(const Text& prompt, const std::string& start = {});

} // namespace quillet::kit
