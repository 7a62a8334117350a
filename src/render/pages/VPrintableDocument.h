#pragma once

#include "platform/gfx/PageSetup.h"

#include <optional>

namespace quillet {

/// The paper of something that can be printed. Layouts take their page size and margins from it, in whole points.
class VPrintableDocument {
public:
    virtual ~VPrintableDocument() = default;

    /// The default set-up as `initPrintJob` changed it, when it is first asked for. Paper under an inch is Letter.
    const gfx::PageSetup& getPageSetup() const;
    /// As if the user had chosen it.
    void setPageSetup(const gfx::PageSetup& setup);
    /// Runs the dialog; true when it was accepted.
    bool doPageSetup();
    /// Has `initPrintJob` asked again.
    void reinitPrintJob() { setup_.reset(); }

    /// Of the sheet as it is read.
    int paperWidth() const;
    int paperHeight() const;
    int printableWidth() const { return paperWidth() - leftMargin() - rightMargin(); }
    int printableHeight() const { return paperHeight() - topMargin() - bottomMargin(); }
    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;

protected:
    virtual void initPrintJob(gfx::PageSetup&) const {}
    virtual void pageSetupChanged() {}

private:
    mutable std::optional<gfx::PageSetup> setup_;
};

/// The paper of reports: the default size, with the margins that a new test has.
class ReportPaper final : public VPrintableDocument {
    void initPrintJob(gfx::PageSetup& setup) const override;
};

} // namespace quillet
