// The tables at the head of an RTF file, and its page settings.

#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/filters/rtf/RtfWords.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/stream/legacy/LegacyTables.h"

namespace quillet {
namespace {

using enum RtfToken::Kind;

constexpr RtRect kDefaultMarginsInTwips{.left = 1800, .top = 1440, .right = 1800, .bottom = 1440};
constexpr std::size_t kMostNamedStyles = 1000;

constexpr RtfWord<std::int32_t RtRect::*> kMargins[] = {
    {u"margl", &RtRect::left}, {u"margt", &RtRect::top}, {u"margr", &RtRect::right}, {u"margb", &RtRect::bottom}};
constexpr RtfWord<std::int32_t RtRect::*> kPaperEdges[] = {{u"paperw", &RtRect::right}, {u"paperh", &RtRect::bottom}};
constexpr RtfWord<std::uint8_t RtColor::*> kComponents[] = {
    {u"red", &RtColor::red}, {u"green", &RtColor::green}, {u"blue", &RtColor::blue}};

/// Hands `visit` the words and the text of the rest of the current group, without what is marked as optional. A
/// Unicode character comes as a character, without the text after it for readers without Unicode, of which there are
/// `substitutes`. The closing brace is left to be read.
template <class Visit>
void readEntries(RtfScanner& scanner, std::int32_t substitutes, Visit visit) {
    for (std::size_t depth = 0, skipped = 0; depth > 0 || scanner.peek().kind != Close;) {
        const RtfToken token = scanner.next();
        if (token.kind == End) return;
        if (token.kind == Open) ++depth;
        if (token.kind == Close) --depth;
        if (token.kind == Star) scanner.skipRestOfGroup();
        if (token.kind != Word && !token.isText()) {
            skipped = 0;
        } else if (skipped > 0) {
            --skipped;
        } else if (token.isWord(u"u")) {
            visit(RtfToken{Character, static_cast<char16_t>(token.value())});
            skipped = static_cast<std::size_t>(std::max(substitutes, 0));
        } else {
            if (token.isWord(u"uc")) substitutes = token.value();
            visit(token);
        }
    }
}

bool endsEntry(const RtfToken& token) {
    return token.kind == Byte && token.unit == u';';
}

void appendToName(std::u16string& name, char16_t unit) {
    if (name.size() < kRtMaxNameLength && (unit > u' ' || (unit == u' ' && !name.empty()))) name.push_back(unit);
}

} // namespace

void RtfImportFilter::readFontTable() {
    constexpr auto kDefaultCharset = static_cast<std::int32_t>(RtCharset::Default);
    const RtFontInfo blank{.charset = kDefaultCharset};
    RtFontInfo font = blank;
    std::int32_t number = 0;
    std::string nameBytes;
    readEntries(scanner_, group_.substitutes, [&](const RtfToken& token) {
        if (token.isWord(u"f")) {
            number = token.value();
        } else if (token.isWord(u"fcharset") || token.isWord(u"cchs")) {
            font.charset = token.value();
        } else if (endsEntry(token)) {
            // The sign marks the variant of a font for vertical writing.
            if (font.name.starts_with(u'@')) font.name.erase(0, 1);
            if (font.name.empty()) font.name = defaultFont_.name;
            fonts_[number] = std::exchange(font, blank);
            nameBytes.clear();
        } else if (token.isText()) {
            for (const char16_t unit : nameCharacters(nameBytes, token, font.charset)) appendToName(font.name, unit);
        }
    });
    adoptDefaultFont();
}

void RtfImportFilter::adoptDefaultFont() {
    const auto found = fonts_.find(defaultFontNumber_);
    if (found == fonts_.end()) return;
    // The table has a group of its own, and the font must outlast it.
    defaultFont_ = group_.font = found->second;
    for (Group& outer : outerGroups_) outer.font = defaultFont_;
    styleIsDue_ = true;
}

void RtfImportFilter::readColourTable() {
    RtColor next = gfx::kBlack;
    readEntries(scanner_, group_.substitutes, [&](const RtfToken& token) {
        if (const auto* component = rtfMeaning(kComponents, token))
            next.** component = static_cast<std::uint8_t>(token.value());
        if (endsEntry(token)) colours_.push_back(std::exchange(next, gfx::kBlack));
    });
}

std::optional<RtColor> RtfImportFilter::colour(std::int32_t number) const {
    if (number < 0 || number >= std::ssize(colours_)) return std::nullopt;
    return colours_[static_cast<std::size_t>(number)];
}

void RtfImportFilter::readStyleSheet() {
    struct Entry {
        std::int32_t number = 0;
        RtParInfo base;
        std::vector<RtfToken> words{};
        std::u16string name{};
    };
    const Entry blank{.base = document().globals.defaultParagraph};
    const auto define = [this](const Entry& entry) {
        const Group outside = group_;
        makePlain();
        group_.paragraph = entry.base;
        if (std::ranges::any_of(entry.words, [](const RtfToken& word) { return word.isWord(u"tx"); })) {
            group_.paragraph.tabCount = 0;
            group_.paragraph.tabs = {};
        }
        for (const RtfToken& word : entry.words)
            if (!characterWord(word)) paragraphWord(word);
        defineStyle(entry.number, entry.name);
        group_ = outside;
    };

    Entry entry = blank;
    std::string nameBytes;
    readEntries(scanner_, group_.substitutes, [&](const RtfToken& token) {
        if (token.isWord(u"s")) {
            entry.number = token.value();
        } else if (token.isWord(u"sbasedon")) {
            if (styles_.contains(token.value())) entry.base = styles_[token.value()].paragraph;
        } else if (token.kind == Word) {
            entry.words.push_back(token);
        } else if (endsEntry(token)) {
            if (!entry.name.empty() && styles_.size() < kMostNamedStyles) define(entry);
            entry = blank;
            nameBytes.clear();
        } else {
            const auto charset = static_cast<std::int32_t>(RtCharset::Default);
            for (const char16_t unit : nameCharacters(nameBytes, token, charset)) appendToName(entry.name, unit);
        }
    });
}

void RtfImportFilter::defineStyle(std::int32_t number, std::u16string_view name) {
    if (hasFlag(RtFilterFlag::StyleSheetFonts)) fontHook(group_.font, platform);
    const std::int32_t namedStyle =
        rtDefineNamedStyle(document(), name, &group_.style, &group_.font, &group_.paragraph);
    styles_[number] = {namedStyle, group_.paragraph};
    if (number != 0) return;
    defaultParagraph_ = group_.paragraph;
    document().defaultNamedStyle = namedStyle;
}

void RtfImportFilter::setUpPage() {
    RtDocFormat& settings = pageSettings.emplace(document().format);
    RtRect& margins = settings.pageMargins;
    if (settings.kept->pageRect.isEmpty()) {
        const RtRect area = rtGetAreaBounds(document()).page;
        settings.kept.edit().pageRect = {0, 0, area.width() + margins.left + margins.right,
                                         area.height() + margins.top + margins.bottom};
    }
    for (const auto& [word, side] : kMargins) margins.*side = fromTwips(kDefaultMarginsInTwips.*side);
}

bool RtfImportFilter::pageWord(const RtfToken& word) {
    if (const auto* side = rtfMeaning(kMargins, word))
        pageSettings->pageMargins.** side = fromTwips(word.value());
    else if (const auto* edge = rtfMeaning(kPaperEdges, word))
        pageSettings->kept.edit().pageRect.** edge = fromTwips(word.value());
    else
        return false;
    return true;
}

} // namespace quillet
