/*
 * Guards number fields twice: at each key and again when a dialog is about to close. The range and
 * the filter live in the field's attributes and are read afresh each time, so a changed attribute
 * takes effect at once. A key first passes the character filter, then the resulting text is judged
 * and, if need be, taken back. Typing tolerates a value that may still grow into the range;
 * checkNumberRanges does not.
 */
#include "widgets/TypingFilters.h"

#include "platform/kit/Alerts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace quillet {

namespace {

// One switch for all fields. Only filterTyped reads it, so range checks go on while it is off.
bool numericEntryChecking = true;

// Twelve significant digits without trailing zeros, in the form that parsed reads back: 0.5 gives
// "0.5".
std::string printed(double number) {
    char digits[32];
    return {digits, std::to_chars(std::begin(digits), std::end(digits), number, std::chars_format::general, 12).ptr};
}

// Reads a leading number and ignores what follows it; an empty text gives nothing, so a field with
// an empty bound has no range.
std::optional<double> parsed(const std::string& text) {
    double number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc{}) return std::nullopt;
    return number;
}

/// A field keeps its range in its attributes, where the resource puts it.
struct Range {
    double lowest;
    double highest;
    bool whole;
    std::string complaint;

    static std::optional<Range> of(const kit::TextField& field) {
        const auto lowest = parsed(field.attribute("lowest"));
        const auto highest = parsed(field.attribute("highest"));
        if (!lowest || !highest) return std::nullopt;
        std::string complaint = field.attribute("complaint");
        if (complaint.empty())
            complaint = "Entries must be a number from " + printed(*lowest) + " to " + printed(*highest) + ".";
        const std::string filter = field.attribute("filter");
        return Range{*lowest, *highest, filter.empty() || filter == "digits", complaint};
    }

    std::optional<double> valueOf(const kit::TextField& field) const {
        return whole ? std::optional<double>{field.number()} : field.decimal();
    }
    bool contains(double value) const { return value >= lowest && value <= highest; }

    /// Whether typing on could still bring `value`, which is outside, into the range.
    bool isWithinReach(double value) const {
        // Too small means nearer to zero than the range, on either side: 3 for 10 to 50, or -3 for
        // -50 to -10. More digits only lead further away from zero.
        const bool tooSmall = (value >= 0 && value < lowest) || (value <= 0 && value > highest);
        if (!whole) return tooSmall;
        // Another digit makes a whole number at least ten times as large. For 10 to 50, 3 may
        // stand because 30 fits, but 6 may not, as 60 is beyond 50. Zero gains nothing from
        // further digits. Fractions skip this test, since 0 may still become 0.5.
        return tooSmall && value != 0 && std::abs(value) * 10 <= std::max(std::abs(lowest), std::abs(highest));
    }
    /// Whether `text`, which is no number, is how one in the range begins.
    bool beginsNumber(const std::u16string& text) const {
        return (lowest < 0 && text == u"-") || (!whole && (text == u"." || (lowest < 0 && text == u"-.")));
    }
};

std::u16string allowedCharacters(const kit::TextField& field, const std::optional<Range>& range) {
    const std::string filter = field.attribute("filter");
    std::u16string allowed{filter == "decimal"    ? kDecimalCharacters
                           : filter == "fraction" ? kFractionCharacters
                           : filter == "signed"   ? kSignedCharacters
                                                  : u""};
    // A negative lower bound admits the minus sign whatever the filter says.
    if (range && range->lowest < 0) allowed += u'-';
    return allowed;
}

