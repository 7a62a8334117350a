/*
 * Escapes text for the place it goes to in a page or script, in passes over its UTF-16 units that
 * swap some of them for longer text. A pass doesn't scan what it has inserted, so order counts
 * only where passes are chained.
 */
#include "export/html/WebText.h"

#include "platform/net/Http.h"

namespace quillet {
namespace {

template <class Replacement>
MString mapUnits(const MString& text, Replacement replacement) {
    MString result;
    for (int index = 0; index < text.length(); ++index) {
        const char16_t unit = text[index];
        if (const char* instead = replacement(unit))
            result += instead;
        else
            result.append(unit);
    }
    return result;
}

} // namespace

MString escapeHtmlText(const MString& text) {
    return mapUnits(text, [](char16_t unit) -> const char* {
        switch (unit) {
        case u'&': return "&amp;";
        case u'<': return "&lt;";
        case u'>': return "&gt;";
        default: return nullptr;
        }
    });
}

MString escapeHtmlAttribute(const MString& text) {
    // The ampersand has to be replaced before the quotes, or "&quot;" would turn into
    // "&amp;quot;".
    return mapUnits(escapeHtmlText(text), [](char16_t unit) -> const char* {
        return unit == u'"' ? "&quot;" : unit == u'\'' ? "&#39;" : nullptr;
    });
}

MString escapeHtmlComment(const MString& text) {
    MString result = escapeHtmlText(text);
    // One pass over "---" gives "- --", which still holds a pair; the second gives "- - -".
    while (result.replace("--", "- -") > 0) {
    }
    return result;
}

MString escapeJavaScript(const MString& text) {
    return mapUnits(text, [](char16_t unit) -> const char* {
        switch (unit) {
        case u'\\': return "\\\\";
        case u'"': return "\\\"";
        case u'\'': return "\\'";
        case u'\r': return "\\r";
        case u'\n': return "\\n";
        // Keeps a closing script tag from forming inside the string. The escape takes exactly two
        // hex digits, so a letter after it is not drawn in.
        case u'<': return "\\x3c";
        default: return nullptr;
        }
    });
}

MString escapeUrlSegment(const MString& text) {
    // The same bytes stay plain in a query's value.
    return MString::fromUtf8(net::escapeQueryValue(text.toUtf8()));
}

} // namespace quillet
