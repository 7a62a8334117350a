/*
 * Brings pictures into a document and places graphics in its texts. An import reads the file and
 * creates the graphic in `prepare`, so by the time `doIt` runs the graphic is already in the
 * resource manager, and a cancelled or failed import has to take it out again through
 * `discardGraphic`. The subclasses differ in what `doIt` does with the result: insert it, leave it
 * in the library or hand it to the caller. The functions for the library window work on graphics
 * that exist already, and `registerGraphicCommands` ties all this to the menu commands.
 */
#include "commands/graphics/GraphicCommands.h"

#include "commands/graphics/VGfxImp.h"
#include "commands/graphics/VGfxLib.h"
#include "embed/ui/CRichTextWidget.h"
#include "model/documents/MDocument.h"
#include "model/graphics/GraphicRef.h"
#include "model/prefs/Preferences.h"
#include "platform/gfx/ImageFile.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "shell/CommandTable.h"
#include "shell/VAppWindow.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

#include <cstdint>
#include <filesystem>

namespace quillet {
namespace {

constexpr const char16_t* kMiscellaneous = u"Miscellaneous";

/// The values of the placement preference.
enum PlacementChoice : std::int32_t { AsText = 1, Transparent = 3, AskEachTime = 4 };

// Only the last extension goes: "cell.wall.png" gives "cell.wall".
MString fileTitleOf(const std::string& path) {
    return MString::fromUtf8(std::filesystem::path(path).stem().string());
}

// Null for a text that belongs to no file; the callers and the menu condition rely on this to
// refuse such a text.
MRefPtr<MResourceManager> managerOf(const CRichTextWidget& area) {
    return resourceManagerOf(area.getText().get());
}

/// Puts the graphic or plot at the selection of the text.
bool insertIntoText(CRichTextWidget& area, const MRefPtr<MResource>& chosen) {
    const GraphicRef reference{chosen};
    // Asked before the text is touched, so cancelling leaves it as it was. The false result lets
    // an import remove the graphic it has just created.
    const auto placement = askGraphicPlacement();
    if (!placement) return false;
    if (const auto graphic = reference.getGraphicResource()) {
        area.edit([&](MFormattedText& text) {
            insertGraphicReference(text, *graphic, *placement);
            // The widget edits a copy: the text it is stored into counts the uses of what it then shows.
            if (text.getStore()) graphic->removeUse();
        });
        return true;
    }
    // A plot goes in as a copy of its own, so that editing it there leaves the library's alone.
    const auto plot = reference.getPlot();
    if (!plot) return false;
    area.edit([&](MFormattedText& text) { (void)insertPlotReference(text, *plot, *placement); });
    return true;
}

/// The category the library last showed; at first that of new graphics rather than the plots, which sort first.
MString remembered(const MResourceManager& manager) {
    const MString category = manager.getGraphicsCategory();
    return category.isEmpty() ? MString{kMiscellaneous} : category;
}

void openGraphicsLibrary(CRichTextWidget& area) {
    const auto manager = managerOf(area);
    if (!manager) return;
    VGfxLib library;
    library.setResourceManager(manager);
    library.setCurrentCategory(remembered(*manager));
    library.run();
    // The result can be ignored here: the graphic was in the library before, so a cancelled
    // placement leaves nothing to clean up.
    if (library.wasPlaceChosen() && library.getCurrentGraphic()) insertIntoText(area, library.getCurrentGraphic());
}

/// Shows the library on the graphic at the caret; the one placed from there takes its place in the text.
void editGraphicAtCaret(CRichTextWidget& area) {
    const auto text = area.getText();
    const auto manager = managerOf(area);
    const auto embed = text ? graphicEmbedAtCaret(*text) : std::nullopt;
    if (!manager || !embed) return;
    const MString oldName = embed->getReferenceName();
    // May be null when the name in the text no longer leads to a graphic. The library then opens
    // on the remembered category, and a graphic chosen there can still repair the reference.
    const auto graphic = GraphicRef(manager, oldName).getGraphicResource();

    VGfxLib library;
    library.setResourceManager(manager);
    library.setCurrentCategory(graphic ? graphic->getCategoryKey() : remembered(*manager));
    if (graphic) library.setCurrentGraphic(graphic);
    library.run();
    const auto chosen = GraphicRef(library.getCurrentGraphic()).getGraphicResource();
    // Nothing is edited when the same graphic was chosen again, or when the choice is a plot, for
    // which `getGraphicResource` gives null.
    if (!library.wasPlaceChosen() || !chosen || chosen->getUniqueName() == oldName) return;

    // The uses are counted again when the edited copy is stored.
    area.edit([&](MFormattedText& edited) {
        // The embed is looked up again because the one found above belongs to the text before this
        // edit; changing that one would not reach the edited copy.
        const auto target = graphicEmbedAtCaret(edited);
        if (!target) return;
        target->setReferenceName(chosen->getUniqueName());
    });
}

// Gives the import command the form of a plain function, which `setGraphicImporter` takes for the
// library's Add buttons.
bool importIntoLibrary(MRefPtr<MResourceManager> manager, const MString& target) {
    return runCommand<CImportGraphicIntoLibrary>(std::move(manager), target);
}

} // namespace

CImportGraphic::CImportGraphic(MRefPtr<MResourceManager> manager, MString target, std::string path)
    : CCommand("Import Graphic"), manager_(std::move(manager)), target_(std::move(target)), path_(std::move(path)) {}

bool CImportGraphic::prepare() {
    // The chooser appears only when no path was given, so a dropped file or an importer's file is
    // read without a question.
    if (path_.empty() && !choosePath()) return false;
    if (!readGraphic()) return false;
    // Naming comes after reading because the dialog needs a graphic to show; a cancel therefore
    // has something to undo.
    if (!nameGraphic()) {
        discardGraphic();
        return false;
    }
    return true;
}

bool CImportGraphic::choosePath() {
    kit::FileRequest request{
        .prompt = "Choose a graphic to import.",
        .filters = {{"Pictures", "*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.pcx"}, {"All Files", "*"}}};
    const auto path = kit::chooseFileToOpen(request);
    if (!path) return false;
    path_ = *path;
    return true;
}

bool CImportGraphic::readGraphic() {
    // The size is checked before the content is read, so an oversized file is never loaded. The
    // limit itself is refused: 1,048,575 bytes pass and 1,048,576 do not.
    const auto size = os::fileSize(path_);
    if (!size) {
        report_error_alert("Sorry, that graphic file could not be found.");
        return false;
    }
    if (*size >= kLargestFile) {
        report_error_alert("Sorry, that graphic is too large.");
        return false;
    }
    const Bytes file = os::readFile(path_);
    gfx::Image image;
    try {
        // Decoding proves that the file is a picture and yields its resolution. What gets stored
        // below is the file's own bytes, not the decoded image.
        image = gfx::readImage(file);
    } catch (const Failure&) {
        report_error_alert("Sorry, that file is not a picture in a format that can be imported.");
        return false;
    }
    const gfx::Resolution resolution = image.resolution();

    // With a target the graphic exists already. `isNew_` stays false, so a later `discardGraphic`
    // cannot remove a graphic the user had before.
    if (!target_.isEmpty()) {
        GraphicRef target{manager_, target_};
        graphic_ = target.getGraphicResource();
        if (!graphic_) return false;
        target.setImageData(file, resolution);
        return true;
    }
    if (!manager_) return false;
    graphic_ = manager_->newGraphicResource(GraphicKind::Image);
    // Set as soon as the graphic exists: if one of the next steps throws, `recoverFromFailure`
    // removes the graphic only when this is true.
    isNew_ = true;
    graphic_->setFromImageData(file, resolution);
    graphic_->setName(fileTitleOf(path_));
    graphic_->setGraphicCategory(kMiscellaneous);
    return true;
}

bool CImportGraphic::nameGraphic() {
    // A target already has its name and category, so the dialog is for new graphics only.
    if (skipsImportDialog() || !target_.isEmpty()) return true;
    VGfxImp dialog;
    dialog.setResourceManager(manager_);
    dialog.setGraphic(graphic_);
    if (!dialog.run()) return false;
    // The discard must come before the assignment, as it removes whatever `graphic_` points to. It
    // also clears `isNew_`, which protects the adopted graphic from later discards.
    if (dialog.getGraphic() != graphic_) {
        // It replaced the picture of a graphic of that name, which is the one to keep.
        discardGraphic();
        graphic_ = dialog.getGraphic();
    }
    return true;
}

// Does nothing for a graphic that was there before the import, and nothing the second time, since
// `isNew_` is cleared. Cancelling, a failed insertion and `recoverFromFailure` can therefore all
// call it.
void CImportGraphic::discardGraphic() {
    if (isNew_ && graphic_ && manager_)
        (void)manager_->removeResourceNamed(graphic_->getUniqueName(), MResourceManager::Removal::Forced);
    isNew_ = false;
}

CImportGraphicIntoText::CImportGraphicIntoText(CRichTextWidget& area, std::string path)
    : CImportGraphic(managerOf(area), {}, std::move(path)), area_(area) {}

// A cancelled placement ends here too, and the graphic must not stay behind in the file without a
// text that uses it.
bool CImportGraphicIntoText::doIt() {
    if (insertIntoText(area_, graphic_)) return true;
    discardGraphic();
    return false;
}

CImportGraphicIntoLibrary::CImportGraphicIntoLibrary(MRefPtr<MResourceManager> manager, MString target)
    : CImportGraphic(std::move(manager), std::move(target)) {}

CImportGraphicFile::CImportGraphicFile(MDocument& document, MRefPtr<MGraphicResource>& result, std::string path)
    : CImportGraphic(document.getResourceManager(), {}, std::move(path)), result_(result) {}

// The caller's reference is written only here, so it keeps its former value when the import fails
// or is cancelled. It must outlive the command.
bool CImportGraphicFile::doIt() {
    result_ = graphic_;
    return true;
}

std::optional<GraphicPlacement> askGraphicPlacement() {
    switch (getPreference(Pref::GraphicPlacement)) {
    case Transparent: return GraphicPlacement::Placed;
    case AskEachTime: {
        GraphicPlacement placement = GraphicPlacement::Inline;
        DModalDialog dialog{"GfxInsert"};
        dialog.mapChoice(placement, {{"CRButGfxPosAsTxt", GraphicPlacement::Inline},
                                     {"CRButGfxPosAsTrans", GraphicPlacement::Placed}});
        if (!dialog.run()) return std::nullopt;
        return placement;
    }
    // Covers `AsText` as well as a stored number that has no case of its own, such as 2, so an odd
    // preference still gives a placement.
    default: return GraphicPlacement::Inline;
    }
}

void registerGraphicCommands() {
    setGraphicImporter(importIntoLibrary);
    // Only a text of a file can keep graphics.
    const auto editing = [](VAppWindow& window) {
        const CRichTextWidget* area = window.focusedTextWidget();
        return area && managerOf(*area);
    };
    CommandTable::add(
        Cmd::GraphicFromFile,
        [](VAppWindow& window) {
            // The focused widget is looked up again when the command runs, since `editing` only
            // answers whether the command is available and keeps no pointer.
            if (CRichTextWidget* area = window.focusedTextWidget()) runCommand<CImportGraphicIntoText>(*area);
        },
        editing);
    CommandTable::add(
        Cmd::GraphicsLibrary,
        [](VAppWindow& window) {
            if (CRichTextWidget* area = window.focusedTextWidget()) openGraphicsLibrary(*area);
        },
        editing);
    CommandTable::add(
        Cmd::EditGraphic,
        [](VAppWindow& window) {
            if (CRichTextWidget* area = window.focusedTextWidget()) editGraphicAtCaret(*area);
        },
        editing);
}

} // namespace quillet
