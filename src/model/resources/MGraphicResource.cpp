/*
 * Holds a picture's bytes, optionally with a high-resolution copy, and turns them into a drawable
 * according to the resource's category. Both copies are packed in one shared mode, which
 * setPictureData keeps consistent. The scale values link pixels to the displayed size, and for
 * metafiles they also give the drawable its frame. A single drawable is cached with a flag for its
 * resolution, and changes to data or scale drop it.
 */
#include "model/resources/MGraphicResource.h"

#include "model/resources/PackedPicture.h"
#include "model/text/MRichText.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/Failure.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::uint16_t kVersionWithHighResolution = 4;
constexpr int kKeyLength = 31;

// Lives inside a function so that it is constructed on first use, whatever the order of static
// initialisation. It is empty until one is installed, which buildDrawable tests for.
MGraphicResource::MetafileConverter& metafileConverter() {
    static MGraphicResource::MetafileConverter converter;
    return converter;
}

// Turns a read failure into an empty image, so callers see a size of 0 by 0 instead of an
// exception.
gfx::Image imageOrNothing(ByteSpan file) {
    try {
        return gfx::readImage(file);
    } catch (const Failure&) {
        return {};
    }
}

/// A picture that states no resolution is taken to be made for the screen.
gfx::Size storedSizeOf(gfx::Size pixels, gfx::Resolution resolution) {
    // Each direction is judged by itself. 600 pixels at 300 dots per inch are stored as 192, while
    // 600 pixels with a resolution of 0 count as 96 dots and stay 600.
    const auto known = [](int dots) { return dots > 0 ? dots : 96; };
    return times96Over(pixels, {known(resolution.horizontal), known(resolution.vertical)});
}

} // namespace

MGraphicResource::MGraphicResource(const MString& newName, const MGraphicResource& source)
    : MResource(newName, source) {
    copyContent(source);
}

void MGraphicResource::setPictureData(ByteSpan data, std::int16_t dataFormat, bool highResolution) {
    CDbBlobData& target = highResolution ? highResolutionData_ : pictureData_;
    CDbBlobData& other = highResolution ? pictureData_ : highResolutionData_;
    PackedData packed = packData(data, MRichText::packingModeFor(getStore()));

    // When the other copy is empty or already in the new mode, nothing needs repacking. Otherwise
    // it is unpacked with the old mode, which is why packingMode_ may change only after this
    // block.
    if (other.getLength() > 0 && packed.mode != packingMode_) {
        // One recorded mode serves both members, and only the raw one is open to data of every size.
        Bytes otherData = readPackedData(other, packingMode_);
        PackedData repacked = packData(otherData, packed.mode);
        // packData may answer with another mode than the one asked for. Then both copies fall back
        // to raw: the new one is taken again from the unpacked input, the other from the bytes
        // just unpacked.
        if (repacked.mode != packed.mode) {
            packed = {Bytes(data.begin(), data.end()), PackMode::Raw};
            repacked.bytes = std::move(otherData);
        }
        other.setData(std::move(repacked.bytes));
    }
    packingMode_ = packed.mode;
    target.setData(std::move(packed.bytes));
    dataFormat_ = dataFormat;
    dropDrawables();
    markModified();
}

const CDbBlobData& MGraphicResource::dataFor(bool highResolution) const {
    return highResolution && hasHighResolutionData() ? highResolutionData_ : pictureData_;
}

Bytes MGraphicResource::getPictureData(bool highResolution) const {
    return readPackedData(dataFor(highResolution), packingMode_);
}

std::int32_t MGraphicResource::getDataSizeFor(bool highResolution) const {
    return packedDataSize(dataFor(highResolution), packingMode_);
}

gfx::Image MGraphicResource::getKitImage(bool highResolution) const {
    return imageOrNothing(getPictureData(highResolution));
}

