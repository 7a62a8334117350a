#pragma once

#include "widgets/VWindow.h"

#include <string>

namespace quillet {

/// The help pages in a window of the program's own, for a desktop that has no web browser to show them. Its links
/// lead from page to page, and Back returns.
class VHelpWin final : public VWindow {
public:
    VHelpWin();

    /// Shows it, in front, with the page of that file; false when there is no such file.
    bool showPage(const std::string& path);
    [[nodiscard]] std::string pagePath() const;
};

/// Shows that page in the one help window, the window that is open or a new one; false when there is no such file.
bool showHelpPage(const std::string& path);

} // namespace quillet
