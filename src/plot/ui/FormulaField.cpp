/*
 * Makes a text field take mathematical symbols from the keyboard by putting two handlers in place
 * of its own: one for keys going down, which types the symbols, and one for typed characters,
 * which keeps the length limit. Each must pass on what it does not use, or the field would no
 * longer react to it. The remaining functions read and set the text and the caret, the caret being
 * the end of the selection.
 */
#include "plot/ui/FormulaField.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/TextField.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

/// The letters that Ctrl turns into symbols, both cases alike.
constexpr std::pair<char16_t, char16_t> kSymbolKeys[] = {
    {u'e', u'\u212F'}, {u'l', u'\u212F'}, {u'i', u'\u221E'}, {u'o', u'\u03B8'}, {u't', u'\u03B8'}, {u'p', u'\u03C0'},
};

// Holds the same letters as kSymbolKeys; a change to one needs the same change to the other.
constexpr const char* kCommandKeys = "eliotp";

} // namespace

char16_t formulaSymbolKey(char16_t letter) {
    // Only A to Z are lowered, which is enough for the table: P becomes p and finds π.
    if (letter >= u'A' && letter <= u'Z') letter = static_cast<char16_t>(letter - u'A' + u'a');
    const auto* found = std::ranges::find(kSymbolKeys, letter, &std::pair<char16_t, char16_t>::first);
    return found != std::end(kSymbolKeys) ? found->second : u'\0';
}

bool formulaLengthFilter(const kit::TextField& field, int maxLength, char16_t /*character*/) {
    // A selection lets the character in even at the limit, because typing replaces the selected
    // text.
    return maxLength <= 0 || field.length() < maxLength || !field.selection().empty();
}

void makeFormulaField(kit::TextField& field) {
    // The attribute marks a field already set up, so a second call does not add the handlers
    // again.
    if (!field.attribute("formula").empty()) return;
    field.setAttribute("formula", "yes");
    field.setAttribute("commandKeys", kCommandKeys);
    field.instead(kit::Msg::KeyDown, [&field](kit::Message& key) {
        const kit::Modifiers held = key.modifiers;
        const bool commandKey = key.key == kit::Key::Character && held.command && !held.option && !held.control;
        const char16_t symbol = commandKey ? formulaSymbolKey(key.character) : u'\0';
        if (!symbol) return key.passOn();
        field.type(std::u16string{symbol});
    });
    field.instead(kit::Msg::KeyTyped, [&field](kit::Message& typed) {
        if (typed.key != kit::Key::Character || formulaLengthFilter(field, field.maxLength(), typed.character))
            return typed.passOn();
        kit::beep();
    });
}

void setFormulaFieldText(kit::TextField& field, const MString& text) {
    field.setText(text.str());
}

MString getFormulaFieldText(const kit::TextField& field) {
    return MString{field.text()};
}

void insertFormulaFieldText(kit::TextField& field, const MString& text) {
    // With units 2 to 5 selected, the text goes in at 5 and the selected units stay.
    const int caret = getFormulaFieldCaret(field);
    field.select({caret, caret});
    field.type(text.str());
}

int getFormulaFieldCaret(const kit::TextField& field) {
    return field.selection().end;
}

void setFormulaFieldCaret(kit::TextField& field, int position) {
    // Position 9 in a text of 4 units becomes 4, and a negative one becomes 0.
    position = std::clamp(position, 0, field.length());
    field.select({position, position});
}

} // namespace quillet
