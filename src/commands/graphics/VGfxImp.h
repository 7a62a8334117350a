#pragma once

#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// Names a graphic and files it under a library category at a resolution. A name that a graphic of the category
/// already has replaces that graphic's picture, and after a change of size the questions that show it are measured
/// again.
class VGfxImp final : public DModalDialog {
public:
    VGfxImp();

    /// Before `setGraphic`.
    void setResourceManager(MRefPtr<MResourceManager> manager) { manager_ = std::move(manager); }
    /// Shows its name and resolution, and offers the categories.
    void setGraphic(MRefPtr<MGraphicResource> graphic);
    /// After OK: the graphic named, or the one it replaced.
    [[nodiscard]] const MRefPtr<MGraphicResource>& getGraphic() const { return graphic_; }

    void doOKBut();
    void doCancelBut() { closeWith(DialogResult::Cancel); }

private:
    void fillCategories();
    /// False when the user kept the dialog open.
    bool apply();
    bool replace(MGraphicResource& existing, const MString& category);

    MRefPtr<MGraphicResource> graphic_;
    MRefPtr<MResourceManager> manager_;
    /// The resolution the field showed, rounded above 96; left as it is, it keeps the graphic's own size.
    int shownResolution_ = 0;
};

/// Sets the scale values so that the graphic's pixels show at that many dots per inch.
void setGraphicResolution(MGraphicResource& graphic, int dotsPerInch);

/// Marks every stored text that shows the graphic changed and saves it, so that it is measured again.
void remeasureTextsShowing(MResourceManager& manager, const MString& uniqueName);

/// Lays out again the graphic wherever an open text shows it.
void remeasureOpenTexts(const MString& uniqueName);

void registerGfxImpHandlers();

} // namespace quillet
