#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"

#include <cstdint>
#include <vector>

/// How a metafile's logical coordinates land on the picture, as the system that writes these files plays them. The
/// world transform turns logical units into page units; the window and viewport, under the map mode, turn page units
/// into pixels of the device the metafile was recorded on; and the part of that device that the header gives as the
/// picture's is stretched onto the picture's frame.
namespace quillet {

/// The map modes of the format, by their numbers.
enum class RtMapMode : std::uint32_t {
    Text = 1,       ///< One page unit is one device pixel.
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
    /// The part of the device that holds the drawing, in pixels, right and bottom included as the header stores them.
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
    /// The picture's part of the device in hundredths of a millimetre, margins included.
    std::int32_t frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    /// The device's size in pixels and in millimetres, which give the size of a pixel.
    gfx::Size pixels{0, 0};
    gfx::Size millimetres{0, 0};
};

/// An affine map of the plane, in the format's terms: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct RtMetaTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    [[nodiscard]] gfx::FinePoint apply(double x, double y) const {
        return {m11 * x + m21 * y + dx, m12 * x + m22 * y + dy};
    }
    /// This map followed by `next`.
    [[nodiscard]] RtMetaTransform then(const RtMetaTransform& next) const;
    /// Whether it turns or shears nothing, so that rectangles stay rectangles along the axes.
    [[nodiscard]] bool keepsAxes() const { return m12 == 0 && m21 == 0; }
    friend bool operator==(const RtMetaTransform&, const RtMetaTransform&) = default;
};

/// How EMR_MODIFYWORLDTRANSFORM combines its transform with the one in force.
enum class RtWorldChange : std::uint32_t { Identity = 1, First = 2, After = 3, Replace = 4 };

/// The mapping in force at one moment of a playback. Without a device (the default) device pixels are the
/// picture's points. A window or viewport that was never set keeps its extent of one unit.
class RtMetaMapping {
public:
    RtMetaMapping() = default;
    RtMetaMapping(const RtMetaDevice& device, gfx::Size picture);

    void setMapMode(std::uint32_t mode);
    void setWindowOrigin(gfx::Point origin) { windowOrigin_ = origin; }
    void setWindowExtent(gfx::Point extent);
    void setViewportOrigin(gfx::Point origin) { viewportOrigin_ = origin; }
    void setViewportExtent(gfx::Point extent);
    void setWorldTransform(const RtMetaTransform& transform);
    /// A transform that could not be undone (it flattens the plane) is refused, as its writer's system refuses it.
    void modifyWorldTransform(const RtMetaTransform& transform, std::uint32_t change);

    /// Whether a logical rectangle stays a rectangle along the picture's axes.
    [[nodiscard]] bool keepsAxes() const { return world_.keepsAxes(); }

    /// A logical point on the picture, exactly and rounded.
    [[nodiscard]] gfx::FinePoint fine(double x, double y) const;
    [[nodiscard]] gfx::Point map(gfx::Point point) const;
    /// The bounds of the mapped rectangle; its left edge is never right of its right edge, nor its top below its
    /// bottom.
    [[nodiscard]] gfx::Rect mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;
    /// A rectangle in pixels of the recording device, as regions give them, on the picture: regions take no part in
    /// the logical mapping.
    [[nodiscard]] gfx::Rect mapDeviceRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) const;
    /// The rectangle's corners on the picture, in order round it.
    [[nodiscard]] std::vector<gfx::Point> mapCorners(std::int32_t left, std::int32_t top, std::int32_t right,
                                                     std::int32_t bottom) const;

    /// Picture points per logical unit along each logical axis; negative where the axis runs against the picture's.
    [[nodiscard]] double xFactor() const;
    [[nodiscard]] double yFactor() const;
    /// A logical width or height as a length on the picture, at least `least` and at most what a 16-bit coordinate
    /// holds.
    [[nodiscard]] std::int32_t width(std::int32_t length, std::int32_t least = 0) const;
    [[nodiscard]] std::int32_t height(std::int32_t length, std::int32_t least = 0) const;
    /// How far a world transform turns text: the angle of the logical x axis on the picture, in degrees
    /// counter-clockwise; for a mapping that mirrors, the angle nearer upright of that axis and its reverse. Without
    /// a world transform, 0.
    [[nodiscard]] double turn() const;
    /// The angle of text on the picture, in degrees counter-clockwise, for a font whose escapement turns it by
    /// `escapement` degrees: as the device sees that angle after the mapping, so that a mapping that mirrors the
    /// drawing (a window whose y axis runs upwards) turns it the other way, and a world transform turns it further.
    [[nodiscard]] double textAngle(double escapement) const;
    /// Whether text at the angle of `turn()` runs against the logical x axis: a mirror taken out along it, so that what
    /// the writer drew from its reference point towards the right lies to the left of it.
    [[nodiscard]] bool reversesText() const;

private:
    struct Pair {
        double x, y;
    };
    /// Device pixels per page unit on each axis.
    [[nodiscard]] Pair deviceScale() const;
    /// The whole map from logical units to picture points.
    [[nodiscard]] RtMetaTransform toPicture() const;

    RtMapMode mode_ = RtMapMode::Text;
    gfx::Point windowOrigin_{0, 0};
    gfx::Point windowExtent_{1, 1};
    gfx::Point viewportOrigin_{0, 0};
    gfx::Point viewportExtent_{1, 1};
    RtMetaTransform world_;
    RtMetaDevice device_;
    /// The device rectangle that fills the picture, and picture points per device pixel.
    double deviceLeft_ = 0, deviceTop_ = 0;
    double pictureScaleX_ = 1, pictureScaleY_ = 1;
};

/// Cuts a value to a signed 16-bit coordinate, as the older 16-bit format holds them.
[[nodiscard]] std::int32_t rtCutTo16(std::int64_t value);

} // namespace quillet
