/*
 * Gives graphics and function plots one interface, so that callers need not know which of the two
 * a name stands for. The constructor looks the resource up once; the getters then try it as a
 * graphic or as a plot and answer an empty value when it is neither. Setters create a resource if
 * none is held and adopt its unique name. Drawing prefers a plot's definition, then a stored
 * picture, then a crossed box, and obeys a shared flag that `HighResolutionOutput` sets for a
 * scope.
 */
#include "model/graphics/GraphicRef.h"

#include "model/graphics/EmbedRefList.h"
#include "platform/gfx/Port.h"
#include "platform/os/Failure.h"
#include "platform/os/FileSystem.h"
#include "util/Paths.h"
#include "util/files/FileSink.h"

#include <utility>

namespace quillet {
namespace {

constexpr gfx::Resolution kScreenResolution{96, 96};
constexpr std::size_t kPlotHeadSize = 4;
constexpr std::size_t kPictFileHeadSize = 512;
constexpr const char16_t* kOwnFormat = u"KI";

// One value for the whole program, read when a stored picture is drawn.
bool highResolutionOutput = false;

bool writeExport(const MString& path, ByteSpan data, FileSink* package) {
    if (package) {
        // The name is reserved only after the data has been written, so a failed write reserves
        // nothing.
        if (!package->writeData(data, path)) return false;
        package->reserveName(path);
        return true;
    }
    try {
        os::writeFile(path.toUtf8(), data);
        // Callers learn of a failed write from the answer alone, as they do with a package.
        return true;
    } catch (const Failure&) {
        return false;
    }
}

Bytes pictFileOf(const gfx::Picture& picture) {
    // A PICT file starts with 512 bytes that are not part of the picture. An empty picture gives
    // no bytes at all, so that the exporter sees a failure rather than a file holding only that
    // head.
    if (picture.isEmpty()) return {};
    return ByteWriter().zeros(kPictFileHeadSize).bytes(picture.pictBytes()).take();
}

} // namespace

GraphicRef::GraphicRef(MRefPtr<MResourceManager> manager, const MString& referenceName)
    : manager_(std::move(manager)), name_(referenceName) {
    if (!manager_ || name_.isEmpty()) return;
    // The first letter decides where to look: "GR:5" is sought among the graphics, and anything
    // without the G among the plots. The name is kept even if nothing is found.
    if (name_[0] == u'G')
        resource_ = manager_->getGraphic(name_);
    else
        resource_ = manager_->getFunctionPlot(name_);
}

GraphicRef::GraphicRef(MRefPtr<MResource> resource) : resource_(std::move(resource)) {
    if (resource_) name_ = resource_->getUniqueName();
}

// Compares descriptions, and the first match wins. Without a match the result still holds the
// manager, so a setter can create the resource there.
GraphicRef GraphicRef::fromQualifiedName(const MString& qualifiedName, MRefPtr<MResourceManager> manager) {
    if (!manager) return {};
    for (const auto& graphic : manager->iterateGraphics()) {
        if (graphic->getDescription().equals(qualifiedName, Case::Ignore)) return {manager, graphic->getUniqueName()};
    }
    return {manager, {}};
}

MString GraphicRef::getKind() const {
    return resource_ ? resource_->getCategory() : MString();
}

// Null for a plot as well as for an unresolved reference, so callers test this one result.
MRefPtr<MGraphicResource> GraphicRef::getGraphicResource() const {
    return dynamic_cast<MGraphicResource*>(resource_.get());
}

MRefPtr<MFunctionPlotResource> GraphicRef::getPlotResource() const {
    return dynamic_cast<MFunctionPlotResource*>(resource_.get());
}

gfx::Size GraphicRef::getSize() const {
    const auto graphic = getGraphicResource();
    if (!graphic) return getPixelSize();
    const gfx::Size units = graphic->getScaleValues();
    // Graphics keep their size in 1/96 inch: 96 units become 72 points. A plot's size is passed on
    // unconverted.
    return {unitsToPoints(units.width), unitsToPoints(units.height)};
}

gfx::Size GraphicRef::getPixelSize(bool highResolution) const {
    if (const auto graphic = getGraphicResource()) return graphic->getPixelSize(highResolution);
    const auto plot = getPlotResource();
    return plot ? plot->getPixelSize() : kNoSize;
}

int GraphicRef::getResolution() const {
    // The width of the display size serves as the answer for both kinds of resource.
    if (const auto graphic = getGraphicResource()) return graphic->getDisplaySize().width;
    const auto plot = getPlotResource();
    return plot ? plot->getDisplaySize().width : 0;
}

bool GraphicRef::hasImageFormat(const MString& code) const {
    const auto graphic = getGraphicResource();
    return graphic && isKind(GraphicKind::Image) && graphic->getImageFormatName() == code;
}

MString GraphicRef::getFileSafeName() const {
    if (!resource_) return "Null Resource";
    const auto graphic = getGraphicResource();
    // A plot has only its unique name to offer, and the colon in it is replaced: "FP:12" gives
    // "FP_12".
    return makeFileSafeName(graphic ? graphic->getName() : resource_->getUniqueName());
}

MString GraphicRef::getFileName(const MString& extension) const {
    MString name = getFileSafeName();
    // Only the last extension goes: "chart.v2.png" gives "chart.v2". The name is cleaned again
    // because ".png" leaves nothing, which must become "_".
    if (const int dot = name.findLast(u'.'); dot >= 0) name = makeFileSafeName(name.substring(0, dot));
    return extension.isEmpty() ? name : name + u'.' + extension;
}

Bytes GraphicRef::getImageData(bool highResolution) const {
    const auto graphic = getGraphicResource();
    return graphic && isKind(GraphicKind::Image) ? graphic->getPictureData(highResolution) : Bytes();
}

gfx::Picture GraphicRef::getPicture(bool highResolution) const {
    if (const auto graphic = getGraphicResource()) return graphic->getDrawable(highResolution);
    const auto plot = getPlotResource();
    return plot ? plot->getDrawable() : gfx::Picture();
}

gfx::Image GraphicRef::getImage(bool highResolution) const {
    // A metafile is not turned into a bitmap. What is neither metafile nor image is converted from
    // its high-resolution picture, whatever the argument says.
    if (isKind(GraphicKind::Metafile)) return {};
    if (const auto graphic = getGraphicResource(); graphic && isKind(GraphicKind::Image))
        return graphic->getKitImage(highResolution);
    const gfx::Picture picture = getPicture(true);
    return picture.isEmpty() ? gfx::Image() : picture.toImage();
}

std::optional<PlotDefinition> GraphicRef::getPlot() const {
    const auto plot = getPlotResource();
    const Bytes data = plot ? plot->getDefinitionData() : Bytes();
    // Skips the head that `setPlot` writes before the definition, so the two must agree on its
    // size. Four bytes give an empty definition, three give none. A missing plot also ends here,
    // having no data.
    if (data.size() < kPlotHeadSize) return std::nullopt;
    const ByteSpan definition = ByteSpan(data).subspan(kPlotHeadSize);
    return PlotDefinition{Bytes(definition.begin(), definition.end()), plot->getStoredSize()};
}

// A resource that is already held is kept, and `kind` is then ignored. If it is a plot the answer
// is null, and the calling setter does nothing.
MRefPtr<MGraphicResource> GraphicRef::graphicToFill(const MString& kind) {
    if (!resource_) {
        resource_ = manager_ ? manager_->newGraphicResource(kind) : dbNew<MGraphicResource>(name_, kind);
        name_ = resource_->getUniqueName();
    }
    return getGraphicResource();
}

void GraphicRef::setImageData(ByteSpan file, gfx::Resolution resolution) {
    // Must be read before `graphicToFill`, which resolves the reference. The first file thus
    // becomes the normal image, and a file set on an existing graphic its high-resolution one.
    const bool highResolution = isResolved();
    if (const auto graphic = graphicToFill(GraphicKind::Image))
        graphic->setFromImageData(file, resolution, highResolution);
}

void GraphicRef::setImage(const gfx::Image& image, gfx::Resolution resolution, bool highResolution) {
    if (const auto graphic = graphicToFill(GraphicKind::Image))
        graphic->setFromKitImage(image, resolution, highResolution);
}

void GraphicRef::setPicture(ByteSpan pict, gfx::Resolution resolution, bool asBitmap) {
    // A bitmap is stored at 96 by 96, and the resolution passed in plays no part.
    if (asBitmap)
        setImage(gfx::Picture::fromPict(pict).toImage(), kScreenResolution);
    else if (const auto graphic = graphicToFill(GraphicKind::Picture))
        graphic->setFromPictureData(pict, resolution);
}

void GraphicRef::setPlot(const PlotDefinition& plot) {
    // A plot is created only through a manager, whereas a graphic can also be created without one.
    if (!resource_ && manager_) {
        resource_ = manager_->newFunctionPlotResource();
        name_ = resource_->getUniqueName();
    }
    if (const auto resource = getPlotResource())
        resource->setDefinitionData(ByteWriter().zeros(kPlotHeadSize).bytes(plot.data).data(), 0, plot.size);
}

void GraphicRef::releaseCachedImages() {
    if (const auto graphic = getGraphicResource()) graphic->dropDrawables();
    if (const auto plot = getPlotResource()) plot->dropDrawables();
}

MString GraphicRef::getExportExtension() const {
    const auto graphic = getGraphicResource();
    if (!graphic || !isKind(GraphicKind::Image)) return {};
    const MString format = graphic->getImageFormatName();
    // Images in the "KI" format leave as PICT files; other format names serve as the extension, so
    // "PNG" gives "png".
    return format == kOwnFormat ? MString("pict") : format.lowered();
}

bool GraphicRef::exportToFile(const MString& path, bool withHighResolution, FileSink* package) const {
    const auto graphic = getGraphicResource();
    if (!graphic || !isKind(GraphicKind::Image)) return false;
    const bool asPict = graphic->getImageFormatName() == kOwnFormat;
    const MString extension = getExportExtension();

    const auto write = [&](const MString& target, bool highResolution) {
        const Bytes data = asPict ? pictFileOf(getPicture(highResolution)) : getImageData(highResolution);
        // No data counts as failure, so no empty file is written. PICT exports are written to disk
        // even when a package is given.
        return !data.empty() && writeExport(target, data, asPict ? nullptr : package);
    };
    if (!write(extension.isEmpty() ? path : changeExtension(path, extension), false)) return false;
    if (!withHighResolution || !graphic->hasHighResolutionData()) return true;
    // With a "png" image, "out/fig.bmp" yields "out/fig.png" and then "out/fig-HR.png". A failure
    // here makes the whole answer false, although the first file has been written.
    return write(MString::concat(stripExtension(path), "-HR.", extension.isEmpty() ? MString("bmp") : extension), true);
}

void GraphicRef::draw(gfx::Port& port, const gfx::Rect& frame) const {
    // An unresolved reference draws nothing here, whereas `drawPicture` would show the crossed
    // box.
    if (resource_) drawPicture(port, frame);
}

void GraphicRef::drawPicture(gfx::Port& port, const gfx::Rect& frame) const {
    if (frame.isEmpty()) return;
    // A plot is drawn afresh from its definition, at whatever resolution the port has.
    if (const auto plot = getPlotResource(); plot && plot->drawOn(port, frame)) return;
    // Also reached by a plot that could not be drawn from its definition.
    if (const gfx::Picture picture = getPicture(highResolutionOutput); !picture.isEmpty()) {
        port.drawPicture(picture, frame);
        return;
    }
    // Confines the clip and pen changes to the crossed box.
    const gfx::SavedPortState saved(port);
    port.clipTo(frame);
    port.resetPen();
    port.frame(frame);
    // Right and bottom lie just outside the frame: if it spans 0 to 100, the last pixel is 99.
    port.drawLine(frame.topLeft(), {frame.right - 1, frame.bottom - 1});
    port.drawLine({frame.left, frame.bottom - 1}, {frame.right - 1, frame.top});
}

MString makeFileSafeName(MString name) {
    constexpr char16_t kDelete = 0x7F;
    // "." and ".." name directories, so neither may stand as a file name.
    if (name.isEmpty() || name == u"." || name == u"..") return "_";
    for (int i = 0; i < name.length(); ++i) {
        const char16_t unit = name[i];
        // Each unit is replaced by one other, so the length and the loop's index stay valid:
        // "a/b:c" becomes "a_b_c".
        if (unit < u' ' || unit == kDelete || unit == u':' || unit == u'/' || unit == u'\\') name.setCharAt(i, u'_');
    }
    return name;
}

// Remembers the earlier setting rather than assuming it was off, so scopes can nest as long as
// they end in reverse order.
HighResolutionOutput::HighResolutionOutput(bool on) : previous_(std::exchange(highResolutionOutput, on)) {}

HighResolutionOutput::~HighResolutionOutput() {
    highResolutionOutput = previous_;
}

bool HighResolutionOutput::isOn() {
    return highResolutionOutput;
}

} // namespace quillet