void MGraphicResource::setFromKitImage(const gfx::Image& image, gfx::Resolution resolution, bool highResolution) {
    setPictureData(gfx::writeImage(image, gfx::ImageEncoding::Kit), 0, highResolution);
    // A high-resolution copy leaves the scale alone, since the scale belongs to the ordinary
    // picture and the displayed size depends on it.
    if (!highResolution) scale_ = storedSizeOf(image.size(), resolution);
}

void MGraphicResource::setFromImageData(ByteSpan file, gfx::Resolution resolution, bool highResolution) {
    // The file is decoded only to learn its size; its bytes are stored as given. A file that
    // cannot be read is stored too, with scale values of 0 by 0.
    if (!highResolution) scale_ = storedSizeOf(imageOrNothing(file).size(), resolution);
    setPictureData(file, 0, highResolution);
}

void MGraphicResource::setFromPictureData(ByteSpan pict, gfx::Resolution resolution) {
    scale_ = storedSizeOf(gfx::Picture::fromPict(pict).frame().size(), resolution);
    setPictureData(pict);
}

void MGraphicResource::copyContent(const MGraphicResource& source) {
    if (&source == this) return;
    // Category and name change inside one changeIndexedValue call, as they do singly in their
    // setters, because lookups go by these values.
    changeIndexedValue([&] {
        graphicCategory_ = source.graphicCategory_;
        name_ = source.name_;
    });
    pictureData_.copyFrom(source.pictureData_);
    highResolutionData_.copyFrom(source.highResolutionData_);
    dataFormat_ = source.dataFormat_;
    packingMode_ = source.packingMode_;
    scale_ = source.scale_;
    reserved_ = source.reserved_;
    dropDrawables();
}

void MGraphicResource::setScaleValues(gfx::Size values) {
    change(scale_, values);
    // A metafile's drawable is built with the scale as its frame, so the cached one no longer
    // fits.
    dropDrawables();
    markModified();
}

gfx::Size MGraphicResource::getPixelSize(bool highResolution) const {
    const MString kind = getCategory();
    // For these two kinds the size comes from the drawable itself, so asking for it may decode the
    // data and fill the cache. The other kinds answer from the scale values, whichever resolution
    // is asked for.
    if (kind == GraphicKind::Picture || kind == GraphicKind::Image) return getDrawable(highResolution).frame().size();
    return kind == GraphicKind::Metafile ? scale_ : storedSizeInPoints(scale_);
}

gfx::Size MGraphicResource::getDisplaySize() const {
    return displaySizeOf(getPixelSize(), scale_);
}

void MGraphicResource::setSizeForDisplay(gfx::Size target) {
    // For 640 pixels and a target of 320, the scale becomes 640 * 96 / 320 = 192. getDisplaySize
    // cuts that to 190 and answers about 323, hence only roughly the target. Targets of zero or
    // less are ignored, as they would be divisors.
    if (target.width > 0 && target.height > 0) setScaleValues(times96Over(getPixelSize(), target));
}

int MGraphicResource::getImageDepth() const {
    // Images are read into 32 bits whatever their file had, so the depth is the least that holds their colours.
    constexpr int kFullColor = 32;
    if (getCategory() != GraphicKind::Image) return kFullColor;
    const gfx::Image image = getKitImage();
    if (image.isEmpty()) return kFullColor;
    const gfx::IndexedImage indexed = image.indexed();
    // Converting to a palette and back shows whether colours were lost. If the images differ, a
    // palette is not enough and the depth is 32; otherwise two colours give 1 and three give 8.
    if (gfx::Image::fromIndexed(indexed) != image) return kFullColor;
    return indexed.palette.size() <= 2 ? 1 : 8;
}

MString MGraphicResource::getImageFormatName() const {
    return getCategory() == GraphicKind::Image ? MString::fromUtf8(gfx::imageFormatOf(getPictureData())) : MString{};
}

