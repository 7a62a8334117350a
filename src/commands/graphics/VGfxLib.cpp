/*
 * Runs the library window: a list of categories, a list of the graphics or plots in the chosen
 * one, and two previews of the current entry. The category list has to be filled first, because
 * that settles the category the graphics list reads; filling the graphics list in turn settles the
 * current graphic, on which the buttons and previews depend. Commands that change the library go
 * through the manager and then fill the lists again. While a graphic is current, its own category
 * overrides the stored one, so code that switches category must let go of the graphic.
 */
#include "commands/graphics/VGfxLib.h"

#include "commands/graphics/GraphicsLibraryPrinting.h"
#include "commands/graphics/VGfxImp.h"
#include "embed/ui/PlotEditing.h"
#include "model/graphics/LibraryExport.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/ListBox.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char16_t* kDefaultCategory = u"Miscellaneous";
constexpr int kCategoryLength = 31;
// Serves as a minimum: the constructor grows a shorter window to this height and leaves a taller
// one as it is.
constexpr int kTallestWindow = 550;

// Created on first use, so an importer can be installed at any point of start-up. It is empty
// until then, and callers test it before calling.
GraphicImporter& installedImporter() {
    static GraphicImporter importer;
    return importer;
}

bool isPlot(const MResource& resource) {
    return resource.getCategory() == ResourceCategory::FunctionPlot;
}

// Plots share one fixed category. A graphic's category is cut to its first 31 characters, and a
// resource of another kind gives an empty string.
MString libraryCategoryOf(const MResource& resource) {
    if (isPlot(resource)) return kPlotCategory;
    const auto* graphic = dynamic_cast<const MGraphicResource*>(&resource);
    return graphic ? graphic->getGraphicCategory().substring(0, kCategoryLength) : MString{};
}

MString rowNameOf(const MResource& resource) {
    const auto* graphic = dynamic_cast<const MGraphicResource*>(&resource);
    return graphic ? graphic->getName() : resource.getUniqueName();
}

bool confirmDeletingUsed() {
    DModalDialog dialog{"VDeleteResDia"};
    dialog.label("CTAreaMessage").setText(u"This graphic is currently in use.\n  Do you want to delete it?");
    return dialog.run();
}

} // namespace

void setGraphicImporter(GraphicImporter importer) {
    installedImporter() = std::move(importer);
}

gfx::Rect previewFrame(gfx::Size graphic, gfx::Size panel) {
    const int w = graphic.width, h = graphic.height, W = panel.width, H = panel.height;
    // Centres a graphic that fits: 100 by 50 in a panel of 204 by 154 goes to (50, 50). A zero
    // side is drawn as 1.
    if (w <= W - 2 && h <= H - 2)
        return gfx::Rect::at({(W - 4 - w) / 2, (H - 4 - h) / 2}, {std::max(w, 1), std::max(h, 1)});
    // The longer side sets the scale, with a margin of 2 on both ends. In the same panel, 400 by
    // 200 becomes 200 by 100 at (2, 27), and 200 by 400 becomes 75 by 150 at (64, 2).
    if (w >= h) {
        const int height = std::max(1, static_cast<int>(static_cast<float>(W - 4) / static_cast<float>(w) * h));
        return gfx::Rect::at({2, (H - 4 - height) / 2 + 2}, {std::max(W - 4, 1), height});
    }
    const int width = std::max(1, static_cast<int>(static_cast<float>(H - 4) / static_cast<float>(h) * w));
    return gfx::Rect::at({(W - 4 - width) / 2 + 2, 2}, {width, std::max(H - 4, 1)});
}

VGfxLib::VGfxLib() : VWindow("VGfxLib") {
    listBox("CLBoxCategoryList").onSelect([this](kit::Message&) { categorySelected(); });
    kit::ListBox& graphics = listBox("CLBoxGfxList");
    graphics.onSelect([this](kit::Message&) { graphicSelected(); });
    graphics.onDoubleClick([this](kit::Message&) { editGraphic(); });
    for (const bool highResolution : {false, true})
        get<kit::Canvas>(highResolution ? "CPanelHiRes" : "CPanelImage")
            .onDraw([this, highResolution](gfx::Port& port, const gfx::Rect&) {
                const kit::Canvas& panel = get<kit::Canvas>(highResolution ? "CPanelHiRes" : "CPanelImage");
                drawPreview(port, gfx::Rect::at({}, panel.size()), highResolution);
            });
    // Tested once, here, so the importer must be installed before the window is made for this
    // button to be enabled. The high-resolution button is tested again at every updateButtons.
    button("CPButAdd").setEnabled(static_cast<bool>(installedImporter()));
    if (window().size().height < kTallestWindow) window().resize({window().size().width, kTallestWindow});
}

