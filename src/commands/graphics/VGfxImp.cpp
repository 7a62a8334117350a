/*
 * Checks the name, category and resolution typed for a graphic, then either files that graphic or
 * moves its picture into one that already has the name, and brings the texts that show it up to
 * date. Setting the manager and then the graphic fills the fields; OK runs apply, which hands over
 * to replace when the user agrees to overwrite. Texts are reached in two ways: stored ones through
 * the manager's store, and open ones through the widgets that hold them. The manager also keeps
 * the last category used, which the next dialog starts from.
 */
#include "commands/graphics/VGfxImp.h"

#include "embed/ui/CRichTextWidget.h"
#include "model/documents/MDocument.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/prefs/Product.h"
#include "model/resources/NameList.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/ComboBox.h"
#include "shell/VBusyWin.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char16_t* kDefaultCategory = u"Miscellaneous";
constexpr int kSavesAfter = 100;

// Offered in addition to the categories the library already has. The order here does not matter,
// because fillCategories sorts each entry into place.
constexpr const char16_t* kBuiltInCategories[] = {
    u"Angles-Acute/Obtuse/Right",
    u"Angles-Bisected",
    u"Angles-Complement/Supplement",
    u"Angles-Par Lines & Transv",
    u"Angles-Vertical",
    u"Braces",
    u"Charts-Bar/Pie",
    u"Charts-Single & Double Line",
    u"Circles-Chord/Tang/Secant",
    u"Circles-Concentric",
    u"Circles-Inscrb & Central Ang",
    u"Circles-Major & Minor Arcs",
    u"Circles-Radius/Diam/Center",
    u"Circuits & Switches",
    u"Clock Arithmetic",
    u"Composite 2D Figures",
    u"Composite 3D Figures",
    u"Conic Sections",
    u"Constructions",
    u"Cost/Benefit Curves",
    u"Cubes",
    u"Curves",
    u"Cylinders",
    u"Exit-and-Entry Graphs",
    u"Fractals",
    u"Frequency Polygons",
    u"Graphics Calculator Screens",
    u"Grids-Cartesian",
    u"Grids-Polar",
    u"Histograms",
    u"Lines-Intersecting",
    u"Lines-Parallel",
    u"Lines-Perpendicular",
    u"Long-run Aggregate Cost Crv",
    u"Lorenz Curves",
    u"Matrices",
    u"Networks",
    u"Non-Convex Shapes",
    u"Non-Euclidean Geometry",
    u"Normal Curves",
    u"Number Lines",
    u"Numeration Systems",
    u"Parallelograms",
    u"Phillips Curves",
    u"Planes",
    u"Points",
    u"Polygons-5 Sides or More",
    u"Polyhedrons-8 Faces or More",
    u"Price-Output Graphs",
    u"Prisms",
    u"Production Poss Frontiers/Crv",
    u"Profit Graphs",
    u"Pyramids",
    u"Rays",
    u"Rectangles",
    u"Rectangular Solids",
    u"Regression Graphs",
    u"Rhombuses",
    u"Scatter Diagrams",
    u"Segments",
    u"Spheres",
    u"Squares",
    u"Supply & Demand Curves",
    u"Sup & Dem-Aggregate",
    u"Sup & Dem-Marginal/ATC",
    u"Tables",
    u"Topology",
    u"Trapezoids",
    u"Tree Diagrams",
    u"Triangles-Acute/Obtuse",
    u"Triangles-Oblique",
    u"Triangles-Pythag Apps",
    u"Triangles-Right",
    u"Triangles-Scal/Isos/Equil",
    u"Triangles-Similar/Congruent",
    u"Trigonometry-Unit Circles",
    u"Vectors-Addition",
    u"Vectors-Force Apps",
    u"Vectors-Resultant",
    u"Vectors-Velocity Apps",
    u"Venn Diagrams",
};

MString remeasureQuestion(const MString& name) {
    return MString::concat(
        "The new ", name, " has different size than the existing one. ", getProductTitle(),
        " will need to re-measure the space needed ",
        "for each question that uses this graphic. The program can do this now for all questions using this graphic, "
        "but it may ",
        "take some time. On the other hand, you may do this yourself \"by hand\" by individually opening each question "
        "that uses this graphic.",
        "\n\nDo you want the program to re-measure now? (If you answer \"no,\" the graphic will be replaced but will "
        "not print properly until ",
        "you've opened each question that uses it.)");
}

} // namespace

