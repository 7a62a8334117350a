#include "embed/fields/FieldNumbers.h"

#include "calc/expression/TextCursor.h"
#include "embed/EmbedTree.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/Splice.h"
#include "richtext/format/Lookup.h"
#include "richtext/subdoc/Subref.h"

#include <array>
#include <ranges>
#include <string>
#include <vector>

namespace quillet {
namespace {

constexpr char16_t kEscape = u'\\';
constexpr std::u16string_view kFractionOpening = u"\\f\\o";
constexpr std::u16string_view kEndOfPart = u"\\x";
constexpr std::u16string_view kFractionClosing = u"\\f";
/// The parts of a fraction: its numerator and its denominator.
constexpr std::size_t kFractionParts = 2;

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

    std::vector<NumberChange>& changes() { return changes_; }

private:
    bool accept(std::u16string_view code) {
        if (!markup_.substr(at_).starts_with(code)) return false;
        at_ += code.size();
        return true;
    }

    bool matchText(RtSubref& owner, bool inPart) {
        const RtTextState& state = rtTextOf(doc_, &owner);
        // A fresh value holds no hot spots or links, so one that does is built again.
        if (!state.customData.empty() || state.linkSources.size() > 1 || state.linkTargets.size() > 1) return false;
        std::u16string text;
        for (const RtTextBlock& block : state.textBlocks) text += block.view();
        const std::vector<RtSubref*> children = copyChildEmbeds(doc_, &owner);
        std::size_t unit = 0, child = 0;
        while (at_ < markup_.size()) {
            const char16_t next = markup_[at_];
            if (next == kEscape) {
                if (inPart && markup_.substr(at_).starts_with(kEndOfPart)) break;
                if (!accept(kFractionOpening)) return false;
                if (unit >= text.size() || text[unit] != kRtSubrefChar || child >= children.size()) return false;
                if (!matchFraction(*children[child++])) return false;
                ++unit;
            } else if (isDigit(next)) {
                const std::size_t wanted = digitsAt(markup_, at_), shown = digitsAt(text, unit);
                if (shown == 0) return false;
                const std::u16string_view digits = markup_.substr(at_, wanted);
                if (digits != std::u16string_view{text}.substr(unit, shown)) {
                    const auto begin = static_cast<RtOffset>(unit);
                    changes_.push_back({&owner, RtRange{begin, begin + static_cast<RtOffset>(shown)}, digits});
                }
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
        const std::vector<RtSubref*> parts = copyChildEmbeds(doc_, &fraction);
        if (parts.size() != kFractionParts) return false;
        for (RtSubref* part : parts) {
            if (!matchText(*part, true) || !accept(kEndOfPart)) return false;
        }
        return accept(kFractionClosing);
    }

    RtDocument& doc_;
    std::u16string_view markup_;
    std::size_t at_ = 0;
    std::vector<NumberChange> changes_;
};

/// With the text of the change entered.
bool isInOneStyle(RtDocument& doc, const NumberChange& change) {
    const RtRecordIndex style = rtGetStyleRun(doc, change.range.begin).index;
    for (RtOffset at = change.range.begin + 1; at < change.range.end; ++at)
        if (rtGetStyleRun(doc, at).index != style) return false;
    return true;
}

/// The new digits take the style of those they replace.
void replaceDigits(RtDocument& doc, const NumberChange& change) {
    const RtRecordIndex style = rtGetStyleRun(doc, change.range.begin).index;
    rtInsertText(doc, change.digits, change.range.end);
    rtDeleteRanges(doc, std::array{change.range});
    rtAssignRecord(doc, RtRunKind::Style, {change.range.begin, change.range.begin + rtLength(change.digits)}, style);
}

} // namespace

bool showNewNumbers(RtDocument& doc, RtSubref& field, std::u16string_view markup) {
    ShapeMatch match{doc, markup};
    if (!match.matchValue(field)) return false;
    std::vector<NumberChange>& changes = match.changes();
    if (changes.empty()) return true;

    // The styles are looked at before anything changes, so that a value is changed wholly or not at all.
    for (const NumberChange& change : changes) {
        const RtTextScope inside{doc, change.owner};
        if (!isInOneStyle(doc, change)) return false;
    }
    // Later numbers of a text first, so that the ranges of earlier ones still hold.
    for (const NumberChange& change : changes | std::views::reverse) {
        const RtTextScope inside{doc, change.owner};
        replaceDigits(doc, change);
    }
    relayoutEmbedsRecursive(doc, &field);
    return true;
}

} // namespace quillet
