#pragma once

#include "shell/CCommand.h"
#include "util/MString.h"

#include <optional>

/// The commands that make, save and open search files, each of which is a search window's document.
namespace quillet {

class MSearchDocument;
class VSearchArchiveWin;

/// A new search in the temporary folder, "Untitled1.src", "Untitled2.src" ..., in a new search window.
class CNewSearch final : public CCommand {
public:
    /// With a path, the search goes there, with the extension "src".
    explicit CNewSearch(MString path = {}) : CCommand("New Search"), path_(std::move(path)) {}

    /// The number that the next untitled search gets.
    [[nodiscard]] static int nextUntitledNumber();

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 256000; }

    MString path_;
};

/// Saves the window's search under a name that the user chooses.
class CSearchSaveAs final : public CCommand {
public:
    /// With a target, nothing is asked.
    explicit CSearchSaveAs(VSearchArchiveWin& window, MString target = {})
        : CCommand("Search SaveAs"), window_(window), target_(std::move(target)) {}

private:
    bool prepare() override;
    bool doIt() override;

    VSearchArchiveWin& window_;
    MString target_;
};

/// Saves the window's search in its file.
class CSaveSearch final : public CCommand {
public:
    explicit CSaveSearch(VSearchArchiveWin& window) : CCommand("Save Search"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;

    VSearchArchiveWin& window_;
};

/// Opens a search file into the window, in place of the search it showed; that one stays when opening fails.
class COpenSearch final : public CCommand {
public:
    /// Without a path, the user chooses one.
    explicit COpenSearch(VSearchArchiveWin& window, MString path = {})
        : CCommand("Open Search"), window_(window), path_(std::move(path)) {}

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 204800; }

    VSearchArchiveWin& window_;
    MString path_;
};

/// Whether the search has no file of the user's yet, but only its untitled one in the temporary folder.
[[nodiscard]] bool isUntitledSearch(const MSearchDocument& document);

/// Asks for the ID of the question whose copies Find Related lists; nothing for Cancel.
[[nodiscard]] std::optional<MString> askRelatedQuestionID();

/// New Search for every window.
void registerSearchCommands();

} // namespace quillet
