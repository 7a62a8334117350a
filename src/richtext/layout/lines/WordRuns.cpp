#include "richtext/layout/lines/WordRuns.h"

#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/selection/Link.h"

#include <algorithm>

namespace quillet {

std::uint32_t rtClassAt(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtOffset textBegin,
                        RtOffset index, std::uint32_t mask) {
    if (index < 0 || index >= rtLength(text)) return 0;
    rtWalkerSetOffset(walker, textBegin + index);
    return walker.style->procs.charInfo(doc, walker, text, textBegin, index, mask) & mask;
}

RtOffset rtDistanceToRunEnd(const RtStyleWalker& walker) {
    RtOffset end = walker.nextStyleRun->offset;
    // Past the last links the walker stands on their sentinels, which lie no nearer than that of the style runs, after
    // every run: no link edge comes first, as in most texts, which have no links.
    if (walker.linkSource != walker.lastLinkSource || walker.linkTarget != walker.lastLinkTarget) {
        const RtOffset edges[] = {walker.linkSource->begin, walker.linkSource->end, walker.linkTarget->begin,
                                  walker.linkTarget->end};
        for (const RtOffset edge : edges) {
            if (edge > walker.position) end = std::min(end, edge);
        }
    }
    return std::max(end - walker.position, 1);
}

RtWordRun rtNextWordRun(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtOffset textBegin,
                        RtRange range) {
    using namespace RtCharClass;
    constexpr std::uint32_t kSpacing = Blank | Control | Tab;
    const auto classAt = [&](RtOffset index, std::uint32_t mask) {
        return rtClassAt(doc, walker, text, textBegin, index, mask);
    };

    RtOffset at = range.begin;
    while (at < range.end && classAt(at, Continuation | WordChar) != WordChar) ++at;
    RtWordRun run{.word = {at, at}, .next = range.end};
    for (; run.word.end < range.end; ++run.word.end) {
        const std::uint32_t classes = classAt(run.word.end, Continuation | WordChar | Punctuation | kSpacing);
        const bool spacing = (classes & kSpacing) != 0;
        // A first character that is both letter and punctuation is taken, or the caller would never get past it.
        if (spacing || (!run.word.empty() && (classes & (Continuation | Punctuation)) == Punctuation)) {
            run.lastClass = classes;
            run.next = run.word.end + (spacing ? 1 : 0);
            break;
        }
    }
    return run;
}

RtCaseRun rtCaseRunLength(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtOffset textBegin) {
    if (text.empty()) return {};
    const auto isUpper = [&](RtOffset index) {
        return (walker.style->procs.charInfo(doc, walker, text, textBegin, index, RtCharClass::UpperCase) &
                RtCharClass::UpperCase) != 0;
    };
    RtCaseRun run{.length = 1, .upperCase = isUpper(0)};
    while (run.length < rtLength(text) && isUpper(run.length) == run.upperCase) ++run.length;
    return run;
}

} // namespace quillet
