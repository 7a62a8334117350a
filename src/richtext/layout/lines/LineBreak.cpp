#include "richtext/layout/lines/LineBreak.h"

#include "richtext/document/Document.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/lines/WordRuns.h"

#include <algorithm>

namespace quillet {

namespace {

using namespace RtCharClass;

struct ScriptRules {
    int script;
    std::u16string_view notAtLineStart;
    std::u16string_view notAtLineEnd;
};

constexpr int kScriptMask = 0x0FFF;

constexpr ScriptRules kScriptRules[] = {
    {1, // Japanese
     u"\x0021\x0025\x0029\x002C\x002E\x003F\x005D\x007D\xFF61\xFF62\xFF63\xFF64\xFF65\xFF67\xFF69\xFF6A\xFF6B\xFF6C"
     u"\xFF6D\xFF6E\xFF6F\xFF70\xFF9E\xFF9F\x3001\x3002\xFF0C\xFF0E\x30FB\xFF1A\xFF1B\xFF1F\xFF01\x309B\x309C\x30FD"
     u"\x30FE\x309D\x309E\x3005\x30FC\x2019\x201D\xFF09\x3015\xFF3D\xFF5D\x3009\x300B\x300D\x300F\x3011\x2032\x2033"
     u"\x2103\xFFE0\xFF05\x2030\x3041\x3042\x3045\x3047\x3049\x3063\x3083\x3085\x3087\x308E\x30A1\x30A3\x30A5\x30A7"
     u"\x30A9\x30C3\x30E3\x30E5\x30E7\x30EE\x30F5\x30F6",
     u"\x0024\x0028\x005B\x005C\x007B\xFF62\x2018\x201C\x3008\x300A\x300C\x300E\x3010\x3014\xFF04\xFF08\xFF3B\xFF5B"
     u"\xFFE1\xFFE5"},
    {2, // Traditional Chinese
     u"\x0021\x0029\x002C\x002E\x003A\x003B\x003F\x005D\x007D\xFF0C\x3001\x3002\xFF0E\x2022\xFF1B\xFF1A\xFF1F\xFF01"
     u"\xFE30\x2026\x2025\xFE50\xFE51\xFE52\x00B7\xFE54\xFE55\xFE56\xFE57\xFF5C\x2013\xFE31\x2014\xFE33\xFE34\xFE4F"
     u"\xFF09\xFE36\xFF5D\xFE38\xFF3D\xFE3A\x3011\xFE3C\x300B\xFE3E\x3009\xFE40\x300D\xFE42\x300F\xFE44\xFE5A\xFE5C"
     u"\xFE5E\xFF07\xFF02\x301E\x2032",
     u"\x0028\x005B\x007B\xFF08\xFE35\xFF5B\xFE37\xFF3B\xFF39\x3010\xFE3B\x300A\xFE3D\x3008\xFF3E\x300C\xFE41\x300E"
     u"\xFE43\xFE59\xFE5B\xFE5D\xFF40\x201C\x301D\x2035"},
    {3, // Korean
     u"\x0021\x0025\x0029\x002C\x002E\x003A\x003B\x003F\x005D\x007D\x3001\x2019\x201D\x3015\x3009\x300B\x300D\x300F"
     u"\x3011\x00B0\x2032\x2033\x2103\xFFE0\xFF01\xFF05\xFF09\xFF0C\xFF0E\xFF1A\xFF1B\xFF1F\xFFE6\xFF3D\xFF5D",
     u"\x0028\x005B\x005C\x007B\x2018\x201C\x3014\x3008\x300A\x300C\x300E\x3010\xFF04\xFF08\xFF3B\xFFE6\xFF5B"},
    {25, // Simplified Chinese
     u"\x0021\x0029\x002C\x002E\x003A\x003B\x003F\x005D\x007D\x3001\x3002\x2022\x02C9\x02C7\x00A8\x3003\x3005\x2015"
     u"\xFF5E\x2016\x2026\x2019\x201D\x3015\x3009\x300B\x300D\x300F\x3017\x3011\x2236\xFF01\xFF02\xFF07\xFF09\xFF0C"
     u"\xFF0E\xFF1A\xFF1B\xFF1F\xFF3D\xFF40\xFF5C\xFF5D",
     u"\x0028\x005B\x007B\x2018\x201C\x3014\x3008\x300A\x300C\x300E\x3016\x3010\xFF08\xFF0E\xFF10\xFF11\xFF12\xFF13"
     u"\xFF14\xFF15\xFF16\xFF17\xFF18\xFF19\xFF3B\xFF5B"},
};

/// Signs that a line may not part from the equation object, such as a fraction, that follows them, nor from what
/// stands before them: "M = m/n" is read as one.
constexpr std::u16string_view kRelationSigns = u"=<>\u2248\u2260\u2264\u2265";

/// Opening brackets and quotes. Plain text never breaks after one, as it is no word break; but a line may break
/// before a field or an equation, which must not leave the bracket that opens on it at the end of the line before.
constexpr std::u16string_view kOpeningMarks = u"([{\u2018\u201C";

bool rtCharInList(std::u16string_view list, char16_t character) {
    return list.find(character) != std::u16string_view::npos;
}

/// Looks for the end of one over-long line. Offsets are within the block.
class BreakSearch {
public:
    BreakSearch(RtDocument& doc, RtLayoutState& state, RtOffset lineStart, RtOffset overflow)
        : doc_(doc), state_(state), walker_(*state.walker), start_(lineStart), overflow_(overflow),
          hyphenMask_(doc.has(RtAttr::NoOptionalHyphens) ? 0 : OptionalHyphen) {}

