#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MExam;
class MExamDocument;
class VExamWin;

/// Imports a package of another program as a new test, shown in the main window. Never an undo step: the new test is
/// simply closed if it is not wanted.
class CImportXml : public CCommand {
public:
    CImportXml();
    ~CImportXml() override;

protected:
    /// The file to import, chosen by the user; false when cancelled.
    virtual bool chooseFile() { return false; }
    /// A new web test named for the chosen file, in a folder of its own in the temporary folder, with the defaults
    /// of the preferences.
    bool createTargetTest();
    /// Closes the test and deletes its file.
    void discardTargetTest();
    bool openTestWindow();

    [[nodiscard]] const MString& sourcePath() const noexcept { return source_; }
    void setSourcePath(MString path) { source_ = std::move(path); }
    [[nodiscard]] MExam& exam() const { return *exam_; }

private:
    bool prepare() override { return chooseFile(); }
    std::size_t memoryNeeded() const override { return 512000; }

    MString source_;
    MRefPtr<MExamDocument> document_;
    MRefPtr<MExam> exam_;
};

/// The import of a zip archive.
class CImportZip : public CImportXml {
protected:
    bool chooseFile() override;
};

/// A WebCT Campus Edition or Vista export package, an IMS content package of QTI items.
class CImportWebCT final : public CImportZip {
private:
    bool doIt() override;
};

/// Lets the main window import a package as a new test.
void registerPackageImportCommands();

} // namespace quillet
