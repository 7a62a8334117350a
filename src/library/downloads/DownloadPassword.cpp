/*
 * Runs a modal dialog with one field bound to a local string, returned unless the user cancels.
 */
#include "library/downloads/DownloadPassword.h"

#include "widgets/DModalDialog.h"

namespace quillet {

std::optional<MString> askDownloadPassword() {
    MString password;
    DModalDialog dialog{"CDLPassWrd"};
    dialog.map("CSTEdPassword", password);
    if (!dialog.run()) return std::nullopt;
    return password;
}

} // namespace quillet
