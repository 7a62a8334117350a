/*
 * Keeps one page set-up for each document, made on first use and replaced by the dialog or a
 * caller. Both ways go through the same check of the paper size, so the measures below can rely on
 * it. `pageSetupChanged` is called for a replacement, not for the first set-up or after
 * `reinitPrintJob`.
 */
#include "render/pages/VPrintableDocument.h"

#include "render/devices/DrawingTerms.h"

namespace quillet {

namespace {

gfx::PageSetup withUsablePaper(gfx::PageSetup setup) {
    const gfx::PageSetup letter;
    // The sides are checked apart: too narrow a sheet gets Letter's width and keeps its own
    // height.
    if (setup.paperWidth < kRenderResolution) setup.paperWidth = letter.paperWidth;
    if (setup.paperHeight < kRenderResolution) setup.paperHeight = letter.paperHeight;
    return setup;
}

} // namespace

const gfx::PageSetup& VPrintableDocument::getPageSetup() const {
    // Waits for the first call because a constructor of this base could not reach an override of
    // `initPrintJob`.
    if (!setup_) {
        gfx::PageSetup setup = gfx::defaultPageSetup();
        initPrintJob(setup);
        setup_ = withUsablePaper(setup);
    }
    return *setup_;
}

void VPrintableDocument::setPageSetup(const gfx::PageSetup& setup) {
    setup_ = withUsablePaper(setup);
    pageSetupChanged();
}

bool VPrintableDocument::doPageSetup() {
    // The dialog works on a copy, so cancelling leaves the set-up as it was.
    gfx::PageSetup setup = getPageSetup();
    if (!gfx::printDialogs().choosePageSetup(setup)) return false;
    setPageSetup(setup);
    return true;
}

int VPrintableDocument::paperWidth() const {
    return getPageSetup().pageSize().width;
}

int VPrintableDocument::paperHeight() const {
    return getPageSetup().pageSize().height;
}

int VPrintableDocument::leftMargin() const {
    // The cast drops the fraction: 36.9 becomes 36.
    return static_cast<int>(getPageSetup().margins.left);
}

int VPrintableDocument::rightMargin() const {
    return static_cast<int>(getPageSetup().margins.right);
}

int VPrintableDocument::topMargin() const {
    return static_cast<int>(getPageSetup().margins.top);
}

int VPrintableDocument::bottomMargin() const {
    return static_cast<int>(getPageSetup().margins.bottom);
}

void ReportPaper::initPrintJob(gfx::PageSetup& setup) const {
    setup.margins = {.top = 36, .left = 36, .bottom = 43, .right = 36};
}

} // namespace quillet
