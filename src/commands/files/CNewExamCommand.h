#pragma once

#include "shell/CCommand.h"
#include "windows/test/TestTypeChoice.h"

namespace quillet {

class MExam;
class MExamDocument;
class VExamWin;

/// Makes an empty test in the temporary folder and shows it in the main window, in place of what is there.
class CNewExamCommand final : public CCommand {
public:
    /// Asks for what `kind` leaves open. Without a `name` the test is "Untitled" and a number. `made` receives its
    /// window.
    explicit CNewExamCommand(TestKind kind = {}, MString name = {}, VExamWin** made = nullptr);

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 256000; }

    TestKind kind_;
    MString name_;
    VExamWin** made_;
};

/// An empty test with the options, styles, headings, headers and footers of the preferences, open on a new file in the
/// temporary folder. Null, after telling the user, when the file cannot be made.
MRefPtr<MExamDocument> createExamDocument(TestKind kind, const MString& name = {});

} // namespace quillet
