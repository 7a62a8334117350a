#pragma once

#include "shell/CCommand.h"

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

} // namespace quillet
