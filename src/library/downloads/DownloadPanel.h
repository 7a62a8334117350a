#pragma once

#include "library/downloads/PackageServer.h"
#include "model/outline/MNode.h"
#include "platform/gfx/Geometry.h"

#include <functional>
#include <optional>

namespace quillet {

namespace gfx {
class Port;
}
class VPanel;

/// The library's Downloads page: the configured publisher's packages, found by words or all of them, a page of 20
/// at a time, and the download of one, whose testbanks the library then shows selected. Without a publisher code the
/// page is not offered at all.
class DownloadPanel {
public:
    static constexpr char16_t kSearchHint[] = u"Search by title, author, or ISBN here.";

    /// `window` holds the page's controls; `showInstalled` selects the entries of installed testbanks.
    DownloadPanel(VPanel& window, std::function<void(const NodeList&)> showInstalled);

    /// Whether a publisher code is configured, and so the page is there.
    [[nodiscard]] bool isAvailable() const { return available_; }

    /// The page has come to the front: the publisher is asked for until once it answers.
    void pageShown();
    void searchPackages();
    void showAllPackages();
    enum class Turn { First, Previous, Next, Last };
    void turnPage(Turn turn);
    /// Downloads and installs the package of the selected row.
    void downloadSelected();

    [[nodiscard]] int getCurrentPage() const { return currentPage_; }
    [[nodiscard]] const PackagePages& getPages() const { return pages_; }
    /// The package of the selected row; nothing when none is selected.
    [[nodiscard]] std::optional<PackageRecord> getSelectedPackage() const;

    /// The Download button, the page links and the page text, as the list now stands.
    void refresh();

private:
    void requestList(const MString& words);
    bool showPage();
    void drawRow(gfx::Port& port, int row, const gfx::Rect& rect) const;

    VPanel& window_;
    std::function<void(const NodeList&)> showInstalled_;
    PackageServer server_;
    PackagePages pages_;
    int currentPage_ = 0;
    bool available_ = false;
    bool needsPublisher_ = true;
};

} // namespace quillet
