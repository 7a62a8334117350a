/*
 * Turns a plain canvas into a rich-text field. The window procedure adds a panel when the canvas
 * is created and detaches its text when the canvas is destroyed. In between, the two accessors
 * find that panel again through the widget to replace or read its text, and both put up with a
 * missing panel.
 */
#include "embed/ui/RichTextField.h"

#include "embed/ui/CRichTextPanel.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Canvas.h"

namespace quillet {
namespace {

constexpr int kFieldFontSize = 12;

void runCommandKey(CRichTextWidget& field, char16_t key) {
    switch (key) {
    case u'C': return field.getText()->copy();
    case u'V': return field.edit(&MFormattedText::paste);
    case u'X': return field.edit(&MFormattedText::cut);
    case u'Z': return field.edit(&MFormattedText::undo);
    }
}

void addPanel(kit::Canvas& canvas) {
    // The canvas's own procedure owns the panel, which so lives exactly as long as the canvas.
    const auto panel = std::make_shared<CRichTextPanel>(canvas);
    canvas.instead(kCommandKey, [panel](kit::Message& message) {
        // The keys use the panel's text unchecked, so they are dropped while none is attached.
        if (panel->hasText()) runCommandKey(*panel, kCommandKey.argumentOf(message));
    });
    canvas.setCursor(kit::Cursor::Text);
    panel->setInset(1);
    panel->setFieldMode(true);
    panel->attachText(nullptr);
}

} // namespace

void richTextFieldProc(kit::Message& message) {
    message.passOn();
    CRichTextWidget* panel = CRichTextWidget::of(message.widget);
    // Checking for a panel first keeps a repeated message from adding a second one.
    if (message.id == kit::Msg::Created && !panel) addPanel(message.widget->as<kit::Canvas>());
    if (message.id == kit::Msg::Destroyed && panel) panel->detachText();
}

void setRichTextFieldText(kit::Widget& field, const MString& text) {
    CRichTextWidget* panel = CRichTextWidget::of(&field);
    if (!panel) return;
    const auto shown = dbNew<MFormattedText>(text);
    // Styled before it is attached, so the panel never holds the text in another font.
    shown->applyTextStyle({kDefaultFontName, kFieldFontSize});
    panel->attachText(shown);
}

MString getRichTextFieldText(const kit::Widget& field) {
    const CRichTextWidget* panel = CRichTextWidget::of(&field);
    return panel && panel->hasText() ? panel->getText()->getPlainText() : MString{};
}

} // namespace quillet
