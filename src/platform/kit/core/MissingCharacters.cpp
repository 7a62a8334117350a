/*
 * Collects the characters that no font can show and tells the user of them in one warning instead
 * of one for each. While a MissingCharacterReports exists, its notice adds characters to a shared
 * string, and the first one posts the warning that later lists and empties it. The destructor puts
 * back the notice that was there before, so nested reports must end in reverse order.
 */
#include "platform/kit/MissingCharacters.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/EventLoop.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quillet::kit {
namespace {

/// What has been met since the last warning. Shared with the posted warning, which may run after the reports end.
struct Pending {
    std::u32string characters;
};

std::string describe(char32_t character) {
    constexpr std::size_t kCodeLength = 16;
    char code[kCodeLength];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    std::u16string shown;
    if (character > 0xFFFF) {
        // Splits a character into a surrogate pair: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then
        // 0xDC00 | 0x200 = 0xDE00.
        shown += static_cast<char16_t>(0xD7C0 + (character >> 10));
        shown += static_cast<char16_t>(0xDC00 | (character & 0x3FF));
    } else {
        shown += static_cast<char16_t>(character);
    }
    return "\u201C" + Text{shown}.utf8() + "\u201D (" + code + ")";
}

void warnOf(const std::u32string& characters) {
    if (characters.empty()) return;
    std::string listed;
    for (const char32_t character : characters) listed += (listed.empty() ? "" : ", ") + describe(character);
    const bool one = characters.size() == 1;
    warn((one ? "No font on this computer has the character " : "No font on this computer has the characters ") +
         listed + (one ? ", so it shows as a box" : ", so they show as boxes") +
         " on screen and on paper. Install a font that has " + (one ? "it" : "them") + " to show " +
         (one ? "it." : "them."));
}

} // namespace

MissingCharacterReports::MissingCharacterReports() {
    auto pending = std::make_shared<Pending>();
    replaced_ = gfx::setMissingCharacterNotice([pending](char32_t character) {
        // Only a character that finds the string empty posts a warning; later ones join it. The
        // exchange empties the string before the warning shows, so a character met meanwhile posts
        // a new one.
        if (pending->characters.empty()) post([pending] { warnOf(std::exchange(pending->characters, {})); });
        pending->characters += character;
    });
}

MissingCharacterReports::~MissingCharacterReports() {
    gfx::setMissingCharacterNotice(std::move(replaced_));
}

} // namespace quillet::kit
