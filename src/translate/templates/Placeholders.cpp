/*
 * Works through templates from left to right in one pass, either filling in given placeholders or
 * cutting the text at the numbered ones.
 */
#include "translate/templates/Placeholders.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kLargestPlaceholder = 1'000'000;

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

MString fillTemplate(const MString& pattern, std::initializer_list<Filling> fillings) {
    MString result;
    for (std::u16string_view rest = pattern; !rest.empty();) {
        // The first filling in list order that fits wins. `~%1` does not match at the start of
        // `~%12`, because a digit follows it. A placeholder must not be empty, as `back` needs a
        // character.
        const auto found = std::ranges::find_if(fillings, [&](const Filling& filling) {
            const std::u16string_view name = filling.placeholder;
            return rest.starts_with(name) &&
                   !(isDigit(name.back()) && rest.size() > name.size() && isDigit(rest[name.size()]));
        });
        if (found == fillings.end()) {
            result += rest.front();
            rest.remove_prefix(1);
        } else {
            result += found->text;
            rest.remove_prefix(found->placeholder.size());
        }
    }
    return result;
}

TemplatePieces splitTemplate(const MString& pattern) {
    TemplatePieces pieces(1);
    for (int i = 0; i < pattern.length();) {
        if (pattern[i] != u'~' || pattern[i + 1] != u'%' || !isDigit(pattern[i + 2])) {
            pieces.back().text += pattern[i++];
            continue;
        }
        int& number = pieces.back().placeholder;
        // The cap is applied at each digit, so a long run of digits cannot overflow the `int`.
        for (i += 2; isDigit(pattern[i]); ++i) number = std::min(10 * number + pattern[i] - u'0', kLargestPlaceholder);
        // A new piece follows each placeholder: `a~%12b` gives {a, 12} and {b, 0}, and the last
        // piece always has number 0.
        pieces.emplace_back();
    }
    return pieces;
}

} // namespace quillet