void applyCheckedKey(kit::TextField& field, kit::Message& message) {
    const std::optional<Range> range = Range::of(field);
    // Text and selection must be copied before the filter runs, because passing the key on changes
    // them.
    const std::u16string keptText = field.text();
    const kit::TextField::Selection keptSelection = field.selection();
    if (field.attribute("filter") == "expression")
        numericTypingFilter(field, field.maxLength(), message, NumberEntry::AnyCharacter);
    else
        numericTypingFilter(field, field.maxLength(), message, allowedCharacters(field, range));
    // A key that changed nothing, such as a dropped one, brings no complaint, even if the text was
    // out of range before.
    if (!range || field.text() == keptText) return;

    const std::optional<double> value = range->valueOf(field);
    if (value ? range->contains(*value) || range->isWithinReach(*value) : range->beginsNumber(field.text())) return;
    field.setText(keptText);
    if (value) kit::inform(range->complaint);
    // Selected last, because the positions belong to the restored text.
    field.select(keptSelection);
}

// A hidden ancestor rules the widget out. The topmost widget's own visibility is not asked, as the
// loop stops there.
bool isInUse(const kit::Widget& widget) {
    for (const kit::Widget* each = &widget; each->parent(); each = each->parent())
        if (!each->isShown()) return false;
    return widget.isEnabled();
}

} // namespace

void setNumericEntryChecking(bool on) {
    numericEntryChecking = on;
}

bool isNumericEntryChecking() {
    return numericEntryChecking;
}

namespace {

template <class Allowed>
bool filterTyped(kit::TextField& field, int maxLength, kit::Message& message, Allowed allowed) {
    if (message.id != kit::Msg::KeyTyped || message.key != kit::Key::Character) {
        message.passOn();
        return false;
    }
    // At the limit a character may still replace a selection, since the text does not grow.
    const bool full = maxLength > 0 && field.length() >= maxLength && field.selection().empty();
    if (full || (numericEntryChecking && !allowed(message.character))) {
        kit::beep();
        return false;
    }
    message.passOn();
    return true;
}

} // namespace

// The characters are only viewed during the call, so a temporary string will do, as in
// applyCheckedKey.
bool numericTypingFilter(kit::TextField& field, int maxLength, kit::Message& message, std::u16string_view alsoAllowed) {
    return filterTyped(field, maxLength, message, [alsoAllowed](char16_t typed) {
        return (typed >= u'0' && typed <= u'9') || alsoAllowed.find(typed) != std::u16string_view::npos;
    });
}

bool numericTypingFilter(kit::TextField& field, int maxLength, kit::Message& message, NumberEntry entry) {
    if (entry == NumberEntry::DigitsOnly) return numericTypingFilter(field, maxLength, message);
    return filterTyped(field, maxLength, message, [](char16_t) { return true; });
}

// The bounds are kept as printed, to twelve digits. They must be set before installTypingFilter,
// which looks for a range. An empty complaint makes Range::of compose one from the bounds.
void setNumberRange(kit::TextField& field, double lowest, double highest, const kit::Text& complaint) {
    field.setAttribute("lowest", printed(lowest));
    field.setAttribute("highest", printed(highest));
    field.setAttribute("complaint", complaint.utf8());
    installTypingFilter(field);
}

void installTypingFilter(kit::TextField& field) {
    const bool wanted = !field.attribute("filter").empty() || Range::of(field);
    // The "filtered" mark keeps a second call from installing the handler twice.
    if (!wanted || !field.attribute("filtered").empty()) return;
    field.setAttribute("filtered", "yes");
    field.instead(kit::Msg::KeyTyped, [&field](kit::Message& message) { applyCheckedKey(field, message); });
}

kit::TextField* checkNumberRanges(kit::Widget& root) {
    kit::TextField* culprit = nullptr;
    root.forEach([&culprit](kit::Widget& widget) {
        auto* field = dynamic_cast<kit::TextField*>(&widget);
        // Widgets that are no text fields get no range and are passed over below.
        const std::optional<Range> range = field ? Range::of(*field) : std::nullopt;
        // A field is empty only when the program left it so, to mean "no change".
        if (culprit || !range || field->empty() || !isInUse(*field)) return;
        // A field that yields no value counts as out of range, and so does one that typing let
        // stand, such as 3 for 10 to 50.
        if (const auto value = range->valueOf(*field); value && range->contains(*value)) return;
        kit::inform(range->complaint);
        culprit = field;
    });
    return culprit;
}

} // namespace quillet
