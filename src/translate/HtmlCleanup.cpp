/*
 * Trims translator output by scanning it as plain text, without building a tree. One function cuts
 * the body out of a page; the other copies markup while dropping element pairs with nothing
 * between them.
 */
#include "translate/HtmlCleanup.h"

namespace quillet {
namespace {

using View = std::u16string_view;

/// `start` is what stands between the angle brackets of a start tag, and `name` that of the end tag after it.
bool isRemovablePair(View start, View name) {
    // A self-closed tag is an element of its own and opens nothing. The name ends at the first
    // space, so `font size="2"` still pairs with `font`.
    if (start.ends_with(u'/') || start.substr(0, start.find(u' ')) != name) return false;
    if (name.starts_with(u"mathml:")) return start == u"mathml:mtext";
    const View local = name.substr(name.find(u':') + 1);
    if (local == u"td" || local == u"th" || local == u"tr") return false;
    return start == name || local == u"font";
}

} // namespace

MString extractBody(const MString& page, const MString& prefix) {
    const MString name = prefix.isEmpty() ? "body" : prefix + ":body";
    const int tag = page.find("<" + name, 0, Case::Ignore);
    if (tag < 0) return page;
    int start = page.find(u'>', tag) + 1;
    // A body tag that is never closed makes `find` answer -1, hence 0 here.
    if (start == 0) return {};
    while (page[start] == u'\r' || page[start] == u'\n') ++start;
    const int end = page.find("</" + name + ">", start, Case::Ignore);
    return end < 0 ? page.substring(start) : page.substring(start, end - start);
}

MString removeEmptyElements(const MString& markup) {
    std::u16string result;
    for (View rest = markup; !rest.empty();) {
        // The output serves as a stack. In "<b><i></i></b>" the "</i>" erases "<i>", which leaves
        // "<b>" last, so "</b>" then erases that too.
        const bool mayCloseEmpty = rest.starts_with(u"</") && result.ends_with(u'>');
        const std::size_t end = mayCloseEmpty ? rest.find(u'>') : View::npos;
        const std::size_t start = end == View::npos ? View::npos : result.rfind(u'<');
        if (start != View::npos &&
            isRemovablePair(View(result).substr(start + 1, result.size() - start - 2), rest.substr(2, end - 2))) {
            result.erase(start);
            rest.remove_prefix(end + 1);
        } else {
            result += rest.front();
            rest.remove_prefix(1);
        }
    }
    return result;
}

} // namespace quillet