gfx::Picture MGraphicResource::getDrawable(bool highResolution) const {
    // A request for a missing high-resolution copy is turned into an ordinary one first, so it
    // reuses the cached picture. With both copies present, alternating requests rebuild the
    // drawable each time.
    highResolution = highResolution && hasHighResolutionData();
    if (drawable_.isEmpty() || highResolution != drawableIsHighResolution_) {
        drawable_ = buildDrawable(highResolution);
        drawableIsHighResolution_ = highResolution;
    }
    return drawable_;
}

gfx::Picture MGraphicResource::buildDrawable(bool highResolution) const {
    const MString kind = getCategory();
    if (kind == GraphicKind::Picture) return gfx::Picture::fromPict(getPictureData(highResolution));
    if (kind == GraphicKind::Image) {
        const gfx::Image image = getKitImage(highResolution);
        return image.isEmpty() ? gfx::Picture{} : gfx::Picture{image};
    }
    // Any kind other than the three known ones ends here with an empty picture, as does a metafile
    // while no converter is installed.
    if (kind != GraphicKind::Metafile || !metafileConverter()) return {};
    try {
        return metafileConverter()(getPictureData(highResolution), gfx::Rect::at({}, scale_));
    } catch (const Failure&) {
        return {};
    }
}

void MGraphicResource::setMetafileConverter(MetafileConverter converter) {
    metafileConverter() = std::move(converter);
}

void MGraphicResource::setName(const MString& name) {
    changeIndexedValue([&] { name_ = name; });
    markModified();
}

void MGraphicResource::setGraphicCategory(const MString& category) {
    changeIndexedValue([&] { graphicCategory_ = category; });
    markModified();
}

MString MGraphicResource::getCategoryKey() const {
    return getGraphicCategory().substring(0, kKeyLength);
}

MString MGraphicResource::getDescription() const {
    return getGraphicCategory() + u':' + getName();
}

bool MGraphicResource::isEquivalent(const MResource& other) const {
    if (&other == this) return true;
    if (!MResource::isEquivalent(other)) return false;
    const auto& graphic = static_cast<const MGraphicResource&>(other);
    // Unpacked, because a test and a testbank pack the same picture differently.
    const auto sameData = [&](bool highResolution) {
        return getPictureData(highResolution) == graphic.getPictureData(highResolution);
    };
    // The cheap fields are compared before any data is unpacked. Whether a high-resolution copy
    // exists must also match, because getPictureData would otherwise answer with the ordinary
    // bytes for the graphic that lacks one.
    return dataFormat_ == graphic.dataFormat_ && scale_ == graphic.scale_ && getName() == graphic.getName() &&
           getGraphicCategory() == graphic.getGraphicCategory() &&
           hasHighResolutionData() == graphic.hasHighResolutionData() && sameData(false) &&
           (!hasHighResolutionData() || sameData(true));
}

MRefPtr<MResource> MGraphicResource::duplicate(MDocument&, const MString& newName) const {
    return dbNew<MGraphicResource>(newName, *this);
}

bool MGraphicResource::needsConversion(const CDbFormat& format) {
    return format.fileVersion < dbFileVersion(kVersionWithHighResolution);
}

std::optional<DbValue> MGraphicResource::getValue(DbTag tag) const {
    switch (tag) {
    // Gives the name alone, unlike getDescription, which puts the category in front.
    case ResourceTag::Description: return name_.asText();
    case ResourceTag::GraphicCategory: return graphicCategory_.asText();
    default: return MResource::getValue(tag);
    }
}

void MGraphicResource::copyFrom(const CDbPersist& other) {
    MResource::copyFrom(other);
    copyContent(static_cast<const MGraphicResource&>(other));
}

void MGraphicResource::listFields(RecordFields& record) {
    MResource::listFields(record);
    record(graphicCategory_, name_, pictureData_, dataFormat_);
    record.as<std::int16_t>(packingMode_);
    record(scale_.width, scale_.height);
    // Older files end before these fields, so they are listed last and only from that version on;
    // needsConversion uses the same limit.
    if (record.since(kVersionWithHighResolution)) record(highResolutionData_, reserved_);
    if (record.isReading()) dropDrawables();
}

} // namespace quillet
