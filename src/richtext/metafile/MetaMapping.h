#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>

/// How a metafile's logical coordinates land on the picture. Records place things in logical units; the window
/// and viewport, under the map mode, turn them into pixels of the device the metafile was recorded on; and the
/// header's bounds, which are the part of that device the picture covers, are stretched onto the picture's frame.
namespace quillet {

/// The map modes of the format, by their numbers.
enum class RtMapMode : std::uint32_t {
    Text = 1,       ///< One logical unit is one device pixel.
    LoMetric = 2,   ///< 0.1 mm, y upwards.
    HiMetric = 3,   ///< 0.01 mm, y upwards.
    LoEnglish = 4,  ///< 0.01 inch, y upwards.
    HiEnglish = 5,  ///< 0.001 inch, y upwards.
    Twips = 6,      ///< 1/1440 inch, y upwards.
    Isotropic = 7,  ///< Window onto viewport, the same scale on both axes.
    Anisotropic = 8 ///< Window onto viewport, each axis on its own.
};

/// Where the picture lies on the recording device, as the header gives it.
struct RtMetaDevice {
    /// The part of the device the picture covers, in pixels, right and bottom included as the header stores them.
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
    /// The same part in hundredths of a millimetre: stands in for the bounds when they are empty.
    std::int32_t frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    /// The device's size in pixels and in millimetres, which give the size of a pixel.
    gfx::Size pixels{0, 0};
    gfx::Size millimetres{0, 0};
};

/// The mapping in force at one moment of a playback. Without a device (the default) device pixels are the
/// picture's points.
class RtMetaMapping {
public:
    RtMetaMapping() = default;
    RtMetaMapping(const RtMetaDevice& device, gfx::Size picture);

    void setMapMode(std::uint32_t mode);
    void setWindowOrigin(gfx::Point origin) { windowOrigin_ = origin; }
    void setWindowExtent(gfx::Point extent);
    void setViewportOrigin(gfx::Point origin) { viewportOrigin_ = origin; }
    void setViewportExtent(gfx::Point extent);

    /// Picture points per logical unit along each axis; negative where the axis runs against the picture's.
    [[nodiscard]] double xFactor() const;
    [[nodiscard]] double yFactor() const;

    /// A logical coordinate on the picture, rounded and cut to 16 bits.
    [[nodiscard]] std::int32_t mapX(std::int32_t x) const;
    [[nodiscard]] std::int32_t mapY(std::int32_t y) const;
    [[nodiscard]] gfx::Point map(gfx::Point point) const { return {mapX(point.x), mapY(point.y)}; }
    /// Mapped and normalised so that its left edge is not right of its right edge, nor its top below its bottom.
    [[nodiscard]] gfx::Rect mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;
    /// A logical width or height as a length on the picture, at least `least` and cut to 16 bits.
    [[nodiscard]] std::int32_t width(std::int32_t length, std::int32_t least = 0) const;
    [[nodiscard]] std::int32_t height(std::int32_t length, std::int32_t least = 0) const;

private:
    struct Pair {
        double x, y;
    };
    /// Device pixels per logical unit on each axis.
    [[nodiscard]] Pair deviceScale() const;
    /// Where the window's origin lands on the device.
    [[nodiscard]] Pair deviceOrigin() const;

    RtMapMode mode_ = RtMapMode::Text;
    gfx::Point windowOrigin_{0, 0};
    gfx::Point windowExtent_{1, 1};
    gfx::Point viewportOrigin_{0, 0};
    gfx::Point viewportExtent_{1, 1};
    bool viewportExtentSet_ = false;
    RtMetaDevice device_;
    /// The device rectangle that fills the picture, and picture points per device pixel.
    double deviceLeft_ = 0, deviceTop_ = 0, deviceWidth_ = 1, deviceHeight_ = 1;
    double pictureScaleX_ = 1, pictureScaleY_ = 1;
};

/// Cuts a value to a signed 16-bit coordinate, as the format's pictures hold them.
[[nodiscard]] std::int32_t rtCutTo16(std::int64_t value);

} // namespace quillet
