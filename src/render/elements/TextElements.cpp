/*
 * Draws rich texts and markup labels, and connects both to text editing. A `TextElement` edits its
 * stored text directly, creating it when first needed. A `MarkupTextElement` lends out a temporary
 * text made from the node's name, then takes the name back from it and renews its label. Page
 * fields and visible marks are put into a rich text just for the length of one drawing.
 */
#include "render/elements/TextElements.h"

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"
#include "richtext/control/Messages.h"

namespace quillet {

namespace {

/// Dresses a text for one drawing, and leaves it as it was.
class DrawingScope {
public:
    DrawingScope(MFormattedText& text, const HeaderFieldContext& fields, int pageNumber, bool showMarks)
        : text_(text), showsMarks_(showMarks) {
        // Fields are filled only under a hold that succeeded. Page number 0, or a text without
        // fields, skips both the hold and the filling.
        held_ = pageNumber != 0 && HeaderFieldContext::hasFields(text) && text.holdTemporarily();
        if (held_) fields.fill(text, pageNumber);
        if (showsMarks_) text.sendControlMessage(RtMsg::ShowInvisibles, true);
    }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;
    // Undoes the constructor's steps in reverse: the marks go off while the text is still held,
    // then the hold ends.
    ~DrawingScope() {
        if (showsMarks_) text_.sendControlMessage(RtMsg::ShowInvisibles, false);
        if (held_) text_.releaseTemporaryHold();
    }

private:
    MFormattedText& text_;
    bool showsMarks_;
    bool held_ = false;
};

// Creates the text in the model if it is not there yet, so it is called when editing begins and
// not for drawing. An answer offers only its feedback; other content gives null.
MRefPtr<MFormattedText> createText(const MNode& node, TextKind kind) {
    if (const auto question = node.getQuestion()) return question->getOrCreateText(kind);
    const auto answer = node.getContent().as<MAnswer>();
    return answer && kind == QuestionTag::Feedback ? answer->getOrCreateFeedback() : nullptr;
}

} // namespace

TextElement::TextElement(MRefPtr<MFormattedText> text) : text_(std::move(text)) {
    setEditable(true);
}

TextElement::TextElement(const TextElement& other) = default;
TextElement::~TextElement() = default;

ElementPtr TextElement::clone() const {
    return ElementPtr{new TextElement(*this)};
}

int TextElement::measureContent(int width) {
    if (!text_) return getHeight();
    return getDevice().measureFormattedText(text_, width, getDisplayContext().getDisplayMode()).height;
}

// The device counts from the top of the whole text, the caller from the top of this piece. With
// 200 already shown and 300 available, the limit passed is 500; a break at 480 is answered as 280.
// Without a text, any cut will do.
int TextElement::splitHeight(int width, int available, bool) {
    if (!text_) return available;
    const int shown = getHiddenAbove();
    return getDevice().findBreakHeight(text_, width, shown + available, getDisplayContext().getDisplayMode()) - shown;
}

void TextElement::drawContent(OutputDevice& device) {
    if (!text_) return;
    const ItemDisplayContext& context = getDisplayContext();
    const DrawingScope scope{*text_, fields_, getPageNumber(), context.showTextMarks()};
    device.drawFormattedText(text_, device.getWidth(), getKind(), context.getDisplayMode());
}

MRefPtr<MFormattedText> TextElement::getTextToEdit() {
    if (const MNode* node = getEnclosingNode(); node && !text_) text_ = createText(*node, getKind());
    return text_;
}

bool TextElement::resumesEdit(const MFormattedText& text, const MNode*) const {
    return text_ == &text;
}

MarkupTextElement::MarkupTextElement(MString text, MFont style) : text_(std::move(text)), style_(std::move(style)) {}

MarkupTextElement::MarkupTextElement(MString text, MFont style, TextAlign align, int ascent)
    : text_(std::move(text)), style_(std::move(style)), align_(align), ascent_(ascent) {}

void MarkupTextElement::setSpacing(int above, int below) {
    spaceAbove_ = above;
    spaceBelow_ = below;
}

// The space below counts only here; drawing skips just the space above. Spacing of 10 and 5 around
// a text 40 high gives 55.
int MarkupTextElement::measureContent(int width) {
    return spaceAbove_ + getDevice().measureText(width, text_, style_).height + spaceBelow_;
}

void MarkupTextElement::drawContent(OutputDevice& device) {
    OutputDevice& area = spaceAbove_ > 0 ? device.splitRows(spaceAbove_).rest : device;
    // The alignment is set only by the constructor that takes one; without it the text is drawn as
    // running text.
    if (align_)
        area.drawTextIfShown(text_, style_, *align_, ascent_, flags_);
    else
        area.drawText(text_, style_, getKind());
}

MRefPtr<MFormattedText> MarkupTextElement::getTextToEdit() {
    const MNode* node = getEnclosingNode();
    if (!node || getKind() != NodeTag::DisplayValue) return nullptr;
    const auto text = dbNew<MFormattedText>();
    text->applyTextStyle(style_);
    text->appendPlainText(node->getName());
    return text;
}

// Relies on an enclosing node, which `getTextToEdit` requires before it hands out a text.
// "\rUnit\r1\r" becomes "Unit 1": the ends are trimmed before the inner breaks are replaced, or
// they would turn into blanks.
void MarkupTextElement::takeEditedText(MFormattedText& text) {
    // A name is one line: the break that Return typed at its end is no part of it, one inside it stands for a blank.
    MString name = text.getPlainText();
    while (name.endsWith("\r")) name = name.substring(0, name.length() - 1);
    while (name.startsWith("\r")) name = name.substring(1);
    name.replace("\r", " ");
    MNode& node = *getEnclosingNode();
    if (name == node.getName()) return;
    node.setName(name);
    // The label is asked for again because the context may word it differently from the bare name.
    text_ = getDisplayContext().getLabelText(node);
}

// Compares nodes, not texts, since `getTextToEdit` makes a new text on every call.
bool MarkupTextElement::resumesEdit(const MFormattedText&, const MNode* node) const {
    return getEnclosingNode() == node;
}

} // namespace quillet
