#pragma once

#include "support/WindowDriver.h"

#include <string>

namespace quillet::test {

/// Expects the test window's export dialog, chooses the format of radio button `button` there and answers what that
/// format asks before its file is chosen: that plain text loses formatting, and the names that a package needs.
void expectTestExportDialogs(WindowDriver& ui, const std::string& button);

} // namespace quillet::test
