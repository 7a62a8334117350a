#pragma once

#include "model/resources/MResource.h"
#include "platform/gfx/Picture.h"
#include "util/packing/Packing.h"

namespace quillet {

namespace gfx {
class Port;
}

/// What a plot resource needs from the code that understands plot definitions.
class PlotRenderer {
public:
    struct Grid {
        std::int32_t frame = 0; ///< The width of the plot's frame.
        gfx::Size step;
    };

    /// Nothing for a definition that cannot be read.
    virtual std::optional<Grid> readGrid(ByteSpan definition) = 0;
    /// A picture of `size` points, of a plot that was designed at `storedSize` 1/96 inch. Empty on failure.
    virtual gfx::Picture draw(ByteSpan definition, gfx::Size size, gfx::Size storedSize) = 0;
    /// Draws the plot straight onto the port, stretched over `frame`. False when nothing could be drawn.
    virtual bool drawOn(gfx::Port& port, const gfx::Rect& frame, ByteSpan definition) = 0;

protected:
    ~PlotRenderer() = default;
};

/// The definition of a function plot that one text shows by its unique name.
class MFunctionPlotResource final : public MResource {
public:
    static constexpr ClassID kClassID = ModelClass::FunctionPlotResource;

    MFunctionPlotResource() = default;
    MFunctionPlotResource(const MString& uniqueName, const MString& category) : MResource(uniqueName, category) {}
    MFunctionPlotResource(const MString& newName, const MFunctionPlotResource& source);

    /// Not owned. Without one, plots keep their definitions and sizes, but have no drawable.
    static void setRenderer(PlotRenderer* renderer);
    /// Whether sizes are fitted to the plots' grid steps; a preference.
    static void setSizesFromDefinitions(bool on);

    /// `storedSize` is in 1/96 inch.
    void setDefinitionData(ByteSpan definition, std::int16_t dataFormat, gfx::Size storedSize);
    /// Empty when there is none or it is damaged.
    Bytes getDefinitionData() const;
    std::int16_t getDataFormat() const { return dataFormat_; }
    gfx::Size getStoredSize() const { return storedSize_; }
    void copyContent(const MFunctionPlotResource& source);

    /// In points.
    gfx::Size getPixelSize() const;
    /// As `MGraphicResource::getDisplaySize`.
    gfx::Size getDisplaySize() const;

    /// Built on first use and kept. Where it is empty, the text shows a placeholder.
    gfx::Picture getDrawable() const;
    /// Draws the plot from its definition over `frame`, so that paper gets its full resolution. False without a
    /// renderer.
    bool drawOn(gfx::Port& port, const gfx::Rect& frame) const;
    void dropDrawables() const { drawable_ = {}; }

    MString getDescription() const override { return u"FunctionPlot"; }
    void setDescription(const MString&) override {}
    std::int32_t getContentSize() const override;
    /// Never: every copied plot gets a resource of its own.
    bool isEquivalent(const MResource&) const override { return false; }
    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    CDbBlobData definition_{this};
    std::int16_t dataFormat_ = 0;
    PackMode packingMode_ = PackMode::Raw;
    gfx::Size storedSize_;
    mutable gfx::Picture drawable_;
};

} // namespace quillet
