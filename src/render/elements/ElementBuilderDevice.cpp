/*
 * Records drawing calls as elements: each call makes one element, gives it the device's current
 * area and background, and hands it to the target group. Text that comes with a width is measured
 * first, so that its element is as high as the text and not as the area. Answers and feedback get
 * a group of their own and a child device that fills it, so what is drawn through that device
 * lands one level deeper.
 */
#include "render/elements/ElementBuilderDevice.h"

#include "model/base/ModelClasses.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/text/MFormattedText.h"
#include "render/elements/AnswerElements.h"
#include "render/elements/SimpleElements.h"

namespace quillet {

ElementBuilderDevice::ElementBuilderDevice(PrintGroup& target) : OutputDevice(target.getRect()), target_(target) {}

// The copy adds to the same group. The copy constructor is private, so std::make_unique cannot be
// used here.
std::unique_ptr<OutputDevice> ElementBuilderDevice::clone() const {
    return std::unique_ptr<OutputDevice>{new ElementBuilderDevice(*this)};
}

// Sets up the element while it is still owned here, then gives it to the group. The background is
// the one in force now; a later setBackColor affects only later elements.
void ElementBuilderDevice::add(std::unique_ptr<ContentElement> element, TextKind kind, const gfx::Rect& area) {
    element->setKind(kind);
    element->setBackColor(getBackColor());
    element->setRect(area);
    target_.addChild(std::move(element));
}

void ElementBuilderDevice::drawText(const MString& text, const MFont& style, TextKind kind, EmbedDisplayMode) {
    auto element = std::make_unique<MarkupTextElement>(text, style);
    // Of the texts drawn this way only a display value can be edited.
    element->setEditable(kind == NodeTag::DisplayValue);
    add(std::move(element), kind, getArea());
}

void ElementBuilderDevice::drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent,
                                           TextKind kind) {
    auto element = std::make_unique<MarkupTextElement>(text, style, align, ascent);
    element->setSelectable(kind == QuestionTag::Instruction);
    add(std::move(element), kind, getArea());
}

void ElementBuilderDevice::drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                                           ShowFlags flags) {
    auto element = std::make_unique<MarkupTextElement>(text, style, align, ascent);
    element->showOnly(flags);
    add(std::move(element), kNoTextKind, getArea());
}

void ElementBuilderDevice::drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind,
                                             EmbedDisplayMode mode) {
    auto element = std::make_unique<TextElement>(text);
    element->setEditable(kind != QuestionTag::Instruction && kind != QuestionTag::CorrectMark);
    // A null text cannot be measured, so its element keeps the device's height. With an area 100
    // high, a text that measures 40 gives an element 40 high, and a null text one of 100.
    const int height = text ? measureFormattedText(text, width, mode).height : getHeight();
    add(std::move(element), kind, gfx::Rect::at(getArea().topLeft(), {width, height}));
}

void ElementBuilderDevice::drawResourceText(MFormattedTextResource& resource, TextKind kind, EmbedDisplayMode mode) {
    // Measured over the full width of the device, since the caller gives no width.
    const int height = measureFormattedText(resource.getText(), getWidth(), mode).height;
    add(std::make_unique<NoteElement>(resource), kind, gfx::Rect::at(getArea().topLeft(), {getWidth(), height}));
}

void ElementBuilderDevice::drawAnswerLine() {
    add(std::make_unique<RuleElement>(getHeight()), kNoTextKind, getArea());
}

void ElementBuilderDevice::drawPicture(const kit::Icon& picture, ShowFlags flags, TextKind kind) {
    add(std::make_unique<PictureElement>(picture, flags), kind, getArea());
}

void ElementBuilderDevice::drawChoiceMarker(const MFont& style, int inset, bool filled, int letterIndex) {
    add(std::make_unique<ChoiceMarkerElement>(style, inset, filled, letterIndex), kNoTextKind, getArea());
}

OutputDevice& ElementBuilderDevice::deviceFor(std::unique_ptr<PrintGroup> group) {
    // The rectangle has to be set before the child device is made, because that device takes its
    // own area from its group.
    group->setRect(getArea());
    OutputDevice& device = addChild(std::make_unique<ElementBuilderDevice>(target_.addChild(std::move(group))));
    // The new device does not get the background by itself, so it is passed on before anything is
    // drawn.
    device.setBackColor(getBackColor());
    return device;
}

OutputDevice& ElementBuilderDevice::deviceForAnswer(MNode& question, MAnswer* answer, int number) {
    return deviceFor(std::make_unique<AnswerElement>(question, answer, number));
}

OutputDevice& ElementBuilderDevice::deviceForFeedback(MNode& question, MAnswer& answer) {
    return deviceFor(std::make_unique<FeedbackElement>(question, answer));
}

} // namespace quillet
