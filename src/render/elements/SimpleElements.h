#pragma once

#include "model/text/MFont.h"
#include "platform/kit/Icon.h"
#include "render/elements/ContentElement.h"

namespace quillet {

/// A line along the bottom of a band: a blank to write on, or a separator. A length of 0 leaves only the space.
class RuleElement final : public ContentElement {
public:
    /// As the start: the left edge. As the length: to the right edge.
    static constexpr int kToEdge = -1;

    explicit RuleElement(int height, int startX = kToEdge, int lineWidth = kToEdge)
        : height_(height), startX_(startX), lineWidth_(lineWidth) {}

    ElementPtr clone() const override { return std::make_unique<RuleElement>(*this); }

private:
    int measureContent(int) override { return height_; }
    void drawContent(OutputDevice& device) override;

    int height_;
    int startX_;
    int lineWidth_;
};

class PictureElement final : public ContentElement {
public:
    PictureElement(kit::Icon picture, ShowFlags flags) : picture_(std::move(picture)), flags_(flags) {}

    ElementPtr clone() const override { return std::make_unique<PictureElement>(*this); }

private:
    int measureContent(int) override { return picture_.size().height; }
    void drawContent(OutputDevice& device) override;

    kit::Icon picture_;
    ShowFlags flags_;
};

/// An answer bubble; see `OutputDevice::drawChoiceMarker`.
class ChoiceMarkerElement final : public ContentElement {
public:
    ChoiceMarkerElement(MFont style, int inset, bool filled, int letterIndex)
        : style_(std::move(style)), inset_(inset), filled_(filled), letterIndex_(letterIndex) {}

    ElementPtr clone() const override { return std::make_unique<ChoiceMarkerElement>(*this); }

private:
    void drawContent(OutputDevice& device) override;

    MFont style_;
    int inset_;
    bool filled_;
    int letterIndex_;
};

/// A picture on screen that is another one while it is selected.
class ToggleIconElement final : public ContentElement {
public:
    ToggleIconElement(kit::Icon normalPicture, kit::Icon selectedPicture);

    ElementPtr clone() const override { return std::make_unique<ToggleIconElement>(*this); }

private:
    void drawContent(OutputDevice& device) override;

    kit::Icon normalPicture_;
    kit::Icon selectedPicture_;
};

} // namespace quillet
