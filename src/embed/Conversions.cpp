/*
 * Rewrites the objects of a text level by level: flags, insets and codes of templates, labels into
 * characters, and wrappers into their contents. The upgrade changes item fields only and, when
 * started from the main text, asks for a new layout once at the end. The label and dissolving
 * walks change the text itself through whichever level is selected in the document, so their entry
 * points hold an EmbedSelectionScope that brings the user's place back.
 */
#include "embed/Conversions.h"

#include "embed/EmbedTree.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/TextStyles.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>

namespace quillet {
namespace {

using enum TemplateCode;
namespace Flag = RtSubrefFlag;

// The scope makes the object's text the current one, which is where copyChildEmbeds looks when
// given no object. The result is a copy, so callers may change the text while going through it.
std::vector<RtSubref*> childrenOf(RtDocument& doc, RtSubref* object) {
    const RtTextScope level(doc, object);
    return copyChildEmbeds(doc);
}

std::int16_t leastInset(Fence fence) {
    switch (fence) {
    case Fence::Parenthesis:
    case Fence::Bar:
    case Fence::Bracket:
    case Fence::Angle: return 4;
    case Fence::DoubleBar: return 6;
    case Fence::DoubleBracket:
    case Fence::Brace: return 7;
    default: return 0;
    }
}

void upgradeLimitStack(RtDocument& doc, RtSubref& stack) {
    constexpr std::int32_t kEmptyLimitWidth = 8;
    RtSubrefItem& item = stack.item();
    if (getEmbedType(stack.parent) == IntegralWithLimits) rtClearFlag(item.itemFlags, Flag::CenterLines);
    item.insetLeft = item.insetRight = 2;
    item.raise = 0;
    // Children are numbered without gaps, so a second one means that the first exists too.
    if (!getChildEmbed(doc, stack, 2)) return;
    for (const int index : {1, 2}) {
        RtSubrefItem& limit = getChildEmbed(doc, stack, index)->item();
        limit.defaultExtent = kEmptyLimitWidth;
        limit.insetTop = limit.insetLeft = limit.insetBottom = limit.insetRight = 0;
    }
}

bool upgradeSuperscript(RtDocument& doc, RtSubref& script) {
    RtSubref* exponent = getChildEmbed(doc, script, 2);
    if (!exponent) return false;
    exponent->item().insetLeft = exponent->item().insetRight = 0;
    getChildEmbed(doc, script, 1)->item().insetTop = 0;
    return true;
}

// True means that a rule applied, not that a value differed: a plain Integral answers true on each
// run.
bool upgradeObject(RtDocument& doc, RtSubref& object) {
    RtSubrefItem& item = object.item();
    const TemplateCode type = getEmbedType(&object);
    if (type == Integral || type == Sum || isBetween(type, Intersection, Product)) {
        rtClearFlag(item.itemFlags, Flag::CenterVertically | Flag::BaselineOfLine | Flag::BaselineValue);
    } else if (type == IntegralWithLimits || type == SumWithLimits ||
               isBetween(type, IntersectionWithLimits, ProductWithLimits)) {
        item.itemFlags = (item.itemFlags & ~Flag::BottomOfLine) | Flag::BaselineOfLine;
    } else if (type == Fraction || type == StackedText || type == SmallFraction) {
        item.extra = 1;
        item.itemFlags = (item.itemFlags & ~(Flag::CenterVertically | Flag::BaselineOfLine)) | Flag::BottomOfLine;
    } else if (type == Superscript) {
        return upgradeSuperscript(doc, object);
    } else if (type == LimitStack) {
        upgradeLimitStack(doc, object);
    } else if (type == SquareRoot && getEmbedType(object.parent) == NthRoot) {
        item.userShort = static_cast<std::int16_t>(Radicand);
    } else if (type == Quotient && item.userShort != static_cast<std::int16_t>(Quotient)) {
        // getEmbedType derives Quotient from the parent for a stored ScriptStack. This stores the
        // derived code, after which the test fails and the object counts as unchanged.
        item.userShort = static_cast<std::int16_t>(Quotient);
    } else {
        return false;
    }
    return true;
}

/// In the current text.
bool convertLabel(RtDocument& doc, const RtEmbedPlace& place) {
    if (place.embed->type != RtEmbedType::Text) return false;
    const std::u16string label = place.embed->text();
    const RtOffset start = place.range.begin;
    if (label.empty() || rtGetText(doc, {start, start + 2}) != u"[]") return false;
    const RtStyleInfo old = *place.style;
    const RtFontInfo& font = rtGetFontRecord(doc, old.fontIndex);
    const char16_t mapped = rtLegacyCharacter(label.front(), font);
    if (mapped == 0) return false;

    RtStyleInfo plain = rtGetStyleRecord(doc, doc.defaultStyle);
    plain.styleItems = old.styleItems;
    plain.pointSize = old.pointSize;
    plain.textColor = old.textColor;
    plain.backColor = old.backColor;

    // Two characters of label text make one symbol: a range of six holding [][][] becomes three
    // copies of the mapped character.
    const std::u16string characters(static_cast<std::size_t>(place.range.length() / 2), mapped);
    rtDeleteText(doc, place.range);
    rtInsertText(doc, characters, start);
    rtApplyStyleInfo(doc, RtRange{start, start + rtLength(characters)}, plain, RtStyleMask::all(), RtDrawMode::None,
                     false);
    return true;
}

bool convertLabels(RtDocument& doc, RtSubref* object) {
    bool changed = false;
    rtSelectInSubref(doc, object, 0, 0);
    // Runs from the last reference to the first, because a converted label drops out and shortens
    // the text; those before it keep their numbers and offsets.
    for (std::int32_t n = rtCountEmbedRefs(doc, RtRange{0, doc.textSize}); n >= 1; --n) {
        if (const auto place = rtGetNthEmbedRef(doc, RtRange{0, doc.textSize}, n)) changed |= convertLabel(doc, *place);
    }
    for (RtSubref* child : copyChildEmbeds(doc)) {
        const TemplateCode type = getEmbedType(child);
        if (type != None && !isResourceCode(type)) changed |= convertLabels(doc, child);
    }
    return changed;
}

bool dissolves(TemplateCode type) {
    return type == Container || type == CalcField || type == Umlaut || type == Accent || isBetween(type, Tilde, Arc);
}

void dissolveBelow(RtDocument& doc, RtSubref* object) {
    for (RtSubref* child : childrenOf(doc, object)) {
        // Goes deepest first, so the contents copied below have already been dissolved and need no
        // second visit after pasting.
        dissolveBelow(doc, child);
        if (!dissolves(getEmbedType(child))) continue;
        rtSelectInSubref(doc, child, 0, 0);
        const RtDocumentPtr contents = doc.textSize > 0 ? rtCopyRange(doc, RtRange{0, doc.textSize}) : nullptr;
        // Looked up only now, because earlier siblings may have moved it: replacing one object by
        // three characters shifts what follows by two.
        const RtOffset offset = findEmbedOffset(doc, *child);
        rtSelectInSubref(doc, object, offset, offset);
        rtDeleteText(doc, RtRange{offset, offset + 1});
        if (contents) rtPasteDocument(doc, *contents, offset);
    }
}

} // namespace

bool upgradeEmbeds(RtDocument& doc, RtSubref* object) {
    bool changed = false;
    for (RtSubref* child : childrenOf(doc, object)) {
        // Parent before children, fences last: an exponent in parentheses first has its side
        // insets set to 0 by its Superscript, then raised to 4 when its own turn comes.
        changed |= upgradeObject(doc, *child);
        changed |= upgradeEmbeds(doc, child);
        changed |= raiseDelimiterInsets(*child);
    }
    // Nested calls pass an object and leave this to the outermost one; a caller who starts at an
    // object gets no new layout from here.
    if (changed && !object) relayoutEmbedsRecursive(doc);
    return changed;
}

bool raiseDelimiterInsets(RtSubref& object) {
    const auto raise = [](std::int16_t& inset, Fence fence) {
        const bool narrow = fence != Fence::None && inset < leastInset(fence);
        if (narrow) inset = leastInset(fence);
        return narrow;
    };
    const DelimiterCode delimiters = getEmbedDelimiters(&object);
    // Kept in a variable so that both sides are raised; in a single "or" starting with the left, a
    // widened left side would skip the right.
    const bool left = raise(object.item().insetLeft, leftFence(delimiters));
    return raise(object.item().insetRight, rightFence(delimiters)) || left;
}

bool convertLegacySymbolItems(RtDocument& doc, RtSubref* object) {
    const EmbedSelectionScope selection(doc);
    return convertLabels(doc, object);
}

bool resetLegacyStyleFields(RtDocument& doc) {
    const RtTextScope mainText(doc);
    // The mask limits the empty style to the two named fields, so the rest of the text's styling
    // stays. The answer is true even if nothing differed.
    rtSetStyleInfo(doc, RtRange{0, doc.textSize}, {},
                   {.fields = {RtStyleField::AscentAdjust, RtStyleField::LeadingAdjust}});
    return true;
}

void dissolveEmbeds(RtDocument& doc, RtSubref* object) {
    const EmbedSelectionScope selection(doc);
    dissolveBelow(doc, object);
}

} // namespace quillet