    /// The last place before the overflow at which the text allows a break; the line's start when there is none.
    RtLineBreak lastOpportunity() {
        const bool overflowsInUnbreakable = (styleAt(overflow_ - 1).styleFlags & RtStyleFlag::Unbreakable) != 0;
        for (RtOffset at = overflow_ - 1; at >= start_; --at) {
            const std::uint32_t styleFlags = styleAt(at).styleFlags;
            if (styleFlags & RtStyleFlag::Unbreakable) {
                if (walker_.styleRun->offset == walker_.position) return {at};
                if (!overflowsInUnbreakable) return {at + 1};
            } else if (!(styleFlags & RtStyleFlag::NoBreakInside)) {
                at = rtBackOverCharacterParts(at);
                if (const std::uint32_t classes = classAt(at); separates(classes)) {
                    const RtLineBreak found = breakAt(at, classes);
                    if (!partsRelationFromObject(found.offset) && !partsOpeningMark(found.offset)) return found;
                    at = std::min(at, found.offset);
                }
            }
        }
        return {start_};
    }

    /// Keeps opening punctuation off the end of the line and closing punctuation off the start of the next.
    RtLineBreak withAsianRules(RtLineBreak found) {
        while (found.offset > start_ &&
               ((classAt(found.offset - 1) & NotAtLineEnd) || (classAt(found.offset) & NotAtLineStart)))
            found = {rtBackOverCharacterParts(found.offset - 1)};
        return found;
    }

    /// Before the character that overflowed, or after it when it is the line's first.
    RtLineBreak insideWord() {
        const RtOffset at = rtBackOverCharacterParts(overflow_ - 1);
        return {at > start_ ? at : pastCharacterParts(start_ + 1)};
    }

private:
    static constexpr std::uint32_t kBreakMask =
        Blank | WordBreak | OptionalHyphen | BreakAfter | Continuation | AsianRules;

    const RtStyleInfo& styleAt(RtOffset at) {
        rtWalkerSetOffset(walker_, state_.block->begin + at);
        return *walker_.style;
    }

    std::uint32_t classAt(RtOffset at) {
        return rtClassAt(doc_, walker_, state_.text, state_.block->begin, at, kBreakMask);
    }

    bool separates(std::uint32_t classes) const {
        return (classes & OptionalHyphen) ? hyphenMask_ != 0 : (classes & WordBreak) != 0;
    }

    RtOffset rtBackOverCharacterParts(RtOffset at) {
        while (at > start_ && (classAt(at) & Continuation)) --at;
        return at;
    }

    RtOffset pastCharacterParts(RtOffset at) {
        while (classAt(at) & Continuation) ++at;
        return at;
    }

    /// Whether a line that begins at `at` would leave a relation sign that an inline object follows at the end of the
    /// line before, or at the start of this one.
    bool partsRelationFromObject(RtOffset at) {
        RtOffset before = at - 1;
        while (before >= start_ && isBlankAt(before)) --before;
        return (before >= start_ && isRelationBeforeObject(before)) || isRelationBeforeObject(pastBlanks(at));
    }

    /// Whether a line that begins at `at` would leave an opening bracket or quote at the end of the line before.
    bool partsOpeningMark(RtOffset at) { return at > start_ && rtCharInList(kOpeningMarks, unitAt(at - 1)); }

    bool isRelationBeforeObject(RtOffset at) {
        return at < rtLength(state_.text) && rtCharInList(kRelationSigns, unitAt(at)) && isObjectAt(pastBlanks(at + 1));
    }

    bool isObjectAt(RtOffset at) {
        if (at >= rtLength(state_.text)) return false;
        return unitAt(at) == kRtSubrefChar ||
               (rtClassAt(doc_, walker_, state_.text, state_.block->begin, at, ObjectPart) & ObjectPart) != 0;
    }

    bool isBlankAt(RtOffset at) { return unitAt(at) == u' '; }

    RtOffset pastBlanks(RtOffset at) {
        while (at < rtLength(state_.text) && isBlankAt(at)) ++at;
        return at;
    }

    char16_t unitAt(RtOffset at) const { return state_.text[static_cast<std::size_t>(at)]; }

    RtLineBreak breakAt(RtOffset at, std::uint32_t classes) {
        if (classes & hyphenMask_) return {at + 1, true};
        if (classes & Blank) {
            while (at > start_ && (classAt(at - 1) & (Blank | OptionalHyphen | Continuation)) == Blank) --at;
            return {at};
        }
        const bool after = (classes & BreakAfter) && !(classes & AsianRules);
        if (const RtOffset next = pastCharacterParts(at + 1); after && next < overflow_) return {next};
        return {at};
    }

    RtDocument& doc_;
    const RtLayoutState& state_;
    RtStyleWalker& walker_;
    RtOffset start_;
    RtOffset overflow_;
    std::uint32_t hyphenMask_;
};

} // namespace

RtLineBreak rtFindLineBreak(RtDocument& doc, RtLayoutState& state, RtOffset lineStart, RtOffset overflow,
                            bool beforeExclusion) {
    BreakSearch search{doc, state, lineStart, overflow};
    const RtLineBreak found = search.withAsianRules(search.lastOpportunity());
    return found.offset > lineStart || beforeExclusion ? found : search.insideWord();
}

std::uint32_t rtAsianBreakClass(RtDocument&, std::u16string_view character, const RtStyleInfo&, const RtFontInfo& font,
                                std::uint32_t classes) {
    const auto rules = std::ranges::find(kScriptRules, font.scriptCode & kScriptMask, &ScriptRules::script);
    if (rules == std::end(kScriptRules) || character.empty()) return classes;
    if (rtCharInList(rules->notAtLineStart, character.front())) return classes | NotAtLineStart;
    if (rtCharInList(rules->notAtLineEnd, character.front())) return classes | NotAtLineEnd;
    return classes;
}

} // namespace quillet
