#pragma once

#include "model/graphics/LibraryExport.h"
#include "render/pages/PageLayout.h"

namespace quillet {

/// The graphics of a library as captioned pictures, each category from a new page. Every page is headed by the
/// document's title, "Graphics Library", the category and the page number. A graphic too large for a page is shrunk
/// to fit one alone.
class GraphicsLibraryLayout final : public PageLayout {
public:
    GraphicsLibraryLayout(const VPrintableDocument& paper, MRefPtr<MResourceManager> manager,
                          LibrarySelection selection, MString title);

    /// The category whose graphics the page shows; empty outside the layout.
    [[nodiscard]] MString getPageCategory(int index) const;

private:
    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;

    MRefPtr<MResourceManager> manager_;
    LibrarySelection selection_;
    MString title_;
    MString category_;
    std::vector<MString> pageCategories_;
};

/// Asks what to print, then prints it. False when the user cancelled or printing failed.
bool printGraphicsLibrary(MRefPtr<MResourceManager> manager, const MString& category, MRefPtr<MResource> graphic);
/// Asks what to export and where to, then writes the files and names those it could not. False when the user
/// cancelled or a file could not be written.
bool exportGraphicsLibrary(MRefPtr<MResourceManager> manager, const MString& category, MRefPtr<MResource> graphic);

} // namespace quillet
