#pragma once

#include "export/CExportCommand.h"

namespace quillet {

class MBook;
class Progress;

/// What the export definition file in the preferences folder sets: whether Blackboard questions begin with their
/// label, and the whole line that names the folder of cached question copies.
struct ExportDefinition {
    bool preview = false;
    MString cacheSetting;
};

/// Reads the file up to its first empty line; a missing file gives the defaults.
ExportDefinition readExportDefinition(const MString& path);

/// Exports the questions selected in a testbank: by chapter, by section, one file for each question, or the outline
/// as a hierarchy, into one RTF file or a zip package, with `copies` regenerated copies of each question.
///
/// The run leaves every process-wide export setting, the export folders and the testbank's numbering as it found
/// them, on every way out; a package or file that was there before is replaced only by a complete one.
class CTestbankExport : public CExportCommand {
public:
    /// `selection` stands for the window's when there is no window.
    CTestbankExport(MBook& book, VDocumentWindow* owner, NodeList selection = {});

    const MString& getOutputPath() const { return outputPath_; }
    void setOutputPath(MString path) { outputPath_ = std::move(path); }
    int getCopies() const { return copies_; }
    /// 1 to 99.
    void setCopies(int copies);
    const MString& getCacheSetting() const { return cacheSetting_; }
    void setCacheSetting(MString line) { cacheSetting_ = std::move(line); }
    /// Questions written by the last run, and the files it wrote.
    int exportedQuestions() const { return exportedQuestions_; }
    int filesWritten() const { return filesWritten_; }

    /// The run without its window: false when it stopped before writing or could not write the output.
    bool exportTo(Progress& progress);

    /// Whether every question of the testbank is selected, so that a package may list all its resources.
    bool exportsWholeTestbank() const { return wholeTestbank_; }

    /// The file name that the format commands propose for the selection.
    MString proposedName(const MString& extension) const;

protected:
    bool prepare() override;
    bool doIt() override;

    MBook& book() const;
    const NodeList& selection() const { return selection_; }
    /// The selection's questions, counted.
    int selectedQuestionCount() const;
    /// The file chooser; false when it was cancelled.
    bool chooseOutput(const MString& prompt, const MString& fileKind, const MString& extension, const MString& name);
    /// Runs the options dialog of the VRS formats; false on Cancel.
    bool runVrsDialog(const char* resource);
    bool runCustomExportDialog();

    bool wholeTestbank_ = false;

private:
    friend class TestbankWalk;

    NodeList selection_;
    MString outputPath_;
    MString cacheSetting_;
    int copies_ = 1;
    int exportedQuestions_ = 0;
    int filesWritten_ = 0;
};

/// Fixes the settings of a format, proposes a name from the selection and asks for the file.
class CExportQti final : public CTestbankExport {
public:
    using CTestbankExport::CTestbankExport;

private:
    bool prepare() override;
};

class CExportVrs final : public CTestbankExport {
public:
    using CTestbankExport::CTestbankExport;

private:
    bool prepare() override;
};

class CExportVrsml2 final : public CTestbankExport {
public:
    using CTestbankExport::CTestbankExport;

private:
    bool prepare() override;
};

class CExportQy final : public CTestbankExport {
public:
    using CTestbankExport::CTestbankExport;

private:
    bool prepare() override;
};

/// The five export commands of the testbank window.
void registerTestbankExportCommands();

} // namespace quillet
