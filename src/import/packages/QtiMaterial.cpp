/*
 * Turns the material of a QTI element into HTML or plain text, and finds the pictures that such
 * HTML names. contentOf asks materialOf which element to read, then converts a lone text part with
 * partOf or gathers several with collectParts and joins them. Both paths take the words of a text
 * part from htmlOf. picturesShownIn works on finished HTML instead: sourceIn locates each address
 * and plainAddress decodes it. No state is kept between calls, so they need no order beyond that.
 */
#include "import/packages/QtiMaterial.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quillet {
namespace {

using tinyxml2::XMLElement;

MString attributeOf(const XMLElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? MString::fromUtf8(value) : MString{};
}

constexpr std::string_view kTextParts[] = {"mattext", "mat_formattedtext", "matemtext"};
constexpr std::string_view kMaterialParts[] = {"mattext",  "mat_formattedtext", "matemtext",
                                               "matimage", "mat_extension",     "matbreak"};

bool isNamed(const XMLElement& element, std::span<const std::string_view> names) {
    return std::ranges::find(names, std::string_view{element.Name()}) != names.end();
}

/// What holds the content that an element shows: a text part itself, the element when its texts and pictures stand
/// in it, or else its first "material", however deep (in a choice's "flow_mat", say).
const XMLElement* materialOf(const XMLElement* holder) {
    if (!holder || isNamed(*holder, kTextParts)) return holder;
    // One direct child of a known kind is enough to read the holder itself; a "material" deeper
    // inside is then not looked for.
    for (const XMLElement* part = holder->FirstChildElement(); part; part = part->NextSiblingElement())
        if (isNamed(*part, kMaterialParts)) return holder;
    return firstInside(holder, "material");
}

// Works character by character, so an "&" that it writes is never escaped again: "a<b" gives
// "a&lt;b".
MString escapedHtml(const MString& plain) {
    std::u16string html;
    for (const char16_t unit : plain) {
        switch (unit) {
        case u'<': html += u"&lt;"; break;
        case u'>': html += u"&gt;"; break;
        case u'&': html += u"&amp;"; break;
        case u'"': html += u"&quot;"; break;
        case u'\n': html += u"<br>"; break;
        default: html += unit;
        }
    }
    return html;
}

MaterialContent partOf(const XMLElement& part) {
    // Emphasised text counts as plain whatever its "texttype" says. The flag only marks the text:
    // htmlOf does no escaping, so whoever puts it into HTML has to.
    const bool plain = part.Name() == std::string_view{"matemtext"} ||
                       attributeOf(&part, "texttype").equals("text/plain", Case::Ignore);
    return {htmlOf(&part), plain};
}

/// The texts, pictures and breaks of a material, in order; those of its extensions too.
void collectParts(const XMLElement& material, std::vector<MaterialContent>& parts) {
    for (const XMLElement* part = material.FirstChildElement(); part; part = part->NextSiblingElement()) {
        const std::string_view name = part->Name();
        if (isNamed(*part, kTextParts)) {
            // Empty texts are dropped here so that they do not count in contentOf, where a single
            // part keeps its plain flag.
            if (MaterialContent content = partOf(*part); !content.text.isEmpty()) parts.push_back(std::move(content));
        } else if (name == "matimage" && !attributeOf(part, "uri").isEmpty()) {
            parts.push_back({MString::concat("<img src=\"", escapedHtml(attributeOf(part, "uri")), "\" alt=\"",
                                             escapedHtml(attributeOf(part, "label")), "\">")});
        } else if (name == "matbreak") {
            parts.push_back({"<br>"});
        } else if (name == "mat_extension") {
            collectParts(*part, parts);
        }
    }
}

/// Where the value of the "src" attribute of the tag at `at` stands, from its first character to after its last.
std::optional<std::pair<int, int>> sourceIn(const MString& html, int at) {
    // A tag with no ">" runs to the end of the text: find then gives a negative number, which
    // becomes 0. A real ">" is never at 0, since the tag's "<" stands before it.
    const int end = std::max(html.find(u'>', at), 0);
    const int tagEnd = end > 0 ? end : html.length();
    const auto blank = [&](int index) { return html[index] <= u' '; };
    // Looking at the character before a match stays inside the text, because `at` is the "<" and a
    // match comes after it. In <img data-src="x" src="y"> the first match follows "-" and is
    // passed over.
    int name = html.find("src", at, Case::Ignore);
    // Not "data-src" or "srcset".
    while (name >= 0 && name < tagEnd &&
           (!blank(name - 1) || (name + 3 < tagEnd && !blank(name + 3) && html[name + 3] != u'=')))
        name = html.find("src", name + 1, Case::Ignore);
    if (name < 0 || name >= tagEnd) return std::nullopt;
    int value = name + 3;
    while (value < tagEnd && blank(value)) ++value;
    if (value >= tagEnd || html[value] != u'=') return std::nullopt;
    ++value;
    while (value < tagEnd && blank(value)) ++value;
    // Zero stands for an unquoted value, which ends at the first blank or at the end of the tag.
    // In <img src="a.gif"> the name is at 5 and the quote at 9, so the result is 10 and 15.
    const char16_t quote = value < tagEnd && (html[value] == u'"' || html[value] == u'\'') ? html[value] : 0;
    const int start = value + (quote ? 1 : 0);
    int stop = start;
    while (stop < tagEnd && (quote ? html[stop] != quote : !blank(stop))) ++stop;
    if (stop == start) return std::nullopt;
    return std::pair{start, stop};
}

constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
    {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};

/// An address as HTML writes it, with its entities and then its "%xx" escapes decoded.
MString plainAddress(const MString& written) {
    std::u16string units;
    const std::u16string_view text = written.view();
    // Each entity is decoded once, in a single pass, so "&amp;lt;" becomes "&lt;" and not "<".
    // Entities that the table does not hold stay as written.
    for (std::size_t at = 0; at < text.size();) {
        const auto entity = std::ranges::find_if(
            kEntities, [&](const auto& known) { return text.substr(at).starts_with(known.first); });
        units += entity != std::end(kEntities) ? entity->second : text[at];
        at += entity != std::end(kEntities) ? entity->first.size() : 1;
    }
    // The escapes stand for UTF-8 bytes, so they are decoded in bytes and read as text only at the
    // end: "%C3%A9" is one letter made of two bytes.
    const std::string bytes = MString{units}.toUtf8();
    std::string plain;
    const auto hex = [&](std::size_t index) {
        return index < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[index]));
    };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // Both digits must be there before stoi sees them, so "100%" and "%zz" stay as they are.
        // The loop's own step passes the "%", and the 2 added here passes the digits.
        if (bytes[at] == '%' && hex(at + 1) && hex(at + 2)) {
            plain += static_cast<char>(std::stoi(bytes.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            plain += bytes[at];
        }
    }
    return MString::fromUtf8(plain);
}

} // namespace