// Takes 96 units to the inch: 600 by 300 pixels at 300 dots per inch become 192 by 96. Multiplying
// before dividing keeps the precision of whole numbers, and the floor of 1 stops a small picture
// at a high resolution from vanishing. dotsPerInch must not be zero; apply lets through 1 to
// 10000.
void setGraphicResolution(MGraphicResource& graphic, int dotsPerInch) {
    const gfx::Size pixels = graphic.getPixelSize();
    graphic.setScaleValues(
        {std::max(1, pixels.width * 96 / dotsPerInch), std::max(1, pixels.height * 96 / dotsPerInch)});
}

void remeasureTextsShowing(MResourceManager& manager, const MString& uniqueName) {
    CDbStore* store = manager.getStore();
    const auto document = manager.getDocument();
    if (!store) return;
    // The texts are gathered before any is touched, which gives the busy window its step count and
    // keeps the walk through the store apart from the saves made below.
    std::vector<MRefPtr<MFormattedText>> texts;
    for (const auto& text : store->each<MFormattedText>()) texts.push_back(text);
    VBusyWin busy{"Updating Questions..."};
    busy.setStepCount(static_cast<int>(texts.size()));
    int sinceSave = 0;
    for (const auto& text : texts) {
        NameList names;
        text->collectResourceNames(names);
        if (names.contains(uniqueName)) {
            text->markChanged();
            text->closeDocument();
            // The count has to pass the limit, so with 250 texts to mark this saves at the 101st
            // and the 202nd, and the save after the loop takes the last 48.
            if (++sinceSave > kSavesAfter && document) {
                document->saveChanges();
                sinceSave = 0;
            }
        }
        busy.step();
    }
    if (document) document->saveChanges();
}

// Works on the widgets alone and needs no manager. A text is laid out once, after all its embeds
// have been looked at, however many of them show the graphic; texts without it are left alone.
void remeasureOpenTexts(const MString& uniqueName) {
    for (CRichTextWidget* widget : CRichTextWidget::all()) {
        const MRefPtr<MFormattedText> text = widget->hasText() ? widget->getText() : nullptr;
        if (!text) continue;
        bool shown = false;
        for (const GraphicEmbed& embed : collectGraphicEmbeds(*text))
            if (embed.getReferenceName() == uniqueName) {
                embed.setReferenceName(uniqueName);
                shown = true;
            }
        if (shown) widget->changeView([](MFormattedText& edited) { edited.refreshLayout(); });
    }
}

VGfxImp::VGfxImp() : DModalDialog("VGfxImp") {}

// Also called by replace, so that the fields and shownResolution_ follow the graphic that took
// over. A null graphic leaves the fields as they were and only fills the categories.
void VGfxImp::setGraphic(MRefPtr<MGraphicResource> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) {
        field("STedName").setText(graphic_->getName());
        shownResolution_ = graphic_->getDisplaySize().width;
        comboBox("CCBoxResolution").setEditText(MString{shownResolution_});
    }
    fillCategories();
}

void VGfxImp::fillCategories() {
    std::vector<MString> categories;
    CategoryList present;
    if (manager_) manager_->collectGraphicCategories(present);
    // Only exact duplicates are dropped, while sorting ignores case: a library category "cubes"
    // stays beside the built-in "Cubes", ahead of it because it was added first.
    const auto add = [&](const MString& category) {
        if (std::ranges::find(categories, category) != categories.end()) return;
        const auto at = std::ranges::upper_bound(categories, category.uppered(), {}, &MString::uppered);
        categories.insert(at, category);
    };
    for (const MString& category : present) add(category);
    for (const char16_t* category : kBuiltInCategories) add(category);
    add(kDefaultCategory);

    kit::ComboBox& combo = comboBox("CCBoxCategory");
    combo.clear();
    for (const MString& category : categories) combo.addItem(category);
    // The box starts at the manager's remembered category, not at the one the graphic is filed
    // under.
    const MString remembered = manager_ ? manager_->getGraphicsCategory() : MString{};
    combo.setEditText(remembered.isEmpty() ? MString(kDefaultCategory) : remembered);
}

void VGfxImp::doOKBut() {
    if (apply()) closeWith(DialogResult::Ok);
}

