/*
 * Draws the simple elements by handing their stored values to one device call each, after
 * narrowing the device for a rule and choosing the picture for a toggle.
 */
#include "render/elements/SimpleElements.h"

#include "render/devices/OutputDevice.h"

namespace quillet {

void RuleElement::drawContent(OutputDevice& device) {
    // With a start of 100 and a length of 300, the first split skips 100 columns and the second
    // keeps the next 300.
    OutputDevice& fromStart = startX_ == kToEdge ? device : device.splitColumns(startX_).rest;
    OutputDevice& line = lineWidth_ == kToEdge ? fromStart : fromStart.splitColumns(lineWidth_).first;
    if (line.isVisible()) line.drawAnswerLine();
}

void PictureElement::drawContent(OutputDevice& device) {
    device.drawPicture(picture_, flags_, getKind());
}

void ChoiceMarkerElement::drawContent(OutputDevice& device) {
    device.drawChoiceMarker(style_, inset_, filled_, letterIndex_);
}

ToggleIconElement::ToggleIconElement(kit::Icon normalPicture, kit::Icon selectedPicture)
    : normalPicture_(std::move(normalPicture)), selectedPicture_(std::move(selectedPicture)) {
    setSelectable(true);
}

void ToggleIconElement::drawContent(OutputDevice& device) {
    device.drawPicture(isSelected() ? selectedPicture_ : normalPicture_, ShowOnScreen);
}

} // namespace quillet
