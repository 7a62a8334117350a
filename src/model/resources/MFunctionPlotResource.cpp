/*
 * Stores a plot as a packed definition together with the packing mode needed to read it back, and
 * derives sizes and pictures from it on demand. One renderer and one size preference are shared by
 * all plots. The renderer reads the grid and draws, and without it sizes come from the stored size
 * alone. The picture is cached, so code that replaces the definition or the stored size has to
 * drop it.
 */
#include "model/resources/MFunctionPlotResource.h"

#include "model/resources/PackedPicture.h"
#include "model/text/MRichText.h"
#include "platform/os/Fixed.h"

namespace quillet {
namespace {

PlotRenderer* renderer = nullptr;
bool sizesFromDefinitions = false;

/// A stored length in points, with the grid's step rounded so that its lines fall on whole points.
std::int32_t fittedLength(std::int64_t stored, std::int64_t frame, std::int64_t step) {
    // Keeps the division below defined.
    if (step == 0) step = 1;
    // Only the part inside the margins is scaled. With stored 380, frame 3 and step 18, the
    // margins are 2 * (2 + 8) = 20 and the step rounds to 20, so the result is 360 * 20 * 3 / 72 +
    // 20 = 320. A step that is a multiple of 4 becomes a whole number of points when multiplied by
    // 3/4.
    const std::int64_t margins = 2 * (frame / 2 * 2 + 8);
    const std::int64_t roundedStep = step - step % 4 + (step % 4 >= 2 ? 4 : 0);
    return saturate32((stored - margins) * roundedStep * 3 / (step * 4) + margins);
}

} // namespace

MFunctionPlotResource::MFunctionPlotResource(const MString& newName, const MFunctionPlotResource& source)
    : MResource(newName, source) {
    copyContent(source);
}

void MFunctionPlotResource::setRenderer(PlotRenderer* plotRenderer) {
    renderer = plotRenderer;
}

void MFunctionPlotResource::setSizesFromDefinitions(bool on) {
    sizesFromDefinitions = on;
}

void MFunctionPlotResource::setDefinitionData(ByteSpan definition, std::int16_t dataFormat, gfx::Size storedSize) {
    PackedData packed = packData(definition, MRichText::packingModeFor(getStore()));
    definition_.setData(std::move(packed.bytes));
    // The mode that packData reports is recorded along with the bytes, because getDefinitionData
    // cannot unpack them without it.
    packingMode_ = packed.mode;
    dataFormat_ = dataFormat;
    storedSize_ = storedSize;
    dropDrawables();
    markModified();
}

Bytes MFunctionPlotResource::getDefinitionData() const {
    return readPackedData(definition_, packingMode_);
}

// Bytes and mode are taken over together, still packed. The modification stamp is left alone, so a
// duplicate keeps the one of its source.
void MFunctionPlotResource::copyContent(const MFunctionPlotResource& source) {
    if (&source == this) return;
    definition_.copyFrom(source.definition_);
    dataFormat_ = source.dataFormat_;
    packingMode_ = source.packingMode_;
    storedSize_ = source.storedSize_;
    dropDrawables();
}

gfx::Size MFunctionPlotResource::getPixelSize() const {
    // The definition is unpacked and its grid read again at each call while the preference is on.
    // An unreadable definition falls back to the stored size.
    const auto grid = sizesFromDefinitions && renderer ? renderer->readGrid(getDefinitionData()) : std::nullopt;
    if (!grid) return storedSizeInPoints(storedSize_);
    return {fittedLength(storedSize_.width, grid->frame, grid->step.width),
            fittedLength(storedSize_.height, grid->frame, grid->step.height)};
}

gfx::Size MFunctionPlotResource::getDisplaySize() const {
    return displaySizeOf(getPixelSize(), storedSize_);
}

gfx::Picture MFunctionPlotResource::getDrawable() const {
    // An empty result is not remembered as a failure, so the next call tries to draw again.
    if (drawable_.isEmpty() && renderer) drawable_ = renderer->draw(getDefinitionData(), getPixelSize(), storedSize_);
    return drawable_;
}

bool MFunctionPlotResource::drawOn(gfx::Port& port, const gfx::Rect& frame) const {
    return renderer && renderer->drawOn(port, frame, getDefinitionData());
}

std::int32_t MFunctionPlotResource::getContentSize() const {
    return packedDataSize(definition_, packingMode_);
}

MRefPtr<MResource> MFunctionPlotResource::duplicate(MDocument&, const MString& newName) const {
    return dbNew<MFunctionPlotResource>(newName, *this);
}

void MFunctionPlotResource::copyFrom(const CDbPersist& other) {
    MResource::copyFrom(other);
    copyContent(static_cast<const MFunctionPlotResource&>(other));
}

void MFunctionPlotResource::listFields(RecordFields& record) {
    MResource::listFields(record);
    record(definition_, dataFormat_);
    record.as<std::int16_t>(packingMode_);
    record(storedSize_.width, storedSize_.height);
    // Reading replaces the definition, so a picture built from the former one must go.
    if (record.isReading()) dropDrawables();
}

} // namespace quillet
