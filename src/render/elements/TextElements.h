#pragma once

#include "model/text/MFont.h"
#include "render/devices/DrawingTerms.h"
#include "render/elements/ContentElement.h"
#include "render/elements/HeaderFieldContext.h"

#include <optional>

namespace quillet {

/// A rich text, wrapped to the element's width and cut between its lines. Its page-number, date and chapter fields are
/// filled in for the drawing only; the stored text does not change.
class TextElement : public ContentElement {
public:
    /// Null shows nothing.
    explicit TextElement(MRefPtr<MFormattedText> text);
    ~TextElement() override;

    ElementPtr clone() const override;
    const MRefPtr<MFormattedText>& getText() const { return text_; }
    void setHeaderContext(const HeaderFieldContext& fields) { fields_ = fields; }

    int splitHeight(int width, int available, bool mustSplit) override;

protected:
    TextElement(const TextElement& other);

    int measureContent(int width) override;
    void drawContent(OutputDevice& device) override;
    MRefPtr<MFormattedText> getTextToEdit() override;
    bool resumesEdit(const MFormattedText& text, const MNode* node) const override;

private:
    MRefPtr<MFormattedText> text_;
    HeaderFieldContext fields_;
};

/// A text in the question markup, in one style: a number, a label or a heading.
///
/// One of the kind `NodeTag::DisplayValue` shows the name of the enclosing node, and editing it renames the node.
class MarkupTextElement final : public ContentElement {
public:
    /// Running text, from the top.
    MarkupTextElement(MString text, MFont style);
    /// With the first baseline `ascent` below the top; 0 stands for the text's own ascent.
    MarkupTextElement(MString text, MFont style, TextAlign align, int ascent = 0);

    ElementPtr clone() const override { return std::make_unique<MarkupTextElement>(*this); }
    const MString& getText() const { return text_; }
    /// Only for an aligned text.
    void showOnly(ShowFlags flags) { flags_ = flags; }
    void setSpacing(int above, int below);

private:
    int measureContent(int width) override;
    void drawContent(OutputDevice& device) override;
    MRefPtr<MFormattedText> getTextToEdit() override;
    void takeEditedText(MFormattedText& text) override;
    bool resumesEdit(const MFormattedText& text, const MNode* node) const override;

    MString text_;
    MFont style_;
    std::optional<TextAlign> align_;
    ShowFlags flags_ = ShowOnScreen | ShowOnPaper | ShowInText;
    int ascent_ = 0;
    int spaceAbove_ = 0;
    int spaceBelow_ = 0;
};

} // namespace quillet
