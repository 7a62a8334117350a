/*
 * Finishes marked text for evaluation: it thins out class marks, turns script marks into bracketed
 * groups and joins whole numbers to the simple fractions after them. Each public function works on
 * the text before the first `Settings` mark and appends the rest unchanged. `rewriteScriptMarkers`
 * removes the repeated class marks itself before it starts; `joinMixedNumbers` is a separate step.
 */
#include "translate/EvalMarks.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

using View = std::u16string_view;

constexpr View kDigits = u"0123456789";
// Besides being written, these record in `closing` which kind of group is open.
constexpr View kCloseRaised = u")\u00C8";
constexpr View kCloseLowered = u")^";

bool isClassMark(char16_t unit) {
    return unit == EvalMark::Literal || unit == EvalMark::Numeric || unit == EvalMark::Expression;
}

bool isContent(char16_t unit) {
    return unit != u' ' && unit != EvalMark::NextClass && !isClassMark(unit);
}

/// The text before the settings, and the rest.
std::pair<View, View> splitAtSettings(View text) {
    // Without a `Settings` mark the whole text is body and the rest is empty.
    const std::size_t end = std::min(text.find(EvalMark::Settings), text.size());
    return {text.substr(0, end), text.substr(end)};
}

bool skip(View& text, View prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool skipDigits(View& text) {
    const std::size_t count = std::min(text.find_first_not_of(kDigits), text.size());
    text.remove_prefix(count);
    return count > 0;
}

/// The length of the "((1)/(3))" that `text` begins with; 0 when it begins otherwise.
std::size_t simpleFractionLength(View text) {
    // Worked on a copy, so a match that fails halfway consumes nothing of the caller's text.
    View rest = text;
    const bool found =
        skip(rest, u"((") && skipDigits(rest) && skip(rest, u")/(") && skipDigits(rest) && skip(rest, u"))");
    return found ? text.size() - rest.size() : 0;
}

} // namespace

MString removeRepeatedClassMarkers(const MString& text) {
    const auto [body, settings] = splitAtSettings(text);
    std::u16string result;
    char16_t current = 0;
    for (auto place = body.begin(); place != body.end(); ++place) {
        char16_t unit = *place;
        if (unit == EvalMark::NextClass) {
            // The mark takes the class of the next class mark, which is then dropped as a repeat
            // when the loop reaches it. With no class mark to come, it is left out.
            const auto next = std::find_if(place, body.end(), isClassMark);
            if (next == body.end()) continue;
            unit = *next;
        }
        // `current` changes at class marks alone; other units are always written.
        if (!isClassMark(unit) || std::exchange(current, unit) != unit) result += unit;
    }
    return result.append(settings);
}

MString rewriteScriptMarkers(const MString& text) {
    const MString cleaned = removeRepeatedClassMarkers(text);
    // Both views point into `cleaned`, which has to outlive them.
    const auto [body, settings] = splitAtSettings(cleaned);
    std::u16string result;
    View closing;
    bool hasContent = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char16_t unit = body[i];
        // Any unit but the first counts, a mark included.
        hasContent = hasContent || (i > 0 && isContent(unit));
        if (unit == EvalMark::Baseline) {
            result += std::exchange(closing, {});
        } else if (unit == EvalMark::Raised) {
            // True only for a mark that is the very first unit, as a later one has just counted as
            // content itself. Nothing is opened, so the next `Baseline` closes nothing.
            if (!hasContent) continue;
            result += closing == kCloseLowered ? u")^^(" : u"^(";
            closing = kCloseRaised;
        } else if (unit == EvalMark::Lowered && result.size() != 1) {
            if (!hasContent) continue;
            result += closing == kCloseRaised ? u")\u00C8(" : u"\u00C8(";
            closing = kCloseLowered;
        } else {
            result += unit;
        }
    }
    // A group still open at the end is closed before the settings.
    return result.append(closing).append(settings);
}

MString joinMixedNumbers(const MString& text) {
    auto [body, settings] = splitAtSettings(text);
    std::u16string result;
    while (!body.empty()) {
        const std::size_t length = simpleFractionLength(body);
        const std::size_t last = length == 0 ? View::npos : result.find_last_not_of(u' ');
        // Only spaces may stand between the number and the fraction; a class mark there prevents
        // the join.
        if (last != View::npos && kDigits.find(result[last]) != View::npos) {
            // "2 ((1)/(3))" becomes "2 (1)/(3)": the spaces shrink to one and the fraction loses
            // its outer brackets.
            result.erase(last + 1).append(u" ").append(body.substr(1, length - 2));
            body.remove_prefix(length);
        } else {
            result += body.front();
            body.remove_prefix(1);
        }
    }
    return result.append(settings);
}

} // namespace quillet
