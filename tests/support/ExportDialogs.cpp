/*
 * Sets up the answers to the dialogs of one export: the format choice first, then the follow-up
 * question of those formats that have one.
 */
#include "support/ExportDialogs.h"

namespace quillet::test {

void expectTestExportDialogs(WindowDriver& ui, const std::string& button) {
    // `button` is copied into the handler, which therefore doesn't depend on the caller's string
    // staying alive.
    ui.expectDialog("CExamExport", [&ui, button] {
        ui.click(button);
        ui.click("CPButExport");
    });
    if (button == "CRButPlainText") ui.expectAlert("lost upon conversion to TEXT", "Yes");
    if (button == "CRButBB6")
        ui.expectDialog("CBBExport", [&ui] {
            ui.enter("CSTEdPoolName", "Cells");
            ui.click("CPButOK");
        });
    if (button == "CRButWebCT" || button == "CRButWebCT4")
        ui.expectDialog("CWebCTExport", [&ui] {
            ui.enter("CSTEdDir", "cells");
            ui.enter("CSTEdCatName", "Biology");
            ui.click("CPButOK");
        });
    if (button == "CRButTressal") ui.expectDialog("CTressalExport", [&ui] { ui.click("CPButOK"); });
}

} // namespace quillet::test
