/*
 * Declares a device that paints nothing: its draw methods add elements to target_ through add(),
 * while the two deviceFor... overrides open a nested group through deviceFor(). Callers go on with
 * the device they are given, and need not know that a tree is being built.
 */
#pragma once

#include "render/devices/OutputDevice.h"

namespace quillet {

class ContentElement;

/// Turns what an item draws into children of a group, which can then be selected, edited and cut one by one.
class ElementBuilderDevice final : public OutputDevice {
public:
    /// Over the group's rectangle.
    explicit ElementBuilderDevice(PrintGroup& target);

    std::unique_ptr<OutputDevice> clone() const override;
    // Tells a caller which group the elements go into.
    PrintGroup* getLayoutElement() const override { return &target_; }

    void drawText(const MString& text, const MFont& style, TextKind kind = kNoTextKind,
                  EmbedDisplayMode mode = kNormalDisplay) override;
    void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                         TextKind kind = kNoTextKind) override;
    void drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                         ShowFlags flags) override;
    void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                           EmbedDisplayMode mode = kNormalDisplay) override;
    void drawResourceText(MFormattedTextResource& resource, TextKind kind, EmbedDisplayMode mode) override;
    void drawAnswerLine() override;
    void drawPicture(const kit::Icon& picture, ShowFlags flags, TextKind kind = kNoTextKind) override;
    void drawChoiceMarker(const MFont& style, int inset, bool filled, int letterIndex) override;

    // `answer` may be null, for a choice that has only a label.
    OutputDevice& deviceForAnswer(MNode& question, MAnswer* answer, int number) override;
    OutputDevice& deviceForFeedback(MNode& question, MAnswer& answer) override;

private:
    // Private, for clone() alone; a copy shares the target.
    ElementBuilderDevice(const ElementBuilderDevice&) = default;

    // Takes the element over and places it at `area`, which may differ from the device's own.
    void add(std::unique_ptr<ContentElement> element, TextKind kind, const gfx::Rect& area);
    OutputDevice& deviceFor(std::unique_ptr<PrintGroup> group);

    // Not owned; the group has to outlive this device and its copies.
    PrintGroup& target_;
};

} // namespace quillet
