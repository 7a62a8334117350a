#include "shell/VHelpWin.h"

#include "platform/kit/Controls.h"
#include "platform/kit/PageView.h"

namespace quillet {
namespace {

constexpr std::string_view kPage = "CPageHelp";

} // namespace

VHelpWin::VHelpWin() : VWindow("VHelpWin") {
    auto& page = get<kit::PageView>(kPage);
    page.after(kit::Msg::PageChanged, [this, &page] {
        setTitle(page.pageTitle().empty() ? std::u16string{u"Quillet Help"} : page.pageTitle());
        button("CPButBack").setEnabled(page.canGoBack());
    });
    button("CPButBack").setEnabled(false);
    button("CPButBack").onClick([&page] { page.goBack(); });
    button("CPButClose").onClick([this] { close(); });
}

bool VHelpWin::showPage(const std::string& path) {
    auto& page = get<kit::PageView>(kPage);
    if (!page.showPage(path)) return false;
    show();
    return true;
}

std::string VHelpWin::pagePath() const {
    return get<kit::PageView>(kPage).pagePath();
}

bool showHelpPage(const std::string& path) {
    const auto open = openWindows<VHelpWin>();
    VHelpWin& window = open.empty() ? makeWindow<VHelpWin>() : *open.front();
    if (window.showPage(path)) return true;
    if (open.empty()) window.close();
    return false;
}

} // namespace quillet
