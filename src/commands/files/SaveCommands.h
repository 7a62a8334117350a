#pragma once

#include "shell/CCommand.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/test/TestTypeChoice.h"

/// The commands that write documents. Run them with `runCommand`: a save is never an undo step.
/// Each tells the user when it fails, and then leaves the file and the window's edit state as they were.
namespace quillet {

class VBookWin;
class VDocumentWindow;
class VExamWin;

/// Writes a test that has a file back to it.
class CSaveExam final : public CCommand {
public:
    explicit CSaveExam(VExamWin& window, CheckContent check = CheckContent::Yes);

private:
    bool prepare() override;
    bool doIt() override;

    VExamWin& window_;
    CheckContent check_;
};

/// Asks for a file, saves the test there as a test of the given kind, and goes on with that file.
class CExamSaveAsCommand : public CCommand {
public:
    /// As a test of its present kind.
    explicit CExamSaveAsCommand(VExamWin& window, CheckContent check = CheckContent::Yes);
    CExamSaveAsCommand(VExamWin& window, TestKind kind, CheckContent check = CheckContent::Yes);

protected:
    bool prepare() override;

    TestKind kind_;

private:
    bool doIt() override;

    VExamWin& window_;
    CheckContent check_;
    MString path_;
};

/// The same, after asking for the kind.
class CExamSaveAsType final : public CExamSaveAsCommand {
public:
    explicit CExamSaveAsType(VExamWin& window) : CExamSaveAsCommand(window, TestKind{}) {}

private:
    bool prepare() override;
};

/// What Save does for a test: `CSaveExam`, or `CExamSaveAsCommand` while it has no file.
bool saveExam(VExamWin& window, CheckContent check = CheckContent::Yes);

class CSaveTestbank final : public CCommand {
public:
    explicit CSaveTestbank(VDocumentWindow& window) : CCommand("Save Testbank"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;

    VDocumentWindow& window_;
};

/// Asks for a file, copies the testbank into it, and goes on with the copy in the same window.
class CTestbankSaveAs final : public CCommand {
public:
    explicit CTestbankSaveAs(VBookWin& window) : CCommand("Testbank SaveAs"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;

    VBookWin& window_;
    MString path_;
};

/// "Biology_1.BOK" after "Biology.BOK", then "Biology_2.BOK".
MString proposeCopyName(const MString& fileName);

} // namespace quillet
