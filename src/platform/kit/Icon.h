#pragma once

#include "platform/gfx/Geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quillet::gfx {
class Port;
}

namespace quillet::kit {

/// A small picture for a button, an item or a label: the resource `NAME.svg`, or a drawing made by the program.
class Icon {
public:
    /// Draws into `frame`, which starts at the origin; what stays white is transparent.
    using Drawing = std::function<void(gfx::Port& port, const gfx::Rect& frame)>;

    Icon() = default;
    Icon(std::string name) : name_(std::move(name)) {}
    Icon(const char* name) : name_(name) {}
    Icon(gfx::Size size, Drawing drawing) : size_(size), drawing_(std::move(drawing)) {}

    [[nodiscard]] bool empty() const { return name_.empty() && !drawing_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const Drawing& drawing() const { return drawing_; }

    /// Its natural size in points. Throws `ResourceError` for a name that no resource has.
    [[nodiscard]] gfx::Size size() const;

    /// Draws it into `frame`, on screen or on paper.
    void draw(gfx::Port& port, const gfx::Rect& frame) const;

private:
    std::string name_;
    gfx::Size size_ = {};
    Drawing drawing_;
};

} // namespace quillet::kit
