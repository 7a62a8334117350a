/*
 * Prints or exports the graphics library: the current graphic, the current category or everything.
 * The two functions at the end run a command whose `prepare` shows the dialog and fills
 * `selection_`, which `doIt` then uses. Printing goes through `GraphicsLibraryLayout`:
 * `buildPages` flows one `GraphicElement` per graphic and starts a new page for each category,
 * while `preparePage` writes the header from `category_`, the state the two share. Exporting
 * passes the selection and the chosen output path on and lists the graphics that could not be
 * written.
 */
#include "commands/graphics/GraphicsLibraryPrinting.h"

#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Choosers.h"
#include "render/devices/OutputDevice.h"
#include "render/elements/ContentElement.h"
#include "render/elements/SimpleElements.h"
#include "render/elements/TextElements.h"
#include "render/pages/PrintLoop.h"
#include "render/pages/PrintPage.h"
#include "render/pages/VPrintableDocument.h"
#include "shell/CCommand.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kHeaderFontSize = 12;
constexpr int kCaptionFontSize = 10;
constexpr int kHeaderGap = 24;
// Used both for the room left to the picture and for the height of the element. The two must
// agree, or a picture scaled to the page would no longer fit on it together with its caption.
constexpr int kCaptionLines = 3;

MRefPtr<MFormattedText> plainText(const MString& text, int fontSize) {
    auto formatted = dbNew<MFormattedText>(text);
    formatted->setFontSize(fontSize);
    return formatted;
}

// A single letter cannot wrap, so the measured height is that of exactly one line.
int captionLineHeight(const OutputDevice& device) {
    return device.measureFormattedText(plainText(u"X", kCaptionFontSize), kRenderResolution).height;
}

/// The graphic at its size, or smaller to fit `room`, keeping its proportions, over its caption.
class GraphicElement final : public ContentElement {
public:
    // `room` is the largest space the picture may take on a fresh page, already without the
    // caption. The caption text is made once here, and clones share it.
    GraphicElement(GraphicRef graphic, gfx::Size room) : graphic_(std::move(graphic)), room_(room) {
        caption_ = plainText(graphic_.getFileSafeName(), kCaptionFontSize);
    }

    ElementPtr clone() const override { return std::make_unique<GraphicElement>(*this); }

private:
    gfx::Size pictureSize(int width) const {
        gfx::Size size = graphic_.getSize();
        // A graphic without a size counts as one unit wide and high, which keeps the divisions
        // below from dividing by zero.
        size = {std::max(size.width, 1), std::max(size.height, 1)};
        const gfx::Size room{std::min(width, room_.width), room_.height};
        // The smallest factor wins, and 1.0 keeps small graphics from being enlarged. A graphic of
        // 800 by 600 in a room of 400 by 500 has the factors 1.0, 0.5 and 0.83, and comes out at
        // 400 by 300.
        const double scale = std::min(
            {1.0, static_cast<double>(room.width) / size.width, static_cast<double>(room.height) / size.height});
        // Truncation could bring a thin graphic down to nothing: 1000 by 1 at a scale of 0.4 would
        // get a height of 0, so each side is held at 1 or more.
        return {std::max(1, static_cast<int>(size.width * scale)), std::max(1, static_cast<int>(size.height * scale))};
    }

    // Sets aside all the caption lines whether the name fills them or not, so elements with short
    // names leave some blank space below.
    int measureContent(int width) override {
        return pictureSize(width).height + kCaptionLines * captionLineHeight(getDevice());
    }

    void drawContent(OutputDevice& device) override {
        // Must give the size that `measureContent` worked with, so both go through `pictureSize`;
        // a different rule here would shift the caption out of the measured height.
        const gfx::Size size = pictureSize(device.getWidth());
        // The drawing function gets a copy of its own, so it does not depend on this element still
        // being there when it is called.
        const GraphicRef graphic = graphic_;
        const gfx::Rect area = device.getArea();
        device.createChild(gfx::Rect::at(area.topLeft(), size))
            .drawPicture(
                kit::Icon{size, [graphic](gfx::Port& port, const gfx::Rect& frame) { graphic.draw(port, frame); }},
                ShowOnScreen | ShowOnPaper);
        // The caption's area begins at the lower edge of the scaled picture, not of the original
        // size, and takes the rest of the element.
        OutputDevice& below = device.createChild({area.left, area.top + size.height, area.right, area.bottom});
        below.drawFormattedText(caption_, below.getWidth());
    }

