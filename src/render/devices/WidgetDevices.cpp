/*
 * Chooses the port and the rectangle that a screen device gets for a widget, a scrolled content or
 * a list cell, all at construction.
 */
#include "render/devices/WidgetDevices.h"

#include "platform/gfx/Port.h"
#include "platform/kit/ListBox.h"

namespace quillet {
namespace {

gfx::Port& portOf(kit::Canvas& widget) {
    // While printing, output goes to the current port instead of the widget's own.
    return kit::isPrintingWidget() ? gfx::currentPort() : widget.port();
}

gfx::Rect cursorCellOf(const kit::ListBox& list, bool indent) {
    gfx::Rect cell = list.cellRect(list.cursor());
    // Only the left edge moves, so the cell gets narrower by the band and its right edge stays.
    if (indent) cell.left += kit::ListBox::kExpandBand;
    return cell;
}

} // namespace

WidgetDevice::WidgetDevice(kit::Canvas& widget) : WidgetDevice(widget, widget.visibleRect()) {}

WidgetDevice::WidgetDevice(kit::Canvas& widget, const gfx::Rect& area) : ScreenDevice(portOf(widget), area) {}

ScrollAreaDevice::ScrollAreaDevice(kit::ScrollPanel& panel)
    : WidgetDevice(panel, gfx::Rect::at({}, panel.contentSize())) {}

ScrollAreaDevice::ScrollAreaDevice(kit::ScrollPanel& panel, const gfx::Rect& area) : WidgetDevice(panel, area) {}

ListBoxDevice::ListBoxDevice(kit::ListBox& list, bool indent)
    : WidgetDevice(list, cursorCellOf(list, indent)), row_(list.cursor().row) {}

} // namespace quillet
