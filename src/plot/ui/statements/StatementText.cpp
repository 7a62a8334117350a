#include "plot/ui/statements/StatementText.h"

#include "model/text/MFont.h"
#include "platform/gfx/Port.h"
#include "render/devices/ScreenDevice.h"

#include <cwctype>
#include <string>
#include <string_view>

namespace quillet {

namespace {

constexpr int kCheckSize = 12;
constexpr int kTextIndent = 12;
/// Room above the text, so that a line without exponents sits in the middle of its row.
constexpr int kTextTop = 2;

bool isWordUnit(char16_t unit) {
    return unit == u'.' || unit == u'\u03C0' || unit == u'\u03B8' || unit == u'\u212F' || unit == u'\u221E' ||
           (unit < 0x80 && std::iswalnum(unit));
}

/// Where the bracketed group that closes at `close` opens; npos when it does not.
std::size_t openingOf(const std::u16string& text, std::size_t close) {
    int depth = 0;
    for (std::size_t at = close + 1; at-- > 0;) {
        if (text[at] == u')') ++depth;
        if (text[at] == u'(' && --depth == 0) return at;
    }
    return std::u16string::npos;
}

/// The end of the bracketed group that opens at `open`; npos when it does not close.
std::size_t closingOf(const std::u16string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == u'(') ++depth;
        if (text[at] == u')' && --depth == 0) return at;
    }
    return std::u16string::npos;
}

constexpr char16_t kMinusSign = u'\u2212';
/// The fixed start of a label statement's text: a word, not an equation.
constexpr std::u16string_view kLabelPrefix = u"Label-";

bool isSign(char16_t unit) {
    return unit == u'-' || unit == u'+' || unit == kMinusSign;
}

/// Whether a sign after `unit` stands between two operands; after a relation, an opening bracket, a separator or
/// another operator it is the sign of what follows.
bool endsOperand(char16_t unit, bool opensBars) {
    if (unit == u'|') return !opensBars;
    return isWordUnit(unit) || unit == u')' || unit == u']' || unit == u'}' || unit == u'!' || unit >= 0x80;
}

bool isRelationOrOperator(char16_t unit) {
    constexpr std::u16string_view kNoOperand = u"=<>\u2264\u2265\u2260\u00D7\u00F7\u00B7*/^(,;[{";
    return kNoOperand.find(unit) != std::u16string_view::npos;
}

/// Writes each minus as the minus sign of printed mathematics and sets a sign between operands off with a blank on
/// each side, as an equation shows it; the sign of a number or of a bracket stays against it.
std::u16string setSigns(const std::u16string& text) {
    std::u16string result;
    int bars = 0;
    bool afterSpacedSign = false;
    for (const char16_t unit : text) {
        // A blank typed after a sign between operands is already there.
        if (unit == u' ' && afterSpacedSign) continue;
        afterSpacedSign = false;
        if (!isSign(unit)) {
            if (unit == u'|') ++bars;
            result += unit;
            continue;
        }
        const char16_t shown = unit == u'+' ? u'+' : kMinusSign;
        const std::size_t last = result.find_last_not_of(u' ');
        const bool between = last != std::u16string::npos && !isRelationOrOperator(result[last]) &&
                             !isSign(result[last]) && endsOperand(result[last], bars % 2 == 1);
        if (!between) {
            result += shown;
            continue;
        }
        result.erase(last + 1);
        result += {u' ', shown, u' '};
        afterSpacedSign = true;
    }
    return result;
}

} // namespace

MString statementMarkup(const MString& plain) {
    std::u16string text = plain.str();
    // Backslashes open markup; plain text has none to keep.
    std::erase(text, u'\\');
    if (!text.starts_with(kLabelPrefix)) text = setSigns(text);
    for (std::size_t caret = text.rfind(u'^'); caret != std::u16string::npos && caret > 0;
         caret = caret == 0 ? std::u16string::npos : text.rfind(u'^', caret - 1)) {
        std::size_t baseStart = caret;
        if (text[caret - 1] == u')') {
            baseStart = openingOf(text, caret - 1);
            if (baseStart == std::u16string::npos) continue;
        } else {
            while (baseStart > 0 && isWordUnit(text[baseStart - 1])) --baseStart;
        }
        std::size_t exponentEnd = caret + 1;
        std::u16string exponent;
        if (exponentEnd < text.size() && text[exponentEnd] == u'(') {
            const std::size_t close = closingOf(text, exponentEnd);
            if (close == std::u16string::npos) continue;
            exponent = text.substr(exponentEnd + 1, close - exponentEnd - 1);
            exponentEnd = close + 1;
        } else {
            if (exponentEnd < text.size() && isSign(text[exponentEnd])) ++exponentEnd;
            while (exponentEnd < text.size() && isWordUnit(text[exponentEnd])) ++exponentEnd;
            exponent = text.substr(caret + 1, exponentEnd - caret - 1);
        }
        if (baseStart == caret || exponent.empty()) continue;
        const std::u16string base = text.substr(baseStart, caret - baseStart);
        text.replace(baseStart, exponentEnd - baseStart, u"\\~\\o^" + base + u"\\x" + exponent + u"\\x\\~");
        caret = baseStart;
    }
    return MString{text};
}

void drawStatementText(gfx::Port& port, const gfx::Rect& cell, const MString& text) {
    if (text.isEmpty()) return;
    MFont style{"Palatino", 12};
    style.setBackColor(ColorCode::Transparent);
    gfx::Rect area = cell;
    area.left += kTextIndent;
    area.top += kTextTop;
    ScreenDevice{port, area}.drawText(statementMarkup(text), style);
}

void drawShownCheck(gfx::Port& port, const gfx::Rect& cell, bool checked) {
    const gfx::Rect box =
        gfx::Rect::at({cell.left + (cell.width() - kCheckSize) / 2, cell.top + (cell.height() - kCheckSize) / 2},
                      {kCheckSize, kCheckSize});
    port.resetPen();
    port.setForeColor(gfx::kWhite);
    port.paint(box);
    port.setForeColor(gfx::kBlack);
    port.frame(box);
    if (!checked) return;
    port.setPenSize(2, 2);
    port.drawLine({box.left + 2, box.top + box.height() / 2}, {box.left + box.width() / 2 - 1, box.bottom - 4});
    port.drawLine({box.left + box.width() / 2 - 1, box.bottom - 4}, {box.right - 3, box.top + 2});
    port.resetPen();
}

} // namespace quillet
