#pragma once

#include "export/ExportSettings.h"
#include "widgets/DModalDialog.h"

namespace quillet {

class MProblemSet;

/// Every option of a testbank export in one dialog, saved in and loaded from export profiles. It shows the settings it
/// is given and writes them back only on OK; a loaded profile only reaches the dialog.
class DCustomExportDialog final : public DModalDialog {
public:
    /// `testbank` names the descriptor boxes; it may be null.
    DCustomExportDialog(ExportSettings& settings, const MProblemSet* testbank);

    /// Settings into the dialog, and back.
    void show(const ExportSettings& settings);
    void store(ExportSettings& settings) const;

    /// Ask for a profile and write the dialog into it, or read it into the dialog.
    void doSaveBut();
    void doLoadBut();

    static void registerHandlers();

private:
    bool canClose() override;

    ExportSettings& settings_;
};

/// Export profiles: one value for each setting, under its number, in a settings file.
bool saveExportProfile(const MString& path, const ExportSettings& settings);
/// False, and the user is told, when the file is no profile; it is left as it was.
bool loadExportProfile(const MString& path, ExportSettings& settings);

} // namespace quillet