bool VGfxLib::setCurrentCategory(const MString& category) {
    if (manager_) manager_->setGraphicsCategory(category);
    if (category == category_) return false;
    // Without this, getCurrentCategory would take the old category back from the graphic.
    current_ = nullptr;
    category_ = category;
    return true;
}

// Not a plain getter: it also brings category_ in line with the current graphic, which
// setCurrentGraphic leaves undone.
MString VGfxLib::getCurrentCategory() {
    if (current_) category_ = libraryCategoryOf(*current_);
    return category_;
}

void VGfxLib::fillCategoryList() {
    categories_.clear();
    CategoryList present;
    if (manager_) manager_->collectGraphicCategories(present);
    const auto add = [&](const MString& category) {
        if (std::ranges::find(categories_, category) != categories_.end()) return;
        categories_.insert(std::ranges::upper_bound(categories_, category.uppered(), {}, &MString::uppered), category);
    };
    for (const MString& category : present) add(category);
    // An empty library still offers two rows, the default category and the plots.
    if (categories_.empty()) add(kDefaultCategory);
    add(kPlotCategory);

    kit::ListBox& list = listBox("CLBoxCategoryList");
    list.deselectAll();
    list.clear();
    for (const MString& category : categories_) list.addRow(category);
    const auto found = std::ranges::find(categories_, getCurrentCategory());
    if (found != categories_.end()) {
        // List rows count from 1 and the vector from 0, hence the added 1 here and the subtracted
        // 1 in the selection handlers.
        list.selectRow(static_cast<int>(found - categories_.begin()) + 1);
    } else {
        list.selectRow(1);
        setCurrentCategory(categories_.front());
    }
}

void VGfxLib::fillGraphicsList() {
    graphics_.clear();
    if (manager_) {
        if (category_ == kPlotCategory) {
            for (const auto& plot : manager_->iterateFunctionPlots()) graphics_.emplace_back(plot);
        } else {
            for (const auto& graphic : manager_->iterateGraphicsInCategory(category_)) {
                // Sorted by description without regard to case, although the row shows the name.
                // Plots keep the order in which the manager gives them.
                const auto at = std::ranges::upper_bound(
                    graphics_, graphic->getDescription().uppered(), {},
                    [](const MRefPtr<MResource>& each) { return each->getDescription().uppered(); });
                graphics_.emplace(at, graphic);
            }
        }
    }
    kit::ListBox& list = listBox("CLBoxGfxList");
    list.deselectAll();
    list.clear();
    for (const auto& resource : graphics_) {
        const auto* graphic = dynamic_cast<const MGraphicResource*>(resource.get());
        list.addRow({rowNameOf(*resource), graphic && graphic->hasHighResolutionData() ? u"\u2713" : u""});
    }
    // The current graphic stays selected if it is still listed; otherwise the first row becomes
    // current, or none when the list is empty.
    const auto found = std::ranges::find(graphics_, current_);
    if (found != graphics_.end()) {
        list.selectRow(static_cast<int>(found - graphics_.begin()) + 1);
    } else if (!graphics_.empty()) {
        list.selectRow(1);
        current_ = graphics_.front();
    } else {
        current_ = nullptr;
    }
}

void VGfxLib::updateButtons() {
    const bool selected = current_ != nullptr;
    enableWidgets({"CPButPlacePict", "CPButDelete"}, selected);
    // The test for a selection comes first because isPlot needs a resource to look at. Plots take
    // no high-resolution image.
    button("CPButAddHiRes").setEnabled(selected && !isPlot(*current_) && static_cast<bool>(installedImporter()));
}

void VGfxLib::run() {
    fillCategoryList();
    fillGraphicsList();
    updateButtons();
    runModal();
}

void VGfxLib::categorySelected() {
    const int row = listBox("CLBoxCategoryList").selectedRow();
    if (row < 1 || row > static_cast<int>(categories_.size())) return;
    // Choosing the same category again stops here, which keeps the current graphic selected.
    if (!setCurrentCategory(categories_[static_cast<std::size_t>(row) - 1])) return;
    fillGraphicsList();
    updateButtons();
    redrawPreviews();
}

void VGfxLib::graphicSelected() {
    const int row = listBox("CLBoxGfxList").selectedRow();
    if (row < 1 || row > static_cast<int>(graphics_.size())) return;
    current_ = graphics_[static_cast<std::size_t>(row) - 1];
    updateButtons();
    redrawPreviews();
}