    GraphicRef graphic_;
    gfx::Size room_;
    MRefPtr<MFormattedText> caption_;
};

/// The choice of the print and export dialog; an empty category stands for the whole library.
std::optional<LibrarySelection> askForSelection(bool forExport, const MString& category, MRefPtr<MResource> graphic) {
    DModalDialog dialog{"DPrintGraphics"};
    if (forExport) {
        dialog.setTitle("Export Graphics");
        dialog.radio("CRBut1").setText("Export current &graphic.");
        dialog.radio("CRBut2").setText("Export current &category.");
        dialog.radio("CRBut3").setText("Export &entire library.");
    }
    // Without a current graphic the first choice is disabled and the second one checked, so the
    // dialog does not open on a choice that cannot be carried out.
    dialog.radio("CRBut1").setEnabled(graphic != nullptr);
    if (!graphic) dialog.radio("CRBut2").setChecked();
    if (!dialog.run()) return std::nullopt;
    if (dialog.radio("CRBut3").isChecked()) return LibrarySelection{};
    if (dialog.radio("CRBut2").isChecked()) return LibrarySelection{category, nullptr};
    // Reached when neither of the other two buttons is checked, which leaves the current graphic.
    return LibrarySelection{category, std::move(graphic)};
}

MString titleOf(const MResourceManager& manager) {
    const auto problemSet = manager.getProblemSet();
    return problemSet ? problemSet->getTitle() : MString{};
}

/// What both commands are given: the library, its current category and its current graphic.
class CGraphicsLibraryCommand : public CCommand {
protected:
    CGraphicsLibraryCommand(MString name, MRefPtr<MResourceManager> manager, MString category,
                            MRefPtr<MResource> graphic)
        : CCommand(std::move(name)), manager_(std::move(manager)), category_(std::move(category)),
          graphic_(std::move(graphic)) {}

    // False when the user cancelled. `selection_` is then empty, and `doIt`, which dereferences
    // it, must not run.
    bool askWhatToTake(bool forExport) {
        selection_ = askForSelection(forExport, category_, graphic_);
        return selection_.has_value();
    }

    MRefPtr<MResourceManager> manager_;
    MString category_;
    MRefPtr<MResource> graphic_;
    std::optional<LibrarySelection> selection_;
};

class CPrintGraphicsLibrary final : public CGraphicsLibraryCommand {
public:
    CPrintGraphicsLibrary(MRefPtr<MResourceManager> manager, MString category, MRefPtr<MResource> graphic)
        : CGraphicsLibraryCommand("Print Graphics Library", std::move(manager), std::move(category),
                                  std::move(graphic)) {}

private:
    bool prepare() override { return askWhatToTake(false); }

    bool doIt() override {
        // Declared before the layout, which is built on it, and so destroyed after it.
        const ReportPaper paper;
        GraphicsLibraryLayout layout{paper, manager_, *selection_, titleOf(*manager_)};
        return UPrint(layout);
    }
};

class CExportGraphicsLibrary final : public CGraphicsLibraryCommand {
public:
    CExportGraphicsLibrary(MRefPtr<MResourceManager> manager, MString category, MRefPtr<MResource> graphic)
        : CGraphicsLibraryCommand("Export Graphics Library", std::move(manager), std::move(category),
                                  std::move(graphic)) {}

private:
    bool prepare() override {
        if (!askWhatToTake(true)) return false;
        std::optional<std::string> chosen;
        // `output_` means two things: the path of a file for a single graphic, and a folder for a
        // category or the whole library. The name offered for the file is cleaned first, as a
        // graphic's name may hold characters a file name cannot.
        if (selection_->graphic) {
            const MString name = cleanFileName(GraphicRef{selection_->graphic}.getFileSafeName());
            chosen = kit::chooseFileToSave(
                {.prompt = "Save As...", .name = name.toUtf8(), .filters = {{"graphic files (*.*)", "*.*"}}});
        } else {
            chosen = kit::chooseFolder("Select Output Directory");
        }
        // Cancelling either chooser gives an empty path, which ends the command.
        output_ = chosen ? MString::fromUtf8(*chosen) : MString{};
        return !output_.isEmpty();
    }

