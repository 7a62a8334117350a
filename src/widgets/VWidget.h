#pragma once

#include "platform/kit/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class VWindow;

/// Sent to a widget's window by `VWidget::showStatusText`.
inline constexpr kit::Notice<std::u16string> kStatusText{21007};

/// The program's object for one kit widget. It hears the widget's messages after the bound procedures and before the
/// kit's default handling, which `message.passOn()` runs. Only widgets with a behaviour of their own need one.
class VWidget : public kit::Wrapper {
public:
    explicit VWidget(kit::Widget& widget);
    ~VWidget() override;
    VWidget(const VWidget&) = delete;
    VWidget& operator=(const VWidget&) = delete;

    /// Null once the widget has been deleted.
    [[nodiscard]] kit::Widget* getWidget() const { return widget_; }
    [[nodiscard]] kit::Window* getWindowWidget() const;
    /// The wrapper of the window that holds the widget; a window answers itself.
    [[nodiscard]] VWindow* getParentWindow() const;

    /// Offers the widget's "status" attribute to its window.
    void showStatusText();

    void forgetWidget() override { widget_ = nullptr; }

private:
    kit::Widget* widget_;
};

/// The widget's wrapper when it has one of that class, which may be any interface of the wrapper; else null.
template <class Wrapper = VWidget>
[[nodiscard]] Wrapper* getWrapper(const kit::Widget* widget) {
    return widget ? dynamic_cast<Wrapper*>(widget->wrapper()) : nullptr;
}

/// The nearest wrapper of that class at or above the widget; from a docked window the search goes on in its host.
template <class Wrapper>
[[nodiscard]] Wrapper* findEnclosing(const kit::Widget* widget) {
    for (; widget; widget = widget->parent())
        if (auto* wrapper = getWrapper<Wrapper>(widget)) return wrapper;
    return nullptr;
}

/// Has every window made from now on wrap its widgets of one resource kind ("richText") with what `factory` makes.
/// The window owns these wrappers.
using WrapperFactory = std::function<std::unique_ptr<VWidget>(kit::Widget&)>;
void setWrapperFactory(std::string kind, WrapperFactory factory);
/// Null when no factory is set for the widget's kind.
[[nodiscard]] std::unique_ptr<VWidget> makeWrapper(kit::Widget& widget);

} // namespace quillet
