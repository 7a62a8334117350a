/*
 * Serves two dialog layouts with one set of field names. A field that the loaded layout lacks
 * reads as empty and does not hold back OK, so neither the getters nor the check need to know the
 * mode.
 */
#include "export/DExportOptionsDialog.h"

#include <algorithm>

namespace quillet {

DExportOptionsDialog::DExportOptionsDialog(Mode mode)
    : DModalDialog("DExportOptionsDialog", mode == Mode::Pool ? "CBBExport" : "CWebCTExport") {
    if (mode == Mode::VistaFolder) window().setTitle("Export To WebCT Vista");
    window().onChange([this] { updateOk(); });
    // Sets the button for the fields as they stand before the first change.
    updateOk();
}

MString DExportOptionsDialog::textOf(std::string_view name) const {
    return findWidget(name) ? MString{field(name).text()} : MString{};
}

void DExportOptionsDialog::updateOk() {
    constexpr const char* kRequired[] = {"CSTEdPoolName", "CSTEdDir", "CSTEdCatName"};
    const auto isMissing = [this](const char* name) { return findWidget(name) && field(name).empty(); };
    button("CPButOK").setEnabled(std::ranges::none_of(kRequired, isMissing));
}

} // namespace quillet
