/*
 * Fits text into a rectangle, in one line or in several. The wrapping function breaks the text
 * into lines and hands them one by one to drawTextInRect(), which shortens a line through fitted()
 * where it is too wide.
 */
#include "platform/kit/drawn/TextInRect.h"

#include "platform/os/Unicode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quillet::kit {

namespace {

constexpr std::u16string_view kEllipsis = u"\u2026";

std::u16string fitted(const gfx::Font& font, std::u16string_view text, int room) {
    // No letter is narrower than a point, so the rest need not even be measured.
    std::u16string line{text.substr(0, static_cast<std::size_t>(std::max(room, 0)) + 1)};
    // Tabs and line breaks become blanks in the copy, so that the text measured is the text drawn.
    std::ranges::replace_if(
        line, [](char16_t unit) { return unit < u' '; }, u' ');
    std::vector<std::int32_t> positions(line.size() + 1);
    font.measure(line, positions);
    if (positions.back() <= room) return line;

    // The last position is the full width. With positions 0, 6, 12, 18, 24, a room of 20 and an
    // ellipsis of 7, the limit is 13 and 2 letters stay. In a room narrower than the ellipsis no
    // letter stays.
    const auto beyond = std::ranges::upper_bound(positions, room - font.width(kEllipsis));
    line.resize(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, beyond - positions.begin() - 1)));
    // A cut in the middle of a surrogate pair would leave half a character behind.
    if (!line.empty() && isHighSurrogate(line.back())) line.pop_back();
    return line.append(kEllipsis);
}

} // namespace

void drawTextInRect(gfx::Port& port, const gfx::Rect& rect, std::u16string_view text, Align align) {
    if (text.empty()) return;
    const std::u16string line = fitted(port.font(), text, rect.width());
    const int spare = rect.width() - port.textWidth(line);
    const gfx::FontMetrics metrics = port.font().metrics();
    // Centres ascent and descent together: a height of 20, an ascent of 9 and a descent of 3 give
    // 13, with 4 free above and below.
    const int baseline = static_cast<int>(std::lround((rect.height() + metrics.ascent - metrics.descent) / 2));
    port.drawText({rect.left + (align == Align::Left    ? 0
                                : align == Align::Right ? spare
                                                        : spare / 2),
                   rect.top + baseline},
                  line);
}

void drawWrappedTextInRect(gfx::Port& port, const gfx::Rect& rect, std::u16string_view text, Align align) {
    std::vector<std::u16string> lines{u""};
    // The last word ends at text.size(), which moves start one past it and ends the loop. An empty
    // text passes through once, as one empty word.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(u' ', start), text.size());
        const std::u16string_view word = text.substr(start, end - start);
        // Taken anew in each pass, because emplace_back() may move the strings.
        std::u16string& line = lines.back();
        const std::u16string longer = line.empty() ? std::u16string{word} : line + u' ' + std::u16string{word};
        if (!line.empty() && port.textWidth(longer) > rect.width())
            lines.emplace_back(word);
        else
            line = longer;
        start = end + 1;
    }
    const gfx::FontMetrics metrics = port.font().metrics();
    const int lineHeight = static_cast<int>(std::ceil(metrics.ascent + metrics.descent + metrics.leading));
    const int count = static_cast<int>(lines.size());
    if (lineHeight * count > rect.height()) return drawTextInRect(port, rect, text, align);
    int top = rect.top + (rect.height() - lineHeight * count) / 2;
    for (const std::u16string& line : lines) {
        drawTextInRect(port, gfx::Rect{rect.left, top, rect.right, top + lineHeight}, line, align);
        top += lineHeight;
    }
}

} // namespace quillet::kit
