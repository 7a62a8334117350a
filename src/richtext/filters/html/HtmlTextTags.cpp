// The tags that change how text looks, and the record of what their closing tags restore.

#include "richtext/document/Fonts.h"
#include "richtext/filters/Digits.h"
#include "richtext/filters/ScriptStyle.h"
#include "richtext/filters/html/HtmlImportFilter.h"
#include "richtext/filters/html/HtmlNames.h"

#include <ranges>

namespace quillet {
namespace {

// Applies the tags that change the look of text to format_ and paragraph_, and undoes them at
// their closing tags. textTag offers a tag to phraseTag, styledBlockTag and spanTag before it
// looks at the few names left to itself; true means that the tag was handled. Apart from nobr, an
// opening tag is recorded by save before it changes the format, and takeSaved gives the record
// back at the closing tag. Elements may close in any order, so a closing tag restores just what
// its element governs. Inside a table, the records below its savedCount are out of reach.
constexpr std::array<std::int32_t, 7> kPointSizes = {9, 10, 12, 14, 18, 24, 32};
constexpr auto kLargestSize = static_cast<std::int32_t>(kPointSizes.size());
constexpr std::int32_t kQuoteIndent = 36;
constexpr std::int32_t kDeepestQuote = 12 * kQuoteIndent;
/// Pages leave many elements open for good, so the oldest are forgotten.
constexpr std::size_t kMostOpenElements = 256;

constexpr std::pair<std::u16string_view, RtStyleItem> kSwitches[] = {
    {u"b", RtStyleItem::Bold},           {u"strong", RtStyleItem::Bold}, {u"i", RtStyleItem::Italic},
    {u"em", RtStyleItem::Italic},        {u"u", RtStyleItem::Underline}, {u"s", RtStyleItem::Strikeout},
    {u"strike", RtStyleItem::Strikeout},
};
constexpr std::pair<std::u16string_view, RtHtmlKind> kPhrases[] = {
    {u"address", RtHtmlKind::Address},    {u"cite", RtHtmlKind::Cite},    {u"code", RtHtmlKind::Code},
    {u"dfn", RtHtmlKind::CodeDefinition}, {u"var", RtHtmlKind::Variable}, {u"tt", RtHtmlKind::Teletype},
};

/// Any other value, "justify" too, is left.
RtJustification justificationNamed(std::u16string_view value) {
    return value == u"center"  ? RtJustification::Center
           : value == u"right" ? RtJustification::Right
                               : RtJustification::Left;
}

/// Whether a "font-weight" value is bold.
bool isBoldWeight(std::u16string_view weight) {
    constexpr std::int32_t kLeastBoldWeight = 600;
    std::size_t end = 0;
    // "bold" and "bolder" pass by their first letters, a number by its value: 700 is bold, 400 is
    // not.
    return weight.starts_with(u"bold") || rtReadDecimal(weight, end) >= kLeastBoldWeight;
}

} // namespace

bool HtmlImportFilter::textTag(const HtmlTag& tag) {
    if (phraseTag(tag) || styledBlockTag(tag) || spanTag(tag)) return true;
    const std::u16string& name = tag.name;
    if (name == u"nobr") {
        rtSetFlag(format_.style.styleFlags, RtStyleFlag::NoBreakInside, !tag.closing);
        return true;
    }
    if (name != u"font" && name != u"sub" && name != u"sup" && name != u"big" && name != u"small") return false;
    if (tag.closing) {
        // A closing tag without a record changes nothing, yet still counts as handled.
        if (const std::optional<Saved> saved = takeSaved(tag)) restoreFormat(saved->format);
        return true;
    }
    save(tag);
    if (name == u"font")
        font(tag);
    else if (name == u"sub" || name == u"sup")
        rtMakeScript(format_.style, name == u"sub" ? RtStyleItem::Subscript : RtStyleItem::Superscript);
    else
        setSize(std::clamp(format_.size + (name == u"big" ? 1 : -1), 1, kLargestSize));
    return true;
}

// A closing tag puts back just what its element sets: one switch for kSwitches, the font and the
// italic for kPhrases. The rest of the present format stays, so that other elements still open
// keep their effect.
bool HtmlImportFilter::phraseTag(const HtmlTag& tag) {
    for (const auto& [element, item] : kSwitches) {
        if (tag.name != element) continue;
        if (!tag.closing) {
            save(tag);
            format_.style.item(item) = kRtItemOn;
            // A copy from an online word processor wraps all of its text in a bold element that its style undoes.
            const std::u16string weight = cssProperty(tag.value(u"style"), u"font-weight");
            if (item == RtStyleItem::Bold && !weight.empty() && !isBoldWeight(weight)) format_.style.item(item) = 0;
        } else if (const std::optional<Saved> saved = takeSaved(tag)) {
            // The earlier value returns, not plain "off": when the inner of two nested b elements
            // closes, the text is still bold.
            format_.style.item(item) = saved->format.style.item(item);
        }
        return true;
    }
    for (const auto& [element, kind] : kPhrases) {
        if (tag.name != element) continue;
        if (!tag.closing) {
            save(tag);
            const RtNamedStyleParts named =
                rtGetNamedStyleParts(document(), namedStyles_[static_cast<std::size_t>(kind)]);
            format_.font = named.font;
            if (named.style.has(RtStyleItem::Italic)) format_.style.item(RtStyleItem::Italic) = kRtItemOn;
        } else if (const std::optional<Saved> saved = takeSaved(tag)) {
            format_.font = saved->format.font;
            format_.style.item(RtStyleItem::Italic) = saved->format.style.item(RtStyleItem::Italic);
        }
        return true;
    }
    return false;
}

bool HtmlImportFilter::spanTag(const HtmlTag& tag) {
    if (tag.name != u"span") return false;
    if (tag.closing) {
        if (const std::optional<Saved> saved = takeSaved(tag)) {
            restoreFormat(saved->format);
            // restoreFormat keeps the present switches, which suits those that came from tags,
            // such as an i still open. Those that this span's style turned have to be put back
            // here.
            for (const RtStyleItem item : saved->styledSwitches)
                format_.style.item(item) = saved->format.style.item(item);
        }
        return true;
    }
    save(tag);
    const std::u16string_view style = tag.value(u"style");
    // The list belongs to the record that save has just added, so nothing may be added to or
    // removed from saved_ while turn is in use.
    std::vector<RtStyleItem>& styled = saved_.back().styledSwitches;
    const auto turn = [&](RtStyleItem item, bool on) {
        format_.style.item(item) = on ? kRtItemOn : 0;
        styled.push_back(item);
    };
    if (const std::u16string weight = cssProperty(style, u"font-weight"); !weight.empty())
        turn(RtStyleItem::Bold, isBoldWeight(weight));
    if (const std::u16string slant = cssProperty(style, u"font-style"); !slant.empty())
        turn(RtStyleItem::Italic, slant == u"italic" || slant == u"oblique");
    // A value that names neither line, such as "none", turns both off. If both properties are
    // there, text-decoration-line is read last and decides.
    for (const std::u16string_view property : {u"text-decoration", u"text-decoration-line"}) {
        const std::u16string lines = cssProperty(style, property);
        if (lines.empty()) continue;
        turn(RtStyleItem::Underline, lines.find(u"underline") != std::u16string::npos);
        turn(RtStyleItem::Strikeout, lines.find(u"line-through") != std::u16string::npos);
    }
    // Script and colour are not among kSwitches, so restoreFormat alone brings them back and
    // styledSwitches need not list them.
    if (const std::u16string shift = cssProperty(style, u"vertical-align"); shift == u"super" || shift == u"sub")
        rtMakeScript(format_.style, shift == u"sub" ? RtStyleItem::Subscript : RtStyleItem::Superscript);
    if (const std::u16string colour = cssProperty(style, u"color"); !colour.empty())
        format_.style.textColor = cssColour(colour).value_or(format_.style.textColor);
    return true;
}

bool HtmlImportFilter::styledBlockTag(const HtmlTag& tag) {
    const std::u16string& name = tag.name;
    const bool isHeading = name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
    const bool keepsBlanks = name == u"pre" || name == u"listing";
    if (!isHeading && !keepsBlanks && name != u"center" && name != u"blockquote") return false;

    if (tag.closing) {
        const std::optional<Saved> saved = takeSaved(tag);
        if (!saved) return true;
        // The break is made while the heading's settings are still in force; only then do the
        // older ones return.
        if (isHeading && !inTable()) breakParagraph();
        if (keepsBlanks) preformatted_ = false;
        // A center element governs the alignment alone, so a format that changed inside it stays.
        if (name != u"center") restoreFormat(saved->format);
        if (inTable()) return true;
        paragraph_.justification = blockAlignment_ = saved->alignment;
        paragraph_.leftIndent = saved->indent;
        applyParagraph();
        return true;
    }

    if (tag.has(u"clear") && !atBlockStart_) clearFloats();
    isHeading ? breakParagraph() : endLine();
    save(tag);
    // The digit counts on from Heading1, so h3 gives Heading1 + 2. This needs the heading kinds to
    // stand in order in RtHtmlKind.
    if (isHeading) applyNamedStyle(static_cast<RtHtmlKind>(static_cast<int>(RtHtmlKind::Heading1) + name[1] - u'1'));
    if (name == u"blockquote") {
        format_.style.htmlKind = static_cast<std::int32_t>(RtHtmlKind::Blockquote);
        if (!inTable()) paragraph_.leftIndent = std::min(paragraph_.leftIndent + kQuoteIndent, kDeepestQuote);
    }
    // center fixes the alignment by its name. The others ask their attributes, and without an
    // answer the alignment in force goes on.
    const std::optional<RtJustification> alignment = name == u"center" ? RtJustification::Center : textAlignmentOf(tag);
    if (alignment) {
        align(*alignment);
        blockAlignment_ = paragraph_.justification;
    }
    applyParagraph();
    if (keepsBlanks) preformatted(tag);
    return true;
}

void HtmlImportFilter::preformatted(const HtmlTag& tag) {
    preformatted_ = true;
    applyNamedStyle(tag.name == u"pre" ? RtHtmlKind::Preformatted : RtHtmlKind::Code);
    formatIsDue_ = true;
    if (tag.name == u"listing") addText(scanner_.readUntilClosing(tag.name));
}

void HtmlImportFilter::font(const HtmlTag& tag) {
    format_.style.textColor = colourOf(tag, u"color").value_or(format_.style.textColor);
    if (tag.has(u"size")) setSize(sizeOf(tag));
    // Faces are tried in the order of the list. The first that the system has replaces the whole
    // font and ends the search; unknown ones before it are noted. If none is found, the font
    // stays.
    for (const auto listed : std::views::split(tag.value(u"face"), u',')) {
        std::u16string_view face{listed.begin(), listed.end()};
        // For a name of nothing but spaces the search gives npos, which the minimum turns into the
        // full length, so that the name becomes empty and is passed over.
        face.remove_prefix(std::min(face.find_first_not_of(u' '), face.size()));
        face = face.substr(0, kRtMaxNameLength);
        if (face.empty()) continue;
        if (rtFindSystemFont(face)) {
            format_.font = {.name = std::u16string(face)};
            return;
        }
        noteHere(RtNameRecord::UnknownFace, face, true);
    }
}

// A sign makes the value a step from baseSize_. With a base of 3, "+2" gives 5 and "-1" gives 2,
// while "+9" is held at 7.
std::int32_t HtmlImportFilter::sizeOf(const HtmlTag& tag) const {
    const bool relative = tag.value(u"size").starts_with(u'+') || tag.value(u"size").starts_with(u'-');
    return std::clamp(tag.number(u"size") + (relative ? baseSize_ : 0), 1, kLargestSize);
}

// size must lie from 1 to 7, as at throws for anything else, so callers clamp first. Size 3 is
// entry 2 of the table, 12 points. The number is kept as well because big and small step from it.
void HtmlImportFilter::setSize(std::int32_t size) {
    format_.size = size;
    format_.style.pointSize = toFixed(kPointSizes.at(static_cast<std::size_t>(size - 1)));
}

/// The colour and the attributes of the text stay.
void HtmlImportFilter::applyNamedStyle(RtHtmlKind kind) {
    const std::int32_t index = namedStyles_[static_cast<std::size_t>(kind)];
    const RtNamedStyleParts named = rtGetNamedStyleParts(document(), index);
    format_.font = named.font;
    format_.style.pointSize = named.style.pointSize;
    format_.style.htmlKind = static_cast<std::int32_t>(kind);
    format_.style.namedStyle = index;
    format_.style.sheetNumber = -std::abs(named.style.sheetNumber);
}

RtJustification HtmlImportFilter::alignmentOf(const HtmlTag& tag) {
    return justificationNamed(tag.keyword(u"align"));
}

// The style goes before the align attribute. A value that is there but unknown gives Left; nothing
// comes back only when both are missing.
std::optional<RtJustification> HtmlImportFilter::textAlignmentOf(const HtmlTag& tag) {
    if (const std::u16string value = cssProperty(tag.value(u"style"), u"text-align"); !value.empty())
        return justificationNamed(value);
    return tag.has(u"align") ? std::optional{alignmentOf(tag)} : std::nullopt;
}

// A missing attribute and an unreadable colour both give nothing, but only the second is noted.
std::optional<RtColor> HtmlImportFilter::colourOf(const HtmlTag& tag, std::u16string_view attribute) {
    if (!tag.has(attribute)) return std::nullopt;
    const std::optional<RtColor> colour = htmlColour(tag.value(attribute));
    if (!colour) noteHere(RtNameRecord::Color, tag.value(attribute));
    return colour;
}

void HtmlImportFilter::save(const HtmlTag& tag) {
    const std::size_t outside = inTable() ? tables_.back().savedCount : 0;
    // The oldest record of the innermost table's own share goes, so savedCount stays true. With 10
    // records outside and 266 in all, end minus 256 is entry 10, the first inside.
    if (saved_.size() - outside == kMostOpenElements) saved_.erase(saved_.end() - kMostOpenElements);
    saved_.push_back({tag.name, format_, blockAlignment_, paragraph_.leftIndent});
}

/// Nothing when no such element is open.
std::optional<HtmlImportFilter::Saved> HtmlImportFilter::takeSaved(const HtmlTag& tag) {
    const std::size_t outside = inTable() ? tables_.back().savedCount : 0;
    // The search starts at the newest record, so of nested elements with one name the inner closes
    // first. Records above the match stay, as their elements are still open.
    for (std::size_t i = saved_.size(); i-- > outside;) {
        if (saved_[i].element != tag.name) continue;
        Saved saved = std::move(saved_[i]);
        saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(i));
        return saved;
    }
    return std::nullopt;
}

/// What has tags of its own stays as it is, so that elements may overlap.
void HtmlImportFilter::restoreFormat(const Format& saved) {
    // The saved format returns whole, and then the switches go back to their present state: if a b
    // was opened inside a font and is still open, closing the font leaves the text bold.
    const RtStyleInfo current = std::exchange(format_, saved).style;
    for (const auto& [element, item] : kSwitches) format_.style.item(item) = current.item(item);
}

} // namespace quillet