MString htmlOf(const XMLElement* mattext) {
    // Without child elements the text is taken as the parser gives it, with its entities already
    // resolved: "&lt;b&gt;" in the file arrives as "<b>". An element with no text gives an empty
    // string.
    if (!mattext || !mattext->FirstChildElement()) {
        const char* text = mattext ? mattext->GetText() : nullptr;
        return text ? MString::fromUtf8(text) : MString{};
    }
    // With no file the printer writes to memory, and compact output adds no line breaks or indents
    // to the text. Only the children are printed, so the tag of the part itself stays out.
    tinyxml2::XMLPrinter markup{nullptr, true};
    for (const tinyxml2::XMLNode* node = mattext->FirstChild(); node; node = node->NextSibling()) node->Accept(&markup);
    return MString::fromUtf8(markup.CStr());
}

// Depth first: an element is compared before what it holds, and its whole content before its next
// sibling. The starting element itself is never the answer.
const XMLElement* firstInside(const XMLElement* element, std::string_view name) {
    for (const XMLElement* inner = element ? element->FirstChildElement() : nullptr; inner;
         inner = inner->NextSiblingElement()) {
        if (inner->Name() == name) return inner;
        if (const XMLElement* deeper = firstInside(inner, name)) return deeper;
    }
    return nullptr;
}

MaterialContent contentOf(const XMLElement* holder) {
    const XMLElement* material = materialOf(holder);
    if (!material) return {};
    if (isNamed(*material, kTextParts)) return partOf(*material);
    std::vector<MaterialContent> parts;
    collectParts(*material, parts);
    // A single part is returned whole to keep its plain flag; joining would turn it into HTML.
    if (parts.size() == 1) return parts.front();
    MString html;
    // The joined result is HTML, so plain parts are escaped on the way in: a plain "a<b" before a
    // picture becomes "a&lt;b" followed by the "<img>".
    for (const MaterialContent& part : parts) html += part.plain ? escapedHtml(part.text) : part.text;
    return {html};
}

ShownPictures picturesShownIn(const MString& html) {
    ShownPictures shown;
    // Everything before this index has been written to shown.html. A picture without a usable
    // address leaves it alone, so its tag is copied unchanged with the next piece or with the
    // tail.
    int copied = 0;
    for (int at = html.find("<img", 0, Case::Ignore); at >= 0; at = html.find("<img", at + 1, Case::Ignore)) {
        const auto value = sourceIn(html, at);
        if (!value) continue;
        const MString address = plainAddress(html.substring(value->first, value->second - value->first));
        // The decoded address is escaped again, or a quote in it would end the attribute. For
        // src="a%20b.gif" both the HTML and the list of sources get "a b.gif".
        shown.html += html.substring(copied, value->first - copied) + escapedHtml(address);
        copied = value->second;
        if (std::ranges::find(shown.sources, address) == shown.sources.end()) shown.sources.push_back(address);
    }
    shown.html += html.substring(copied);
    return shown;
}

} // namespace quillet
