/*
 * Links wrappers and kit widgets by a plain pointer on either side, and keeps the table of
 * factories that `makeWrapper` consults by the "kind" attribute.
 */
#include "widgets/VWidget.h"

#include "platform/kit/Window.h"
#include "widgets/VWindow.h"

#include <map>

namespace quillet {

namespace {

std::map<std::string, WrapperFactory>& wrapperFactories() {
    static std::map<std::string, WrapperFactory> factories;
    return factories;
}

} // namespace

VWidget::VWidget(kit::Widget& widget) : widget_(&widget) {
    // The old wrapper must forget the widget first; otherwise its destructor would later clear the
    // link to this new one.
    if (kit::Wrapper* displaced = widget.wrapper()) displaced->forgetWidget();
    widget.setWrapper(this);
}

VWidget::~VWidget() {
    if (widget_) widget_->setWrapper(nullptr);
}

kit::Window* VWidget::getWindowWidget() const {
    return widget_ ? &widget_->window() : nullptr;
}

VWindow* VWidget::getParentWindow() const {
    return getWrapper<VWindow>(getWindowWidget());
}

void VWidget::showStatusText() {
    if (widget_) widget_->window().send(kStatusText, std::u16string{kit::Text{widget_->attribute("status")}.units()});
}

void setWrapperFactory(std::string kind, WrapperFactory factory) {
    // A second factory for a kind replaces the first, and an empty one makes `makeWrapper` answer
    // null again.
    wrapperFactories()[std::move(kind)] = std::move(factory);
}

std::unique_ptr<VWidget> makeWrapper(kit::Widget& widget) {
    const auto found = wrapperFactories().find(widget.attribute("kind"));
    return found != wrapperFactories().end() && found->second ? found->second(widget) : nullptr;
}

} // namespace quillet
