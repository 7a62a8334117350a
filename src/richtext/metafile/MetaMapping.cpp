#include "richtext/metafile/MetaMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quillet {
namespace {

/// Millimetres per page unit of each fixed map mode, from LoMetric to Twips.
constexpr double kMillimetresPerUnit[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
/// Pixels per millimetre of a device that does not say its size.
constexpr double kDefaultPixelsPerMillimetre = 96 / 25.4;
constexpr double kHundredthsPerMillimetre = 100;
/// Far beyond any picture, and still well within what a coordinate and a region hold.
constexpr double kFarOff = 1 << 24;

std::int32_t toCoordinate(double value) {
    return static_cast<std::int32_t>(std::floor(std::clamp(value, -kFarOff, kFarOff) + 0.5));
}

/// No pen, corner or letter is longer than the format's pictures can be wide.
constexpr double kLongest = INT16_MAX;

std::int32_t toLength(std::int32_t length, double factor, std::int32_t least) {
    const double scaled = std::floor(std::min(std::abs(length * factor), kLongest) + 0.5);
    return std::clamp(static_cast<std::int32_t>(scaled), least, static_cast<std::int32_t>(kLongest));
}

bool isFixed(RtMapMode mode) {
    return mode >= RtMapMode::LoMetric && mode <= RtMapMode::Twips;
}

bool isKnown(gfx::Size size) {
    return size.width > 0 && size.height > 0;
}

double pixelsPerMillimetre(std::int32_t pixels, std::int32_t millimetres) {
    return pixels > 0 && millimetres > 0 ? static_cast<double>(pixels) / millimetres : kDefaultPixelsPerMillimetre;
}

} // namespace

std::int32_t rtCutTo16(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

RtMetaTransform RtMetaTransform::then(const RtMetaTransform& next) const {
    return {.m11 = m11 * next.m11 + m12 * next.m21,
            .m12 = m11 * next.m12 + m12 * next.m22,
            .m21 = m21 * next.m11 + m22 * next.m21,
            .m22 = m21 * next.m12 + m22 * next.m22,
            .dx = dx * next.m11 + dy * next.m21 + next.dx,
            .dy = dx * next.m12 + dy * next.m22 + next.dy};
}

// The frame is the picture's part of the device as its writer meant it, margins included, and is what the writer's
// own system stretches onto the place a picture is played into; the bounds, which hold only the ink, stand in for a
// frame whose device size is not known.
RtMetaMapping::RtMetaMapping(const RtMetaDevice& device, gfx::Size picture) : device_(device) {
    const bool hasFrame = device.frameRight > device.frameLeft && device.frameBottom > device.frameTop;
    const bool hasBounds = device.right > device.left && device.bottom > device.top;
    double width = picture.width, height = picture.height;
    if (hasFrame && ((isKnown(device.pixels) && isKnown(device.millimetres)) || !hasBounds)) {
        const double perX =
            pixelsPerMillimetre(device.pixels.width, device.millimetres.width) / kHundredthsPerMillimetre;
        const double perY =
            pixelsPerMillimetre(device.pixels.height, device.millimetres.height) / kHundredthsPerMillimetre;
        deviceLeft_ = device.frameLeft * perX, deviceTop_ = device.frameTop * perY;
        width = (static_cast<double>(device.frameRight) - device.frameLeft) * perX;
        height = (static_cast<double>(device.frameBottom) - device.frameTop) * perY;
    } else if (hasBounds) {
        deviceLeft_ = device.left, deviceTop_ = device.top;
        width = static_cast<double>(device.right) - device.left + 1;
        height = static_cast<double>(device.bottom) - device.top + 1;
    }
    if (width > 0 && height > 0 && isKnown(picture))
        pictureScaleX_ = picture.width / width, pictureScaleY_ = picture.height / height;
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
    if (extent.x != 0 && extent.y != 0) viewportExtent_ = extent;
}

void RtMetaMapping::setWorldTransform(const RtMetaTransform& transform) {
    const double determinant = transform.m11 * transform.m22 - transform.m12 * transform.m21;
    if (determinant != 0 && std::isfinite(determinant) && std::isfinite(transform.dx) && std::isfinite(transform.dy))
        world_ = transform;
}

void RtMetaMapping::modifyWorldTransform(const RtMetaTransform& transform, std::uint32_t change) {
    switch (static_cast<RtWorldChange>(change)) {
    case RtWorldChange::Identity: world_ = {}; break;
    case RtWorldChange::First: setWorldTransform(transform.then(world_)); break;
    case RtWorldChange::After: setWorldTransform(world_.then(transform)); break;
    case RtWorldChange::Replace: setWorldTransform(transform); break;
    }
}

RtMetaMapping::Pair RtMetaMapping::deviceScale() const {
    if (mode_ == RtMapMode::Text) return {1, 1};
    if (isFixed(mode_)) {
        const double unit = kMillimetresPerUnit[static_cast<int>(mode_) - static_cast<int>(RtMapMode::LoMetric)];
        return {pixelsPerMillimetre(device_.pixels.width, device_.millimetres.width) * unit,
                -pixelsPerMillimetre(device_.pixels.height, device_.millimetres.height) * unit};
    }
    Pair scale{static_cast<double>(viewportExtent_.x) / windowExtent_.x,
               static_cast<double>(viewportExtent_.y) / windowExtent_.y};
    if (mode_ == RtMapMode::Isotropic) {
        const double both = std::min(std::abs(scale.x), std::abs(scale.y));
        scale = {std::copysign(both, scale.x), std::copysign(both, scale.y)};
    }
    return scale;
}

RtMetaTransform RtMetaMapping::toPicture() const {
    const Pair scale = deviceScale();
    const double sx = scale.x * pictureScaleX_, sy = scale.y * pictureScaleY_;
    const RtMetaTransform pageToPicture{
        .m11 = sx,
        .m22 = sy,
        .dx = ((viewportOrigin_.x - windowOrigin_.x * scale.x) - deviceLeft_) * pictureScaleX_,
        .dy = ((viewportOrigin_.y - windowOrigin_.y * scale.y) - deviceTop_) * pictureScaleY_,
    };
    return world_.then(pageToPicture);
}

gfx::FinePoint RtMetaMapping::fine(double x, double y) const {
    return toPicture().apply(x, y);
}

gfx::Point RtMetaMapping::map(gfx::Point point) const {
    const gfx::FinePoint exact = fine(point.x, point.y);
    return {toCoordinate(exact.x), toCoordinate(exact.y)};
}

gfx::Rect RtMetaMapping::mapRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
    const std::vector<gfx::Point> corners = mapCorners(left, top, right, bottom);
    gfx::Rect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const gfx::Point corner : corners) {
        bounds.left = std::min(bounds.left, corner.x), bounds.right = std::max(bounds.right, corner.x);
        bounds.top = std::min(bounds.top, corner.y), bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    return bounds;
}

gfx::Rect RtMetaMapping::mapDeviceRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom) const {
    const auto x = [&](std::int32_t value) { return toCoordinate((value - deviceLeft_) * pictureScaleX_); };
    const auto y = [&](std::int32_t value) { return toCoordinate((value - deviceTop_) * pictureScaleY_); };
    const std::int32_t x1 = x(left), x2 = x(right), y1 = y(top), y2 = y(bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::vector<gfx::Point> RtMetaMapping::mapCorners(std::int32_t left, std::int32_t top, std::int32_t right,
                                                  std::int32_t bottom) const {
    return {map({left, top}), map({right, top}), map({right, bottom}), map({left, bottom})};
}

double RtMetaMapping::xFactor() const {
    const RtMetaTransform all = toPicture();
    return std::copysign(std::hypot(all.m11, all.m12), all.m11);
}

double RtMetaMapping::yFactor() const {
    const RtMetaTransform all = toPicture();
    return std::copysign(std::hypot(all.m21, all.m22), all.m22);
}

std::int32_t RtMetaMapping::width(std::int32_t length, std::int32_t least) const {
    return toLength(length, xFactor(), least);
}

std::int32_t RtMetaMapping::height(std::int32_t length, std::int32_t least) const {
    return toLength(length, yFactor(), least);
}

namespace {

/// The angle of the logical x axis on the picture, in degrees counter-clockwise.
double axisAngle(const RtMetaTransform& all) {
    // The picture's y axis runs down, so a turn counter-clockwise on it takes y the other way.
    return std::atan2(-all.m12, all.m11) * 180 / std::numbers::pi;
}

bool mirrors(const RtMetaTransform& all) {
    return all.m11 * all.m22 - all.m12 * all.m21 < 0;
}

} // namespace

// The window, the viewport and the map mode turn no upright text, whichever way their axes run: the writer's system
// keeps it upright on the device and only a world transform turns it. An axis that they reverse turns the font's
// escapement the other way (`textAngle`).
bool RtMetaMapping::reversesText() const {
    if (world_ == RtMetaTransform{}) return false;
    const RtMetaTransform all = toPicture();
    return mirrors(all) && std::abs(std::remainder(axisAngle(all), 360)) > 90;
}

double RtMetaMapping::textAngle(double escapement) const {
    // The escapement is counter-clockwise as seen with the logical y axis running down.
    return (mirrors(toPicture()) ? -escapement : escapement) + turn();
}

double RtMetaMapping::turn() const {
    if (world_ == RtMetaTransform{}) return 0;
    const RtMetaTransform all = toPicture();
    // Both axes reversed is a half turn.
    const double degrees = axisAngle(all);
    if (!mirrors(all)) return degrees;
    // A mapping that mirrors the drawing would mirror the letters too, which cannot be drawn; of the two turns that
    // take the mirror out along one axis or the other, the text takes the one nearer upright, so that one axis
    // reversed turns no text.
    return std::remainder(degrees, 180);
}

} // namespace quillet