    bool doIt() override {
        const LibraryExportReport report = quillet::exportGraphicsLibrary(*manager_, *selection_, output_);
        if (!report.notWritten.empty()) {
            MString names;
            for (const MString& name : report.notWritten) names += MString::concat("\n", name);
            report_error_alert(MString::concat("These graphics were not written:", names));
        }
        // The list of names and `failed` are separate results: graphics can be reported as not
        // written while the command still counts as done.
        return !report.failed;
    }

    MString output_;
};

} // namespace

GraphicsLibraryLayout::GraphicsLibraryLayout(const VPrintableDocument& paper, MRefPtr<MResourceManager> manager,
                                             LibrarySelection selection, MString title)
    : PageLayout(paper), manager_(std::move(manager)), selection_(std::move(selection)), title_(std::move(title)) {}

// Pages count from 1, so page 1 reads entry 0. Page 0, or one past the last, gives an empty string
// instead of reading outside the list.
MString GraphicsLibraryLayout::getPageCategory(int index) const {
    return index >= 1 && index <= static_cast<int>(pageCategories_.size()) ? pageCategories_[index - 1] : MString{};
}

void GraphicsLibraryLayout::buildPages(Progress&) {
    // Starts afresh, since entries left from an earlier build would put the categories out of step
    // with the pages.
    pageCategories_.clear();
    if (!manager_) return;
    for (const MString& category : selectedCategories(*manager_, selection_)) {
        // Set before a page is opened for the category, because `preparePage` prints it and
        // records it.
        category_ = category;
        closePage();
        const std::vector<GraphicRef> graphics = selectedGraphics(*manager_, category, selection_);
        // Skipped before `openColumn`, so a category without graphics does not produce a page with
        // only a header.
        if (graphics.empty()) continue;
        // What the header and the caption leave of a page.
        const PrintColumn* fresh = openColumn();
        if (!fresh) return;
        const int caption = kCaptionLines * captionLineHeight(getDevice());
        // If a fresh column has 900 units free and a caption line takes 15, the caption gets 45
        // and the picture at most 855, so the tallest picture still fits on one page with its
        // name.
        const gfx::Size room{pageWidth(), fresh->getFreeHeight() - caption};
        for (const GraphicRef& graphic : graphics)
            if (!flow(std::make_unique<GraphicElement>(graphic, room))) return;
    }
}

void GraphicsLibraryLayout::preparePage(PrintPage& page) {
    const int number = getPageCount();
    page.setPageNumber(number);
    // One entry for each page prepared, in page order; `getPageCategory` finds a page's category
    // by that position alone.
    pageCategories_.push_back(category_);
    const int width = pageWidth();
    auto header =
        plainText(MString::concat(title_, "\rGraphics Library\tCategory: ", category_, "\tPage ", MString{number}),
                  kHeaderFontSize);
    header->selectAll();
    // The stops follow the page width: at 700 units the first two stand at 140 and 280, and the
    // last one `kRenderResolution` short of the right edge, which leaves room for the page number.
    for (const int position : {width / 5, 2 * width / 5, width - kRenderResolution})
        header->setTabStop({.kind = TabKind::Left, .position = position});
    page.placeOnPage(std::make_unique<TextElement>(header));
    page.placeOnPage(std::make_unique<RuleElement>(kHeaderGap, 0, 0));
}

// `graphic` may be null when none is current; the dialog then offers only the category and the
// whole library.
bool printGraphicsLibrary(MRefPtr<MResourceManager> manager, const MString& category, MRefPtr<MResource> graphic) {
    return runCommand<CPrintGraphicsLibrary>(std::move(manager), category, std::move(graphic));
}

bool exportGraphicsLibrary(MRefPtr<MResourceManager> manager, const MString& category, MRefPtr<MResource> graphic) {
    return runCommand<CExportGraphicsLibrary>(std::move(manager), category, std::move(graphic));
}

} // namespace quillet
