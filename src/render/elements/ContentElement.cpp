/*
 * Draws background, content and frame in this order, and nothing while the element is being
 * edited.
 */
#include "render/elements/ContentElement.h"

#include "render/devices/OutputDevice.h"

namespace quillet {

void ContentElement::draw(OutputDevice& device) {
    if (isEditing()) return;
    device.setBackColor(backColor_);
    drawContent(wholeOf(device));
    if (framed_) device.drawBorder(ColorCode::Gray);
}

} // namespace quillet
