#include "delivery/reports/ReportFormat.h"

#include "platform/gfx/Font.h"
#include "util/MString.h"

#include <vector>

namespace quillet {

std::u16string reportUnits(std::string_view text) {
    return MString::fromMacRoman(text).str();
}

std::string fitText(const std::string& text, int width) {
    if (text.empty()) return text;
    const std::u16string units = reportUnits(text);
    const gfx::Font font{u"Times", 10};
    std::vector<std::int32_t> ends(units.size() + 1);
    font.measure(units, ends);
    std::size_t fitting = 0;
    while (fitting < units.size() && ends[fitting + 1] <= width) ++fitting;
    return text.substr(0, fitting);
}

} // namespace quillet
