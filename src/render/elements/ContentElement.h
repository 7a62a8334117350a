#pragma once

#include "model/text/ColorCode.h"
#include "render/elements/PrintElement.h"

namespace quillet {

/// An element that holds no others. A subclass draws all of its content; a piece lets its own band through.
class ContentElement : public PrintElement {
public:
    /// A grey frame round it.
    void setFramed(bool framed) { framed_ = framed; }
    void setBackColor(ColorCode color) { backColor_ = color; }

    int measureHeight(int width) final { return isLaterPiece() ? getHeight() : measureContent(width); }
    void draw(OutputDevice& device) final;

protected:
    ContentElement() { setEditable(false); }
    ContentElement(const ContentElement&) = default;

    virtual int measureContent(int /*width*/) { return getHeight(); }
    virtual void drawContent(OutputDevice& device) = 0;

private:
    ColorCode backColor_ = ColorCode::White;
    bool framed_ = false;
};

} // namespace quillet
