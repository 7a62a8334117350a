/*
 * Runs the downloads page inside a window it is given: it asks a server for packages, shows them a
 * page at a time and installs the selected one. Both ways of asking pass through requestList,
 * which needs the publisher first, then replaces pages_ and returns to page 1. showPage fills the
 * list and refresh sets the buttons, both from pages_ and currentPage_. The rows hold only titles,
 * so a package is looked up by page and row when it is drawn or downloaded.
 */
#include "library/downloads/DownloadPanel.h"

#include "library/downloads/DownloadPassword.h"
#include "library/downloads/PackageInstall.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Panel.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Theme.h"
#include "shell/VBusyWin.h"
#include "util/Errors.h"
#include "widgets/VPanel.h"

namespace quillet {
namespace {

constexpr int kRowHeight = 38;
constexpr int kRowPadding = 4;
constexpr double kRowFontSize = 10;
constexpr gfx::Color kOddRowShade = gfx::Color::fromRgb(0xE5EBF1); // red 229, green 235, blue 241

kit::ListBox& packageList(const VPanel& window) {
    return window.listBox("CLBoxDownloads");
}

// Sets the text ahead of the work it belongs to. showPage only decides whether CPanelError is
// visible and never changes its words, so each action must leave a fitting message here
// beforehand.
void prepareError(const VPanel& window, const char* message) {
    window.label("CTAreaErrorMsg").setText(message);
}

} // namespace

// The handlers set here capture this panel, so it must live as long as the window can still send
// them events.
DownloadPanel::DownloadPanel(VPanel& window, std::function<void(const NodeList&)> showInstalled)
    : window_(window), showInstalled_(std::move(showInstalled)),
      available_(!getPreferenceString(Pref::LibraryDownloadsUrl).isEmpty()) {
    window.showWidgets({"CPButDownload", "CPanelPageControl", "CCBoxPublisher", "CLBoxDownloads"}, false);
    prepareError(window, "Enter key words to search by, or click 'Show All' to browse the entire list.");

    kit::TextField& search = window.field("CSTEdSearch");
    search.after(kit::Msg::MouseDown, [&search] {
        // Only the hint is cleared by a click; words that the user has typed stay.
        if (search.text() == kSearchHint) search.setText(u"");
    });
    // Return and Enter start the search. Other keys must be passed on, or nothing could be typed
    // in the field.
    search.instead(kit::Msg::KeyDown, [this](kit::Message& message) {
        message.key == kit::Key::Return || message.key == kit::Key::Enter ? searchPackages() : message.passOn();
    });
    window.button("CPButSearch").onClick([this] { searchPackages(); });
    window.button("CTAreaShowAll").onClick([this] { showAllPackages(); });
    window.button("CTAreaFirst").onClick([this] { turnPage(Turn::First); });
    window.button("CTAreaPrevious").onClick([this] { turnPage(Turn::Previous); });
    window.button("CTAreaNext").onClick([this] { turnPage(Turn::Next); });
    window.button("CTAreaLast").onClick([this] { turnPage(Turn::Last); });
    window.button("CPButDownload").onClick([this] { downloadSelected(); });

    kit::ListBox& list = packageList(window);
    list.setDefaultRowHeight(kRowHeight);
    list.setOddRowShade(kOddRowShade);
    list.onSelect([this] { refresh(); });
    list.onDoubleClick([this] { downloadSelected(); });
    list.onDrawCell([this](gfx::Port& port, kit::Cell cell, const gfx::Rect& rect) { drawRow(port, cell.row, rect); });
}

void DownloadPanel::pageShown() {
    // The publisher is fetched once. A failed request leaves needsPublisher_ set, so the next
    // showing or search tries again.
    if (!available_ || !needsPublisher_) return;
    // Lets the page paint itself before the request holds up the program.
    kit::flushUpdates();
    VBusyWin busy{"Contacting server...\nThis may take a moment."};
    busy.show();
    if (!server_.requestPublisher()) return;
    needsPublisher_ = false;
    window_.label("CTAreaPubName").setText(server_.publisher()->name);
}

void DownloadPanel::searchPackages() {
    prepareError(window_, "Your search returned no results.");
    const MString words{window_.field("CSTEdSearch").text()};
    // The hint still standing in the field counts as no words, which asks for the complete list.
    requestList(words == kSearchHint ? MString{} : words);
}

void DownloadPanel::showAllPackages() {
    window_.field("CSTEdSearch").setText(kSearchHint);
    prepareError(window_, "No downloads are available at this time.");
    requestList({});
}

void DownloadPanel::requestList(const MString& words) {
    // A search can come before the publisher is known, for instance after a failed first attempt.
    // If it fails again, no list is requested.
    if (needsPublisher_) pageShown();
    if (needsPublisher_) return;
    std::optional<std::vector<PackageRecord>> packages;
    {
        VBusyWin busy{words.isEmpty() ? "Acquiring complete list...\nThis may take a moment."
                                      : "Searching...\nThis may take a moment."};
        busy.show();
        packages = server_.requestPackages(words);
    }
    // A failed request keeps the list that was there.
    if (!packages) return;
    // An empty list is a valid answer and replaces the old one; showPage then shows the prepared
    // message. The page goes back to 1, as the old number may lie beyond the new last page.
    pages_ = PackagePages{std::move(*packages)};
    currentPage_ = 1;
    showPage();
}

void DownloadPanel::turnPage(Turn turn) {
    switch (turn) {
    case Turn::First:
        prepareError(window_, "There was an error trying to load the first page.");
        currentPage_ = 1;
        break;
    case Turn::Previous:
        prepareError(window_, "There was an error trying to load the previous page.");
        // Stays within the pages: Previous on page 1 gives max(0, 1) = 1, and Next on page 3 of 3
        // gives min(4, 3) = 3.
        currentPage_ = std::max(currentPage_ - 1, 1);
        break;
    case Turn::Next:
        prepareError(window_, "There was an error trying to load the next page.");
        currentPage_ = std::min(currentPage_ + 1, pages_.pageCount());
        break;
    case Turn::Last:
        prepareError(window_, "There was an error trying to load the last page.");
        currentPage_ = pages_.pageCount();
        break;
    }
    showPage();
}

bool DownloadPanel::showPage() {
    kit::ListBox& list = packageList(window_);
    list.clear();
    const bool any = pages_.packageCount() > 0;
    window_.showWidgets({"CLBoxDownloads"}, any);
    window_.showWidgets({"CPanelError"}, !any);
    for (const PackageRecord& package : pages_.page(currentPage_)) list.addRow(package.title);
    // Comes last, since the rows and the selection have just changed and the buttons depend on
    // both.
    refresh();
    return any && list.rowCount() > 0;
}

std::optional<PackageRecord> DownloadPanel::getSelectedPackage() const {
    const int row = packageList(window_).selectedRow();
    // Rows count from 1 within the page shown, so the page number is needed too. Row 0 means that
    // nothing is selected.
    return row > 0 ? pages_.packageAt(currentPage_, row) : std::nullopt;
}

void DownloadPanel::refresh() {
    const int count = pages_.packageCount();
    window_.showWidgets({"CPanelPageControl"}, count > 0);
    window_.enableWidgets({"CPButDownload"}, getSelectedPackage().has_value());
    window_.label("CTAreaPageInfo")
        .setText(MString::concat(MString{count}, u" files -- page ", MString{currentPage_}, u" of ",
                                 MString{pages_.pageCount()}));
    // On page 1 of 4 only the forward buttons are enabled, on page 4 only the backward ones, and
    // with a single page none.
    window_.enableWidgets({"CTAreaFirst", "CTAreaPrevious"}, currentPage_ >= 2);
    window_.enableWidgets({"CTAreaNext", "CTAreaLast"}, currentPage_ < pages_.pageCount());
}

void DownloadPanel::downloadSelected() {
    // A copy, so it stays valid if the selection changes while the download runs. The check is
    // needed because a double-click gets here without the button.
    const auto package = getSelectedPackage();
    if (!package) return report_error_alert("Invalid selection.");
    std::optional<InstalledFiles> installed;
    {
        VBusyWin busy{MString::concat(u"Downloading ", package->title, u"..."), VBusyWin::Cancel::Yes};
        busy.show();
        installed = downloadAndInstall(
            server_, *package,
            [&busy] {
                // The busy window gives way before the password is asked for, so that it does not
                // cover the question.
                busy.hide();
                return askDownloadPassword();
            },
            busy);
    }
    // A failed download and one that brought no testbanks both leave the page as it is.
    if (!installed || installed->testbanks.empty()) return;
    NodeList entries;
    // Testbanks without an entry in the library are left out, as there would be no row to select
    // for them.
    for (const MString& testbank : installed->testbanks)
        if (auto entry = findLibraryEntry(testbank)) entries.add(std::move(entry));
    showInstalled_(entries);
}

void DownloadPanel::drawRow(gfx::Port& port, int row, const gfx::Rect& rect) const {
    const auto package = pages_.packageAt(currentPage_, row);
    if (!package) return;
    const gfx::Rect room = rect.inset(kRowPadding, kRowPadding);
    port.setFont(gfx::Font{u"Arial", kRowFontSize, gfx::kBold});
    // The title takes the upper half and the description the lower. In a row 38 high, the padding
    // of 4 at top and bottom leaves 30 and so 15 for each line: the title is drawn at 4 + 15 - 3 =
    // 16 and the description at 34 - 3 = 31, counted from the top of the row.
    const int lineHeight = (room.height()) / 2;
    port.drawText({room.left, room.top + lineHeight - 3}, package->title.view());
    port.setFont(gfx::Font{u"Arial", kRowFontSize, gfx::kPlain});
    port.drawText({room.left, room.bottom - 3}, package->description.view());
}

} // namespace quillet
