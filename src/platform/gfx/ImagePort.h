#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Port.h"

#include <functional>
#include <memory>

namespace quillet::gfx {

/// A port over pixels, white at first: an offscreen image, or the content of a window.
class ImagePort final : public Port {
public:
    /// `size` is in points and `scale` in pixels per point. Fails like an `Image` of that many pixels.
    explicit ImagePort(Size size, double scale = 1);
    ~ImagePort() override;

    [[nodiscard]] Size size() const;
    [[nodiscard]] double scale() const;
    /// Keeps the state and, while the scale stays, the pixels that still fit.
    void resize(Size size, double scale);

    /// What has been drawn, highlights included.
    [[nodiscard]] Image image() const;

    /// `listener` hears of every change with a rectangle, in pixels, that covers it.
    void setDamageListener(std::function<void(const Rect& pixels)> listener);

private:
    struct Surface;
    friend struct ImagePortAccess;

    [[nodiscard]] Size surfaceSize() const override { return size(); }
    void put(Mark&& mark, const PortState& state) override;
    bool moveContent(const Rect& area, Point by) override;

    std::unique_ptr<Surface> surface_;
};

} // namespace quillet::gfx
