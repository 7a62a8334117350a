#pragma once

#include "render/pages/VPrintableDocument.h"
#include "render/pages/reports/TextReportLayout.h"
#include "shell/VAppWindow.h"

#include <functional>
#include <optional>
#include <string>

namespace quillet {

class MProblemSet;

/// Asks for the text file of a report, proposing the last path or else the testbank's short name with ".TXT" in the
/// documents folder, and has `write` write it (throwing `Failure`). The chosen path, or none when the user cancelled
/// or the file could not be made, which the user has been told.
std::optional<MString> saveReportAsText(const MString& shortName, const MString& lastPath,
                                        const std::function<void(const std::string&)>& write);

/// Shows a list of issues on pages, to be read, printed or saved as text. It asks before it closes unsaved.
class VReportWin final : public VAppWindow {
public:
    /// Each line of `report` is an issue, as `TextReportLayout` reads it. An empty `prompt` leaves the standard one.
    /// The window keeps only the problem set's name, and may outlive it.
    static VReportWin& openReport(const MString& report, const MProblemSet& problemSet, const MString& prompt = {});

    VReportWin(const MString& report, const MProblemSet& problemSet, const MString& prompt);

    const MString& getReportText() const { return report_; }
    /// For a report that the work it tells of can make again, such as an export's: quitting the program closes it
    /// without asking.
    void closeWithoutAskingOnQuit() { asksOnQuit_ = false; }
    /// Asks for a file. False when none was chosen or it could not be written.
    bool saveAsText();

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void pruneMenus() override;
    bool confirmClose() override;

private:
    void paginate();
    void drawPages(gfx::Port& port, const gfx::Rect& area);

    MString report_;
    MString shortName_;
    MString savedPath_; ///< Empty until a save has succeeded.
    bool asksOnQuit_ = true;
    ReportPaper paper_;
    TextReportLayout layout_{paper_, report_};
};

} // namespace quillet
