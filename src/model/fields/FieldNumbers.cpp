#include "model/fields/FieldNumbers.h"

#include "calc/expression/TextCursor.h"
#include "embed/EmbedTree.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Splice.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "util/ShortArray.h"

#include <ranges>

namespace quillet {
namespace {

constexpr char16_t kEscape = u'\\';
constexpr std::u16string_view kFractionOpening = u"\\f\\o";
constexpr std::u16string_view kEndOfPart = u"\\x";
constexpr std::u16string_view kFractionClosing = u"\\f";
/// The parts of a fraction: its numerator and its denominator.
constexpr std::size_t kFractionParts = 2;
/// The numbers of two fractions, which most values hold at most, are noted without taking memory from the heap.
constexpr std::size_t kUsualChanges = 4;

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// What a reader of markup puts in the text as it stands.
bool isPlain(char16_t unit) {
    return (unit >= u' ' && unit <= u'~' && unit != kEscape) || unit == kMinusSign;
}

std::size_t digitsAt(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

/// New digits for a range of one text.
struct NumberChange {
    RtSubref* owner = nullptr;
    RtRange range;
    std::u16string_view digits;
};

/// Matches one text, the field's value or a part of a fraction in it, against the markup that should fill it, and
/// notes the numbers that differ. The markup is consumed up to the end of the part, which is left for the caller.
class ShapeMatch {
public:
    ShapeMatch(RtDocument& doc, std::u16string_view markup) : doc_(doc), markup_(markup) {}

    bool matchValue(RtSubref& field) { return matchText(field, false) && at_ == markup_.size(); }

    /// In the order of the text.
    const ShortArray<NumberChange, kUsualChanges>& changes() const { return changes_; }

private:
    bool accept(std::u16string_view code) {
        if (!markup_.substr(at_).starts_with(code)) return false;
        at_ += code.size();
        return true;
    }

    /// A change that the text can take, so that none is made unless all can be.
    bool noteChange(RtSubref& owner, const RtTextState& state, RtRange range, std::u16string_view digits) {
        if (!rtCanReplaceInBlock(doc_, state, range, digits)) return false;
        changes_.push_back({&owner, range, digits});
        return true;
    }

    bool matchText(RtSubref& owner, bool inPart) {
        const RtTextState& state = rtTextOf(doc_, &owner);
        // A fresh value holds no hot spots or links, and a short one lies in one block.
        if (!state.customData.empty() || state.linkSources.size() > 1 || state.linkTargets.size() > 1) return false;
        if (state.textBlocks.size() != 1 || state.textBlocks.front().deferred) return false;
        const std::u16string_view text = state.textBlocks.front().view();
        const RtArray<RtSubrefPtr>& children = state.textBlocks.front().subrefs;
        std::size_t unit = 0, child = 0;
        while (at_ < markup_.size()) {
            const char16_t next = markup_[at_];
            if (next == kEscape) {
                if (inPart && markup_.substr(at_).starts_with(kEndOfPart)) break;
                if (!accept(kFractionOpening)) return false;
                if (unit >= text.size() || text[unit] != kRtSubrefChar || child >= children.size()) return false;
                RtSubref* fraction = children[child++].get();
                if (!fraction || !matchFraction(*fraction)) return false;
                ++unit;
            } else if (isDigit(next)) {
                const std::size_t wanted = digitsAt(markup_, at_), shown = digitsAt(text, unit);
                if (shown == 0) return false;
                const std::u16string_view digits = markup_.substr(at_, wanted);
                const auto begin = static_cast<RtOffset>(unit);
                if (digits != text.substr(unit, shown) &&
                    !noteChange(owner, state, {begin, begin + static_cast<RtOffset>(shown)}, digits))
                    return false;
                at_ += wanted;
                unit += shown;
            } else {
                if (!isPlain(next) || unit >= text.size() || text[unit] != next) return false;
                ++at_;
                ++unit;
            }
        }
        return unit == text.size() && child == children.size();
    }

    bool matchFraction(RtSubref& fraction) {
        if (getEmbedType(&fraction) != TemplateCode::Fraction) return false;
        const RtTextState& state = rtTextOf(doc_, &fraction);
        if (state.textBlocks.size() != 1) return false;
        const RtArray<RtSubrefPtr>& parts = state.textBlocks.front().subrefs;
        if (parts.size() != kFractionParts) return false;
        for (const RtSubrefPtr& part : parts) {
            if (!part || !matchText(*part, true) || !accept(kEndOfPart)) return false;
        }
        return accept(kFractionClosing);
    }

    RtDocument& doc_;
    std::u16string_view markup_;
    std::size_t at_ = 0;
    ShortArray<NumberChange, kUsualChanges> changes_;
};

bool encloses(const RtSubref* outer, const RtSubref* inner) {
    for (; inner; inner = inner->parent)
        if (inner == outer) return true;
    return false;
}

void enterDown(RtDocument& doc, RtSubref& target) {
    if (target.parent != doc.currentSubref) enterDown(doc, *target.parent);
    rtEnterSubref(doc, target);
}

/// Makes `target`'s text the current one, leaving and entering no more sub-documents than lie between. What is
/// entered must be the chain of the current sub-document's parents, as it is when walking starts at the root.
void moveTo(RtDocument& doc, RtSubref& target) {
    while (doc.currentSubref && !encloses(doc.currentSubref, &target)) rtLeaveSubref(doc);
    if (doc.currentSubref != &target) enterDown(doc, target);
}

/// Only the texts that took new digits, and what lies between them and the field, are measured again, and the field
/// with all that encloses it: a part of a fraction whose digits stayed keeps its measurement, as it does when the
/// teacher types in the other part. The changes of one text lie next to one another.
void measureChangedTextsAnew(RtDocument& doc, RtSubref& field, const ShortArray<NumberChange, kUsualChanges>& changes) {
    const RtSubref* measured = nullptr;
    for (const NumberChange& change : changes) {
        if (change.owner == measured) continue;
        measured = change.owner;
        for (RtSubref* level = change.owner; level != &field; level = level->parent)
            rtInvalidateSubrefItem(doc, *level);
    }
    rtRefreshSubrefText(doc, field);
}

/// The user's place lies in the innermost of its levels, and is in step with a change of that text.
void keepInStep(EmbedSelection& place, const NumberChange& change) {
    if (place.levels.empty() || place.levels.back() != change.owner->item().recordID) return;
    const auto moved = [&](RtOffset position) {
        return rtOffsetAfterReplacing(position, change.range, rtLength(change.digits));
    };
    place.range = {moved(place.range.begin), moved(place.range.end)};
    place.anchor = moved(place.anchor);
}

/// Leaves what `moveTo` entered on every way out.
struct RootWalk {
    explicit RootWalk(RtDocument& doc) : doc(doc), root(doc) {}
    ~RootWalk() { rtLeaveAllSubrefs(doc); }
    RootWalk(const RootWalk&) = delete;
    RootWalk& operator=(const RootWalk&) = delete;

    RtDocument& doc;
    const RtTextScope root;
};

} // namespace

NewNumbers showNewNumbers(RtDocument& doc, RtSubref& field, std::u16string_view markup, EmbedSelection& place) {
    ShapeMatch match{doc, markup};
    if (!match.matchValue(field)) return NewNumbers::NotShown;
    if (match.changes().empty()) return NewNumbers::Unchanged;

    {
        // Later numbers first, so that the ranges of earlier ones in the same text still hold.
        const RootWalk walk{doc};
        for (const NumberChange& change : match.changes() | std::views::reverse) {
            moveTo(doc, *change.owner);
            ++doc.changeCount;
            rtReplaceInBlock(doc, change.range, change.digits);
            keepInStep(place, change);
        }
    }
    measureChangedTextsAnew(doc, field, match.changes());
    return NewNumbers::Changed;
}

} // namespace quillet
