#pragma once

#include "platform/gfx/PageSetup.h"

namespace quillet::test {

/// While it lives, the print dialog is answered with "all pages, to this PDF file".
class PdfPrinter final : private gfx::PrintDialogs {
public:
    explicit PdfPrinter(std::string pdfPath) : path(std::move(pdfPath)) { gfx::installPrintDialogs(this); }
    ~PdfPrinter() override { gfx::installPrintDialogs(nullptr); }

    const std::string path;
    int dialogsShown = 0;

private:
    bool choosePageSetup(gfx::PageSetup&) override { return false; }
    bool chooseSettings(gfx::PrintSettings& settings, const gfx::PageSetup&, const std::string&) override {
        ++dialogsShown;
        settings.pdfPath = path;
        return true;
    }
};

} // namespace quillet::test
