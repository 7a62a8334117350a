#pragma once

#include "model/graphics/GraphicRef.h"
#include "widgets/VWindow.h"

#include <functional>
#include <vector>

namespace quillet {

/// Reads a picture file into a new graphic of the library, or, given a graphic's unique name, into its
/// high-resolution image. True when a graphic was added or changed.
using GraphicImporter = std::function<bool(MRefPtr<MResourceManager> manager, const MString& target)>;
/// The import command installs itself here. Until it does, the library adds nothing.
void setGraphicImporter(GraphicImporter importer);

/// The graphics and function plots of one database, by category, with previews: to add, delete, export and print
/// them, or to choose one to place in the question being edited. It runs modally.
class VGfxLib final : public VWindow {
public:
    VGfxLib();

    void setResourceManager(MRefPtr<MResourceManager> manager) { manager_ = std::move(manager); }
    /// Remembers it in the manager; true when it is not the current one, which then has no graphic.
    bool setCurrentCategory(const MString& category);
    /// That of the current graphic when there is one.
    MString getCurrentCategory();
    void setCurrentGraphic(MRefPtr<MResource> graphic) { current_ = std::move(graphic); }
    [[nodiscard]] const MRefPtr<MResource>& getCurrentGraphic() const { return current_; }
    [[nodiscard]] bool wasPlaceChosen() const { return place_; }

    void fillCategoryList();
    void fillGraphicsList();
    void updateButtons();
    /// Fills the lists and runs until it is closed or a graphic is chosen to be placed.
    void run();

    void doCancelBut() { endModal(); }
    void doPlacePictBut();
    void doDeleteBut();
    void doAddBut(kit::Message& message);
    void doExportBut();
    void doPrintBut();

private:
    void categorySelected();
    void graphicSelected();
    void editGraphic();
    void redrawPreviews();
    void drawPreview(gfx::Port& port, const gfx::Rect& panel, bool highResolution) const;

    MRefPtr<MResource> current_;
    std::vector<MString> categories_;
    MString category_;
    MRefPtr<MResourceManager> manager_;
    std::vector<MRefPtr<MResource>> graphics_;
    bool place_ = false;
};

/// Where a graphic of that point size shows in a preview panel: at its size when it fits, else shrunk to fit.
[[nodiscard]] gfx::Rect previewFrame(gfx::Size graphic, gfx::Size panel);

void registerGraphicsLibraryHandlers();

} // namespace quillet
