#pragma once

#include "model/resources/MResource.h"
#include "platform/gfx/Picture.h"
#include "util/packing/Packing.h"

#include <functional>

namespace quillet {

/// What a graphic's data is. This is its category as a resource.
struct GraphicKind {
    static constexpr const char16_t* Picture = u"Picture";          ///< PICT bytes.
    static constexpr const char16_t* Image = u"Graphic";            ///< An image file.
    static constexpr const char16_t* Metafile = u"WindowsMetaFile"; ///< An enhanced metafile.
};

/// A picture that texts show by its unique name, with an optional second copy in high resolution.
///
/// Its two scale values are the size in 1/96 inch at which it was stored. Where `highResolution` is asked of a graphic
/// without such a copy, the ordinary data answers.
class MGraphicResource final : public MResource {
public:
    static constexpr ClassID kClassID = ModelClass::GraphicResource;

    MGraphicResource() = default;
    MGraphicResource(const MString& uniqueName, const MString& category) : MResource(uniqueName, category) {}
    MGraphicResource(const MString& newName, const MGraphicResource& source);

    // Data

    void setPictureData(ByteSpan data, std::int16_t dataFormat = 0, bool highResolution = false);
    /// Empty when there is none or it is damaged.
    Bytes getPictureData(bool highResolution = false) const;
    std::int16_t getDataFormat() const { return dataFormat_; }
    std::int32_t getDataSizeFor(bool highResolution) const;
    bool hasHighResolutionData() const { return highResolutionData_.getLength() > 0; }
    /// Empty when the data is no image file.
    gfx::Image getKitImage(bool highResolution = false) const;

    /// These also set the scale values from the picture's size and resolution, except for a high-resolution copy.
    void setFromKitImage(const gfx::Image& image, gfx::Resolution resolution, bool highResolution = false);
    void setFromImageData(ByteSpan file, gfx::Resolution resolution, bool highResolution = false);
    void setFromPictureData(ByteSpan pict, gfx::Resolution resolution);
    void copyContent(const MGraphicResource& source);

    // Sizes

    gfx::Size getScaleValues() const { return scale_; }
    void setScaleValues(gfx::Size values);
    /// 0 by 0 for data that cannot be read.
    gfx::Size getPixelSize(bool highResolution = false) const;
    /// Pixels times 96 over the scale values, which makes it the resolution; above 96 it is cut to a multiple of 10.
    gfx::Size getDisplaySize() const;
    /// Sets the scale values so that `getDisplaySize` answers about `target`.
    void setSizeForDisplay(gfx::Size target);
    int getImageDepth() const;
    /// "PNG", "JPG" and so on for an image file; empty for anything else.
    MString getImageFormatName() const;

    // Drawing

    /// Built on first use and kept. Empty when the data cannot be read.
    gfx::Picture getDrawable(bool highResolution = false) const;
    void dropDrawables() const { drawable_ = {}; }

    /// Makes a picture with that frame from metafile bytes. Until one is installed, metafiles have no drawable.
    using MetafileConverter = std::function<gfx::Picture(ByteSpan metafile, const gfx::Rect& frame)>;
    static void setMetafileConverter(MetafileConverter converter);

    // Its place in the graphics library

    MString getName() const { return name_; }
    void setName(const MString& name);
    MString getGraphicCategory() const { return graphicCategory_; }
    void setGraphicCategory(const MString& category);
    /// The first 31 characters, under which the category is indexed.
    MString getCategoryKey() const;

    /// "category:name"
    MString getDescription() const override;
    /// Only `setName` and `setGraphicCategory` change it.
    void setDescription(const MString&) override {}
    std::int32_t getContentSize() const override { return getDataSizeFor(false); }
    bool isEquivalent(const MResource& other) const override;
    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;

    static bool needsConversion(const CDbFormat& format);
    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;
    const CDbBlobData& dataFor(bool highResolution) const;
    gfx::Picture buildDrawable(bool highResolution) const;

    MPersistentString graphicCategory_{this}, name_{this};
    CDbBlobData pictureData_{this}, highResolutionData_{this};
    std::int16_t dataFormat_ = 0;
    PackMode packingMode_ = PackMode::Raw; ///< Of both data members.
    gfx::Size scale_;
    std::array<std::int32_t, 2> reserved_{};
    mutable gfx::Picture drawable_;
    mutable bool drawableIsHighResolution_ = false;
};

} // namespace quillet