void VGfxLib::editGraphic() {
    if (!current_) return;
    if (isPlot(*current_)) {
        GraphicRef plotRef{current_};
        std::optional<PlotDefinition> plot = plotRef.getPlot();
        if (plot && editPlot(*plot)) plotRef.setPlot(*plot);
    } else if (const auto graphic = GraphicRef{current_}.getGraphicResource()) {
        VGfxImp dialog;
        dialog.setResourceManager(manager_);
        dialog.setGraphic(graphic);
        // The dialog may have put the picture into another graphic and removed this one, so its
        // answer replaces current_ before the lists are filled.
        if (dialog.run()) current_ = dialog.getGraphic();
        // If the graphic was moved from "Cubes" to "Prisms", this selects "Prisms", and the
        // graphic stays current in the list below.
        fillCategoryList();
        fillGraphicsList();
    }
    updateButtons();
    redrawPreviews();
}

void VGfxLib::redrawPreviews() {
    get<kit::Canvas>("CPanelImage").invalidate();
    get<kit::Canvas>("CPanelHiRes").invalidate();
}

void VGfxLib::drawPreview(gfx::Port& port, const gfx::Rect& panel, bool highResolution) const {
    port.fill(panel, gfx::kWhite);
    port.resetPen();
    port.frame(panel);
    if (!current_) return;
    const GraphicRef graphic{current_};
    const auto image = graphic.getGraphicResource();
    if (highResolution && !(image && image->hasHighResolutionData())) return;
    // A named object, so that it lasts until the drawing on the next line is done.
    const HighResolutionOutput output{highResolution};
    graphic.draw(port, previewFrame(graphic.getSize(), panel.size()).translated(panel.topLeft()));
}

void VGfxLib::doPlacePictBut() {
    // Tells the caller, through wasPlaceChosen, that the window did not just close: doCancelBut
    // ends the modal run in the same way.
    place_ = true;
    endModal();
}

void VGfxLib::doDeleteBut() {
    if (!current_ || !manager_) return;
    // Holds the resource through the removal. Its use count, category and name are read
    // beforehand, as the steps after it depend on them.
    const MRefPtr<MResource> doomed = current_;
    const bool used = doomed->getUseCount() > 0;
    if (used && !confirmDeletingUsed()) return;
    const MString category = libraryCategoryOf(*doomed);
    const MString name = doomed->getUniqueName();
    (void)manager_->removeResourceNamed(name, MResourceManager::Removal::Forced);
    // The questions that showed it make room for the crossed box that now stands in its place.
    if (used) {
        remeasureTextsShowing(*manager_, name);
        remeasureOpenTexts(name);
    }
    if (manager_->getGraphicsCategory() == category_) manager_->setGraphicsCategory({});
    current_ = nullptr;
    // Cleared so that setCurrentCategory sees a change and returns to the deleted graphic's
    // category. If that is no longer listed, fillCategoryList falls back to the first row.
    category_ = {};
    setCurrentCategory(category);
    fillCategoryList();
    fillGraphicsList();
    redrawPreviews();
    updateButtons();
}

void VGfxLib::doAddBut(kit::Message& message) {
    const GraphicImporter& importer = installedImporter();
    if (!importer || !manager_) return;
    // One handler serves both buttons and tells them apart by widget name. An empty target asks
    // the importer for a new graphic, a unique name for that graphic's high-resolution image.
    const bool highResolution = message.widget && message.widget->name() == "CPButAddHiRes";
    const MString target = highResolution && current_ ? current_->getUniqueName() : MString{};
    // Makes the category on view the remembered one, which VGfxImp offers first when it files a
    // graphic.
    manager_->setGraphicsCategory(getCurrentCategory());
    if (importer(manager_, target)) {
        // The selection stays on the graphic that was current, not on the new one, which is listed
        // only if it was filed under the category on view.
        fillCategoryList();
        fillGraphicsList();
    }
    redrawPreviews();
    updateButtons();
}

void VGfxLib::doExportBut() {
    (void)exportGraphicsLibrary(manager_, getCurrentCategory(), current_);
    show();
}

void VGfxLib::doPrintBut() {
    (void)printGraphicsLibrary(manager_, getCurrentCategory(), current_);
    show();
}

void registerGraphicsLibraryHandlers() {
    // Included because editGraphic opens that dialog, so one call makes both windows' buttons
    // work.
    registerGfxImpHandlers();
    VProcRegistry::addCallbackProc("VGfxLib::doCancelBut", &VGfxLib::doCancelBut);
    VProcRegistry::addCallbackProc("VGfxLib::doPlacePictBut", &VGfxLib::doPlacePictBut);
    VProcRegistry::addCallbackProc("VGfxLib::doDeleteBut", &VGfxLib::doDeleteBut);
    VProcRegistry::addCallbackProc("VGfxLib::doAddBut", &VGfxLib::doAddBut);
    VProcRegistry::addCallbackProc("VGfxLib::doExportBut", &VGfxLib::doExportBut);
    VProcRegistry::addCallbackProc("VGfxLib::doPrintBut", &VGfxLib::doPrintBut);
}

} // namespace quillet
