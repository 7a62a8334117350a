#pragma once

#include "render/pages/VPrintableDocument.h"
#include "shell/VAppWindow.h"
#include "tools/checks/CheckReportLayout.h"

namespace quillet {

/// The report of an editorial check run, on pages: by chapter at first, by question after View > By Question. It
/// prints ("Print Errors"), saves as text, and asks before it closes unsaved. In the view by question a click on a
/// question's block selects that question in its testbank's window.
class VChkRprt final : public VAppWindow {
public:
    /// Opens it on screen.
    static VChkRprt& openReport(EditorialReport report);

    explicit VChkRprt(EditorialReport report);

    [[nodiscard]] const EditorialReport& getReport() const { return report_; }
    [[nodiscard]] CheckReportLayout& getLayout() { return layout_; }
    [[nodiscard]] bool isByChapter() const { return layout_.isByChapter(); }
    void setByChapter(bool byChapter);
    /// Asks for a file. False when none was chosen or it could not be written.
    bool saveAsText();
    /// Shows the question under the point of the report panel, or says why it cannot.
    void revealQuestionAt(gfx::Point point);

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    /// The checked testbank's, so that the report, which leads to its questions, closes before it does.
    [[nodiscard]] MRefPtr<MDocument> getEditedDocument() const override;
    /// Keeps the page set-up and the view switch, whose numbers the main window's commands share.
    void pruneMenus() override;
    bool confirmClose() override;

private:
    void relayout();
    void drawPages(gfx::Port& port, const gfx::Rect& area);

    EditorialReport report_;
    ReportPaper paper_;
    CheckReportLayout layout_{paper_, report_};
    MString savedPath_; ///< Empty until a save has succeeded.
};

inline constexpr const char* kCannotReachQuestion =
    "Sorry, I cannot access the testbank that belongs to this question.";
inline constexpr const char* kCloseUnsavedReport = "Are you sure you want to close the report without saving?";

} // namespace quillet
