#pragma once

#include "platform/kit/Widget.h"

#include <string>

namespace quillet::kit {

/// Shows a page of HTML that the program ships, such as its help, with its pictures, and follows its links: to
/// another such page in place, and to an address elsewhere with the desktop's own program.
class PageView : public Widget {
public:
    PageView();

    /// Shows the page of that file, at the anchor after a "#"; false when there is no such file.
    bool showPage(const std::string& path);
    /// The file of the page shown, without its anchor; empty before the first.
    [[nodiscard]] std::string pagePath() const;
    /// Its title, as the page names it.
    [[nodiscard]] std::u16string pageTitle() const;
    /// What the page shows, as plain text.
    [[nodiscard]] std::u16string text() const;
    /// As a click on a link to `target` would, which may be relative to the page shown.
    void followLink(const std::string& target);
    /// To the page shown before; false when there is none.
    bool goBack();
    [[nodiscard]] bool canGoBack() const;
};

} // namespace quillet::kit
