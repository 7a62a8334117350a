/*
 * Splits a text into grapheme clusters, tests their code points and joins the distinct failing
 * clusters into one string.
 */
#include "export/items/NamedCharacters.h"

#include "platform/gfx/Characters.h"
#include "platform/os/Unicode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {

MString charactersLacking(const MString& text, const std::function<bool(char32_t)>& lacking) {
    std::vector<std::u16string_view> named;
    for (const std::u16string_view character : gfx::graphemeClusters(text.view())) {
        bool lacks = false;
        // nextCodePoint moves `at` on, so the loop has no step of its own; the first lacking code
        // point settles the whole cluster.
        for (std::size_t at = 0; at < character.size() && !lacks;) lacks = lacking(nextCodePoint(character, at));
        if (lacks && std::ranges::find(named, character) == named.end()) named.push_back(character);
    }
    std::u16string joined;
    for (const std::u16string_view character : named) joined += character;
    return MString(joined);
}

} // namespace quillet
