/*
 * Reads the HTML once from left to right, skipping tags and decoding references; whatever it does
 * not recognize is copied byte by byte.
 */
#include "support/ShownText.h"

#include <QString>

#include <map>

namespace quillet::test {

std::string shownText(const std::string& html) {
    static const std::map<std::string, std::string> kNamed{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"nbsp", "\u00a0"}};
    constexpr std::size_t kLongestReference = 8;
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] == '<') {
            const std::size_t end = html.find('>', at);
            const bool tag = end != std::string::npos && at + 1 < html.size() &&
                             (std::isalpha(static_cast<unsigned char>(html[at + 1])) != 0 || html[at + 1] == '/');
            // Another "<" before the ">" makes the first one plain text: "x <b <i>" loses only
            // "<i>". When none follows, `find` gives `npos`, which is greater than `end`.
            if (tag && html.find('<', at + 1) > end) {
                at = end + 1;
                continue;
            }
        }
        if (html[at] == '&') {
            const std::size_t end = html.find(';', at);
            // The limit leaves at most seven characters for the name, hence six digits after "#",
            // which cannot overflow the conversion below.
            if (end != std::string::npos && end - at <= kLongestReference) {
                const std::string name = html.substr(at + 1, end - at - 1);
                // "&#233;" gives code 233. A lone "#" or a hexadecimal number fails this test and
                // stays as written.
                if (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
                    const auto code = static_cast<char32_t>(std::stoul(name.substr(1)));
                    text += QString::fromUcs4(&code, 1).toStdString();
                    at = end + 1;
                    continue;
                }
                if (const auto named = kNamed.find(name); named != kNamed.end()) {
                    text += named->second;
                    at = end + 1;
                    continue;
                }
            }
        }
        text += html[at++];
    }
    return text;
}

} // namespace quillet::test
