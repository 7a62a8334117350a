#pragma once

#include "render/devices/ScreenDevice.h"

namespace quillet {

namespace kit {
class Canvas;
class ListBox;
class ScrollPanel;
} // namespace kit

/// What can be seen of a widget, or a rectangle of it. Like the others here, it lives for one drawing pass.
class WidgetDevice : public ScreenDevice {
public:
    explicit WidgetDevice(kit::Canvas& widget);
    WidgetDevice(kit::Canvas& widget, const gfx::Rect& area);
};

/// The whole content of a scrolling panel, or a rectangle of it, in the content's coordinates.
class ScrollAreaDevice : public WidgetDevice {
public:
    explicit ScrollAreaDevice(kit::ScrollPanel& panel);
    ScrollAreaDevice(kit::ScrollPanel& panel, const gfx::Rect& area);
};

/// The cell under a list's cursor, which is the one being drawn during a DrawCell message.
class ListBoxDevice : public WidgetDevice {
public:
    /// `indent` leaves the band of an outline's expand controls free.
    explicit ListBoxDevice(kit::ListBox& list, bool indent = false);

    int getRow() const { return row_; }

private:
    int row_;
};

/// Devices take the kit's own widgets, so one that has no wrapper needs no class of its own.
using KitObjectDevice = WidgetDevice;
using ScrollViewDevice = ScrollAreaDevice;

} // namespace quillet
