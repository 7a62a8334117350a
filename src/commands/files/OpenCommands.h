#pragma once

#include "shell/CCommand.h"

#include <string>

/// The commands that bring a file into the main window, in place of what is there. Without a path each asks for one.
namespace quillet {

class COpenTestbank final : public CCommand {
public:
    explicit COpenTestbank(MString path = {}) : CCommand("Open Testbank"), path_(std::move(path)) {}

private:
    bool prepare() override;
    bool doIt() override;
    void recoverFromFailure() override;
    std::size_t memoryNeeded() const override { return 256000; }

    MString path_;
};

class COpenExam final : public CCommand {
public:
    explicit COpenExam(MString path = {}) : CCommand("Open Exam"), path_(std::move(path)) {}

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 256000; }

    MString path_;
};

/// Opens a file from the command line, the desktop or the list of recent files, by its extension. A testbank joins the
/// library, and is opened for editing only when the preferences allow that.
void openDocumentFile(const MString& path);
/// A path as the system gives it, from the command line or a drop. One whose name is not UTF-8 cannot be read, and
/// the user is told so, rather than that the file is not there.
void openDocumentFromSystem(const std::string& path);

} // namespace quillet
