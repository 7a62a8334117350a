/*
 * Cuts and pads report texts: widths are measured on UTF-16 units and the result goes back to
 * UTF-8, while fixed columns count characters, not bytes.
 */
#include "delivery/reports/ReportFormat.h"

#include "delivery/records/TypedTexts.h"
#include "platform/gfx/Font.h"
#include "platform/os/Unicode.h"
#include "util/MString.h"

#include <vector>

namespace quillet {

std::u16string reportUnits(std::string_view text) {
    return MString::fromUtf8(text).str();
}

std::string fitText(const std::string& text, int width) {
    if (text.empty()) return text;
    const std::u16string units = reportUnits(text);
    const gfx::Font font{u"Times", 10};
    std::vector<std::int32_t> ends(units.size() + 1);
    font.measure(units, ends);
    std::size_t fitting = 0;
    while (fitting < units.size() && ends[fitting + 1] <= width) ++fitting;
    // A cut between the halves of a surrogate pair would leave an unpaired unit, so the whole
    // character goes.
    if (fitting > 0 && fitting < units.size() && isHighSurrogate(units[fitting - 1])) --fitting;
    return toUtf8(std::u16string_view{units}.substr(0, fitting));
}

std::string reportColumn(std::string_view text, std::size_t width) {
    std::string column = firstCharacters(text, width);
    // The subtraction below is unsigned and relies on this text having no more than `width`
    // characters.
    column.append(width - characterCount(column), ' ');
    return column;
}

} // namespace quillet
