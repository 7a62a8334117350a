#include "platform/gfx/Characters.h"

#include <QChar>

#include <unicode/ubidi.h>

#include <memory>

namespace quillet::gfx {

bool isRightToLeftCharacter(char32_t character) {
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

bool isCombiningMark(char32_t character) {
    const QChar::Category category = QChar::category(character);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

bool holdsRightToLeft(std::u16string_view text) {
    constexpr char16_t kFirstRightToLeft = 0x0590; // Hebrew, the first script written right to left
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        if (character < kFirstRightToLeft) continue;
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
            character = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        if (isRightToLeftCharacter(character)) return true;
    }
    return false;
}

std::vector<std::uint8_t> bidiLevels(std::u16string_view paragraph, bool rightToLeft) {
    const auto length = static_cast<std::int32_t>(paragraph.size());
    std::vector<std::uint8_t> levels(paragraph.size(), rightToLeft ? 1 : 0);
    if (paragraph.empty()) return levels;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi{ubidi_openSized(length, 0, &status), ubidi_close};
    if (!bidi || U_FAILURE(status)) return levels;
    ubidi_setPara(bidi.get(), paragraph.data(), length, rightToLeft ? 1 : 0, nullptr, &status);
    const UBiDiLevel* resolved = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    // A paragraph that the algorithm cannot take, for want of memory, reads in its own direction.
    if (resolved && U_SUCCESS(status)) levels.assign(resolved, resolved + length);
    return levels;
}

} // namespace quillet::gfx
