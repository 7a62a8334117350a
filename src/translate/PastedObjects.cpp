/*
 * Turns pasted pictures, image addresses and variable names into objects at the selection. The
 * receiving file comes from the current clipboard text, and both graphic functions give up early
 * without it. Either a new graphic is made or an existing one is looked up, and then the reference
 * and its use are recorded together.
 */
#include "translate/PastedObjects.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "platform/gfx/ImageFile.h"
#include "richtext/document/Errors.h"
#include "util/Paths.h"

namespace quillet {
namespace {

// New graphics are filed under this category and addresses are looked up in it, so a changed value
// would stop images from finding graphics pasted earlier.
constexpr const char* kCategory = "Miscellaneous";
constexpr int kScreenResolution = 72;
/// A unique name begins with its kind and a separator.
constexpr int kKindLength = 3;
constexpr int kLongestName = 32;

MRefPtr<MResourceManager> receivingResources() {
    return resourceManagerOf(MFormattedText::getCurrentClipboardText().get());
}

void insertReference(RtDocument& doc, MResourceManager& resources, const GraphicRef& graphic) {
    insertInlineReference(doc, graphic.getName());
    resources.addUse(graphic.getName());
}

/// Throws for data that cannot be read, before any resource is made.
void fill(GraphicRef& graphic, ByteSpan picture, gfx::Size shown) {
    gfx::Resolution resolution{kScreenResolution, kScreenResolution};
    // Bytes of no known image format are tried as PICT. An empty frame leaves the graphic unset.
    if (gfx::imageFormatOf(picture).empty()) {
        if (!gfx::Picture::readPict(picture).frame().isEmpty()) graphic.setPicture(picture, resolution);
        return;
    }
    const gfx::Image image = gfx::readImage(picture);
    // Rounds to the nearest whole number: 100 pixels shown across 64 points give (7200 + 32) / 64
    // = 113.
    const auto dotsPerInch = [](int pixels, int points) { return (pixels * kScreenResolution + points / 2) / points; };
    gfx::Resolution stated = image.resolution();
    // Both sides must be positive, as each is a divisor. Otherwise the image's own resolution
    // stands.
    if (shown.width > 0 && shown.height > 0)
        stated = {dotsPerInch(image.width(), shown.width), dotsPerInch(image.height(), shown.height)};
    // A tiny image shown large can round to 0, as 1 pixel across 200 points does; then 72 is used.
    graphic.setImageData(picture, stated.horizontal > 0 && stated.vertical > 0 ? stated : resolution);
}

} // namespace

bool importPastedPicture(RtDocument& doc, ByteSpan picture, gfx::Size shown) {
    const MRefPtr<MResourceManager> resources = receivingResources();
    if (!resources) return false;
    GraphicRef graphic{resources, {}};
    // Unreadable data makes `fill` throw, which ends here as a null resource and the answer false.
    const MRefPtr<MGraphicResource> resource = rtOrNothing([&] {
        fill(graphic, picture, shown);
        return graphic.getGraphicResource();
    });
    if (!resource) return false;
    resource->setName(graphic.getName().substring(kKindLength, kLongestName));
    resource->setGraphicCategory(kCategory);
    insertReference(doc, *resources, graphic);
    return true;
}

bool importPastedImageReference(RtDocument& doc, const MString& address) {
    const MRefPtr<MResourceManager> resources = receivingResources();
    if (!resources) return false;
    // A graphic imported from a file is named for the file without its extension.
    GraphicRef graphic =
        GraphicRef::fromQualifiedName(MString::concat(kCategory, ":", getFileName(address)), resources);
    if (!graphic.isResolved())
        graphic = GraphicRef::fromQualifiedName(MString::concat(kCategory, ":", getFileBaseName(address)), resources);
    if (graphic.isResolved()) insertReference(doc, *resources, graphic);
    return graphic.isResolved();
}

void importPastedVariable(RtDocument& doc, const MString& name) {
    // The name goes into the new field's first item; if no field was made, nothing is written.
    if (RtSubref* field = insertEquationTemplate(doc, TemplateCode::CalcField)) setEmbedItemText(doc, *field, 0, name);
}

} // namespace quillet
