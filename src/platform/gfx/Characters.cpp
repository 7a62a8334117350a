/*
 * Answers questions about Unicode text for its shaping, with Qt's character tables for single
 * characters and ICU for whole texts. Each function stands alone and keeps no state between calls.
 * Where ICU reports a failure, the callers still get a usable result: one level throughout, the
 * text unchanged, or a split into code points.
 */
#include "platform/gfx/Characters.h"

#include <QChar>

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/unorm2.h>

#include <memory>

namespace quillet::gfx {

bool isRightToLeftCharacter(char32_t character) {
    // Only strong letters count; the digits used with Arabic have a direction class of their own
    // and give false.
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

bool isCombiningMark(char32_t character) {
    const QChar::Category category = QChar::category(character);
    // Spacing marks are left out, since they take up room on the line.
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

bool holdsRightToLeft(std::u16string_view text) {
    constexpr char16_t kFirstRightToLeft = 0x0590; // Hebrew, the first script written right to left
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        // A quick way past Latin, Greek and Cyrillic text. Surrogates lie above this limit, so
        // pairs still reach the test below.
        if (character < kFirstRightToLeft) continue;
        // The units 0xD802 and 0xDD00 become U+10900, a Phoenician letter, and the answer is true.
        // A surrogate without its partner is tested as it stands.
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
            character = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        if (isRightToLeftCharacter(character)) return true;
    }
    return false;
}

std::vector<std::uint8_t> bidiLevels(std::u16string_view paragraph, bool rightToLeft) {
    const auto length = static_cast<std::int32_t>(paragraph.size());
    // Filled with the paragraph's own level, which is the answer for each early return.
    std::vector<std::uint8_t> levels(paragraph.size(), rightToLeft ? 1 : 0);
    if (paragraph.empty()) return levels;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi{ubidi_openSized(length, 0, &status), ubidi_close};
    if (!bidi || U_FAILURE(status)) return levels;
    // The level is given outright, so the first strong letter does not decide it. In a paragraph
    // at level 1, Hebrew letters stay at 1 and European digits among them get 2.
    ubidi_setPara(bidi.get(), paragraph.data(), length, rightToLeft ? 1 : 0, nullptr, &status);
    // The array belongs to `bidi`, so it is copied before that is closed.
    const UBiDiLevel* resolved = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    // A paragraph that the algorithm cannot take, for want of memory, reads in its own direction.
    if (resolved && U_SUCCESS(status)) levels.assign(resolved, resolved + length);
    return levels;
}

std::u16string composedText(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // A shared instance owned by ICU, which must not be closed.
    const UNormalizer2* const composition = unorm2_getNFCInstance(&status);
    const auto length = static_cast<std::int32_t>(text.size());
    if (U_FAILURE(status) || text.empty()) return std::u16string{text};
    // Composing never lengthens a text; the room is measured first all the same.
    const std::int32_t needed = unorm2_normalize(composition, text.data(), length, nullptr, 0, &status);
    // Measuring with no buffer normally ends in the overflow status, so that one is no failure
    // here.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::u16string{text};
    std::u16string composed(static_cast<std::size_t>(needed), u'\0');
    // ICU functions do nothing when they are handed a failed status, so the overflow has to be
    // cleared.
    status = U_ZERO_ERROR;
    unorm2_normalize(composition, text.data(), length, composed.data(), needed, &status);
    return U_SUCCESS(status) ? composed : std::u16string{text};
}

std::vector<std::u16string_view> graphemeClusters(std::u16string_view text) {
    std::vector<std::u16string_view> clusters;
    if (text.empty()) return clusters;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks{
        ubrk_open(UBRK_CHARACTER, "", text.data(), static_cast<std::int32_t>(text.size()), &status), ubrk_close};
    // Without an iterator, surrogate pairs are still kept whole, but a mark is parted from its
    // letter.
    if (!breaks || U_FAILURE(status)) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length =
                QChar::isHighSurrogate(text[at]) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1]) ? 2 : 1;
            clusters.push_back(text.substr(at, length));
            at += length;
        }
        return clusters;
    }
    // Neighbouring boundaries enclose a cluster: "e", U+0301 and "x" have boundaries at 0, 2 and
    // 3, which gives two clusters.
    for (std::int32_t start = ubrk_first(breaks.get()), end = ubrk_next(breaks.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(breaks.get()))
        clusters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return clusters;
}

} // namespace quillet::gfx
