#include "richtext/metafile/MetaMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillet {
namespace {

/// Millimetres per logical unit of each fixed map mode, from LoMetric to Twips.
constexpr double kMillimetresPerUnit[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
/// Pixels per millimetre of a device that does not say its size.
constexpr double kDefaultPixelsPerMillimetre = 96 / 25.4;
constexpr double kHundredthsPerMillimetre = 100;
/// Far beyond any 16-bit coordinate, and still exact as a whole number in a double.
constexpr double kFarOff = 1e12;

std::int32_t toCoordinate(double value) {
    return rtCutTo16(static_cast<std::int64_t>(std::floor(std::clamp(value, -kFarOff, kFarOff) + 0.5)));
}

std::int32_t toLength(std::int32_t length, double factor, std::int32_t least) {
    const double scaled = std::floor(std::min(std::abs(length * factor), double{INT16_MAX}) + 0.5);
    return std::clamp(static_cast<std::int32_t>(scaled), least, std::int32_t{INT16_MAX});
}

bool isFixed(RtMapMode mode) {
    return mode >= RtMapMode::LoMetric && mode <= RtMapMode::Twips;
}

double pixelsPerMillimetre(std::int32_t pixels, std::int32_t millimetres) {
    return pixels > 0 && millimetres > 0 ? static_cast<double>(pixels) / millimetres : kDefaultPixelsPerMillimetre;
}

} // namespace

std::int32_t rtCutTo16(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

RtMetaMapping::RtMetaMapping(const RtMetaDevice& device, gfx::Size picture) : device_(device) {
    deviceWidth_ = picture.width, deviceHeight_ = picture.height;
    if (device.right > device.left && device.bottom > device.top) {
        deviceLeft_ = device.left, deviceTop_ = device.top;
        deviceWidth_ = static_cast<double>(device.right) - device.left + 1;
        deviceHeight_ = static_cast<double>(device.bottom) - device.top + 1;
    } else if (device.frameRight > device.frameLeft && device.frameBottom > device.frameTop) {
        const double perX =
            pixelsPerMillimetre(device.pixels.width, device.millimetres.width) / kHundredthsPerMillimetre;
        const double perY =
            pixelsPerMillimetre(device.pixels.height, device.millimetres.height) / kHundredthsPerMillimetre;
        deviceLeft_ = device.frameLeft * perX, deviceTop_ = device.frameTop * perY;
        deviceWidth_ = (static_cast<double>(device.frameRight) - device.frameLeft) * perX;
        deviceHeight_ = (static_cast<double>(device.frameBottom) - device.frameTop) * perY;
    }
    if (deviceWidth_ > 0 && deviceHeight_ > 0 && picture.width > 0 && picture.height > 0)
        pictureScaleX_ = picture.width / deviceWidth_, pictureScaleY_ = picture.height / deviceHeight_;
    else
        deviceWidth_ = deviceHeight_ = 1;
}

void RtMetaMapping::setMapMode(std::uint32_t mode) {
    if (mode >= static_cast<std::uint32_t>(RtMapMode::Text) &&
        mode <= static_cast<std::uint32_t>(RtMapMode::Anisotropic))
        mode_ = static_cast<RtMapMode>(mode);
}

void RtMetaMapping::setWindowExtent(gfx::Point extent) {
    // A zero extent is refused by the system that writes these files, and would divide by zero here.
    if (extent.x != 0 && extent.y != 0) windowExtent_ = extent;
}

void RtMetaMapping::setViewportExtent(gfx::Point extent) {
    if (extent.x == 0 || extent.y == 0) return;
    viewportExtent_ = extent;
    viewportExtentSet_ = true;
}

// A window whose viewport was never given stretches over the picture's part of the device: that is what a writer
// that sets only the window means.
RtMetaMapping::Pair RtMetaMapping::deviceScale() const {
    if (mode_ == RtMapMode::Text) return {1, 1};
    if (isFixed(mode_)) {
        const double unit = kMillimetresPerUnit[static_cast<int>(mode_) - static_cast<int>(RtMapMode::LoMetric)];
        return {pixelsPerMillimetre(device_.pixels.width, device_.millimetres.width) * unit,
                -pixelsPerMillimetre(device_.pixels.height, device_.millimetres.height) * unit};
    }
    const Pair viewport = viewportExtentSet_ ? Pair{double(viewportExtent_.x), double(viewportExtent_.y)}
                                             : Pair{deviceWidth_, deviceHeight_};
    Pair scale{viewport.x / windowExtent_.x, viewport.y / windowExtent_.y};
    if (mode_ == RtMapMode::Isotropic) {
        const double both = std::min(std::abs(scale.x), std::abs(scale.y));
        scale = {std::copysign(both, scale.x), std::copysign(both, scale.y)};
    }
    return scale;
}

RtMetaMapping::Pair RtMetaMapping::deviceOrigin() const {
    const bool stretched = (mode_ == RtMapMode::Isotropic || mode_ == RtMapMode::Anisotropic) && !viewportExtentSet_;
    return {viewportOrigin_.x + (stretched ? deviceLeft_ : 0), viewportOrigin_.y + (stretched ? deviceTop_ : 0)};
}

double RtMetaMapping::xFactor() const {
    return deviceScale().x * pictureScaleX_;
}

double RtMetaMapping::yFactor() const {
    return deviceScale().y * pictureScaleY_;
}

std::int32_t RtMetaMapping::mapX(std::int32_t x) const {
    const double device = (static_cast<double>(x) - windowOrigin_.x) * deviceScale().x + deviceOrigin().x;
    return toCoordinate((device - deviceLeft_) * pictureScaleX_);
}

std::int32_t RtMetaMapping::mapY(std::int32_t y) const {
    const double device = (static_cast<double>(y) - windowOrigin_.y) * deviceScale().y + deviceOrigin().y;
    return toCoordinate((device - deviceTop_) * pictureScaleY_);
}

gfx::Rect RtMetaMapping::mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
    const std::int32_t x1 = mapX(left), x2 = mapX(right);
    const std::int32_t y1 = mapY(top), y2 = mapY(bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::int32_t RtMetaMapping::width(std::int32_t length, std::int32_t least) const {
    return toLength(length, xFactor(), least);
}

std::int32_t RtMetaMapping::height(std::int32_t length, std::int32_t least) const {
    return toLength(length, yFactor(), least);
}

} // namespace quillet
