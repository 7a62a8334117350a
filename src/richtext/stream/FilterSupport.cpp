/*
 * Helpers for choosing import and export filters: they recognise RTF and HTML from the first bytes
 * of a medium, collect filter items, and match or replace file extensions and font patterns. Both
 * checks read through sample, which turns a failing medium into an empty text and so into a plain
 * no.
 */
#include "richtext/stream/FilterSupport.h"

#include "richtext/document/Errors.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::string_view kRtfStart = "{\\rtf";
constexpr std::int32_t kHtmlSampleSize = 1024;

/// Up to `count` bytes from `position`; none when the medium fails.
std::string sample(RtMedium& medium, std::int32_t position, std::int32_t count) {
    try {
        // A position past the end gives a negative rest, which the clamp turns into an empty
        // sample.
        RtBytes bytes(static_cast<std::size_t>(std::clamp(medium.size() - position, 0, count)));
        medium.read(position, bytes);
        return {bytes.begin(), bytes.end()};
    } catch (const RtFailure&) {
        return {};
    }
}

bool isKnown(std::u16string_view extension, std::u16string_view known) {
    while (!known.empty()) {
        // The search starts at 1 to skip the entry's own dot, so ".txt.rtf" is taken as ".txt" and
        // then ".rtf".
        const std::u16string_view entry = known.substr(0, known.find(u'.', 1));
        if (rtSameExtension(entry, extension)) return true;
        known.remove_prefix(entry.size());
    }
    return false;
}

} // namespace

bool rtCheckRtfFile(RtMedium& medium, std::int32_t position) {
    const std::string start = sample(medium, position, static_cast<std::int32_t>(kRtfStart.size()) + 1);
    // At least one byte must follow the signature, so a medium that ends right after it is
    // refused.
    return start.size() > kRtfStart.size() && start.starts_with(kRtfStart);
}

bool rtCheckHtmlFile(RtMedium& medium, std::int32_t position) {
    const std::string start = sample(medium, position, kHtmlSampleSize);
    const std::size_t open = start.find('<');
    if (open == std::string::npos) return false;
    if (start.compare(open, 4, "<!--") == 0) return true;
    const std::size_t close = start.find('>', open);
    // The position counts from the start of the sample: "<>" has its end at 1 and fails, "<b>" has
    // it at 2 and passes.
    return close != std::string::npos && close >= 2;
}

void rtAddFilterItem(std::vector<RtFilterItem>& items, RtFilterItem item, bool unique) {
    // Cut before comparing, so names that differ only beyond the limit count as the same.
    item.name.resize(std::min(item.name.size(), RtFilterItem::kLongestName));
    const auto same = [&](const RtFilterItem& other) { return other.kind == item.kind && other.name == item.name; };
    if (!unique || std::ranges::none_of(items, same)) items.push_back(std::move(item));
}

bool rtSameExtension(std::u16string_view a, std::u16string_view b) {
    return !a.empty() && rtEqualIgnoringCase(a, b);
}

std::size_t rtReplaceExtension(std::u16string& name, std::u16string_view extension,
                               std::optional<std::u16string_view> known) {
    std::size_t cut = name.size();
    if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos) {
        const std::u16string_view present = std::u16string_view(name).substr(dot);
        if (rtSameExtension(present, extension)) return dot;
        // For "a.txt" and ".rtf", no list gives "a.rtf" and returns 1. A list without ".txt"
        // leaves that as part of the name and gives "a.txt.rtf", returning 5.
        if (!known || isKnown(present, *known)) cut = dot;
    }
    name.replace(cut, std::u16string::npos, extension);
    return cut;
}

std::optional<std::u16string_view> rtMatchFontPattern(std::u16string_view face, std::u16string_view pattern) {
    const std::size_t open = pattern.find(u'[');
    if (open == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view wanted = pattern.substr(0, open);
    // "Sym*[abc]" accepts "Symbol" and yields "abc"; without the star the face must be equal, case
    // included.
    if (wanted.ends_with(u'*') ? !face.starts_with(wanted.substr(0, open - 1)) : face != wanted) return std::nullopt;
    // Without a closing bracket the rest of the pattern is returned. The result is a view into the
    // pattern and must not outlive its text.
    return pattern.substr(open + 1, pattern.find(u']', open) - open - 1);
}

} // namespace quillet