// Nothing is changed until all three fields have passed their checks. Each false return leaves the
// dialog open, so the graphic must then be as it was before OK.
bool VGfxImp::apply() {
    const MString name = field("STedName").text();
    const MString category = comboBox("CCBoxCategory").text();
    const std::optional<long> resolution = MString(comboBox("CCBoxResolution").text()).toLong();
    if (name.isEmpty()) return refuse("STedName", "Please enter a name for the graphic.");
    if (category.isEmpty()) return refuse("CCBoxCategory", "Please enter or select a category for the graphic.");
    // The resolution divides the pixel size, so only a positive whole number will do.
    if (!resolution || *resolution < 1 || *resolution > 10000)
        return refuse("CCBoxResolution", "Please enter the resolution as a whole number of dots per inch.");
    if (!graphic_) return false;

    MRefPtr<MGraphicResource> existing;
    // Names are compared without case and only within the chosen category, so the same name may
    // exist in another one. The graphic itself is skipped, or pressing OK on an unchanged name
    // would ask to replace it with itself.
    if (manager_)
        for (const auto& other : manager_->iterateGraphicsInCategory(category))
            if (other != graphic_ && other->getName().uppered() == name.uppered()) {
                existing = other;
                break;
            }
    if (existing && !kit::askYesNo("A graphic with that name already exists,\rdo you want to replace it?"))
        return false;

    const int dots = static_cast<int>(*resolution);
    // Kept for two uses: to put the size back when replace is cancelled, and to tell below whether
    // the size really changed.
    const gfx::Size before = graphic_->getScaleValues();
    // An untouched field is not applied, since computing the size again from a rounded number
    // could alter it slightly.
    if (dots != shownResolution_) setGraphicResolution(*graphic_, dots);
    if (existing) {
        if (!replace(*existing, category)) {
            graphic_->setScaleValues(before);
            return false;
        }
    } else {
        graphic_->setName(name);
        graphic_->setGraphicCategory(category);
        // Questions that show it keep the space measured for the old size until they are measured again.
        if (graphic_->getScaleValues() != before && graphic_->getUseCount() > 0) {
            if (manager_) remeasureTextsShowing(*manager_, graphic_->getUniqueName());
            remeasureOpenTexts(graphic_->getUniqueName());
        }
    }
    if (manager_) manager_->setGraphicsCategory(category);
    return true;
}

// Keeps the existing graphic and its unique name, by which texts refer to it, and changes only its
// picture, size and category. The name typed in the dialog is not applied to it. Cancel comes
// before the first change, so it leaves both graphics' pictures alone.
bool VGfxImp::replace(MGraphicResource& existing, const MString& category) {
    kit::Answer answer = kit::Answer::No;
    if (existing.getScaleValues() != graphic_->getScaleValues()) {
        // Asked only when the sizes differ. No still replaces the picture and skips just the
        // stored texts; the open ones are laid out again in either case. A graphic not yet named
        // is called by what the field says.
        answer = kit::askYesNoCancel(
            remeasureQuestion(graphic_->getName().isEmpty() ? field("STedName").text() : graphic_->getName()));
        if (answer == kit::Answer::Cancel) return false;
    }
    const MRefPtr<MGraphicResource> replaced{&existing};
    const Bytes picture = graphic_->getPictureData();
    // The old high-resolution image shows the old picture, so it goes.
    existing.setPictureData({}, graphic_->getDataFormat(), true);
    existing.setPictureData(picture, graphic_->getDataFormat());
    existing.setScaleValues(graphic_->getScaleValues());
    existing.setGraphicCategory(category);
    // The graphic that supplied the picture is surplus now, but it stays if something still uses
    // it.
    if (manager_ && graphic_->getUseCount() == 0)
        (void)manager_->removeResource(graphic_, MResourceManager::Removal::IfUnused);
    // From here getGraphic returns the graphic that was replaced, so the caller does not go on
    // with the one that may just have been removed.
    setGraphic(replaced);
    if (answer == kit::Answer::Yes && manager_) remeasureTextsShowing(*manager_, existing.getUniqueName());
    remeasureOpenTexts(existing.getUniqueName());
    return true;
}

void registerGfxImpHandlers() {
    VProcRegistry::addCallbackProc("VGfxImp::doOKBut", &VGfxImp::doOKBut);
    VProcRegistry::addCallbackProc("VGfxImp::doCancelBut", &VGfxImp::doCancelBut);
}

} // namespace quillet
