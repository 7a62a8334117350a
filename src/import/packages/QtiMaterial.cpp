#include "import/packages/QtiMaterial.h"

#include <tinyxml2.h>

#include <algorithm>
#include <span>
#include <string_view>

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
    for (const XMLElement* part = holder->FirstChildElement(); part; part = part->NextSiblingElement())
        if (isNamed(*part, kMaterialParts)) return holder;
    return firstInside(holder, "material");
}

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
    const bool plain = part.Name() == std::string_view{"matemtext"} ||
                       attributeOf(&part, "texttype").equals("text/plain", Case::Ignore);
    return {htmlOf(&part), plain};
}

/// The texts, pictures and breaks of a material, in order; those of its extensions too.
void collectParts(const XMLElement& material, std::vector<MaterialContent>& parts) {
    for (const XMLElement* part = material.FirstChildElement(); part; part = part->NextSiblingElement()) {
        const std::string_view name = part->Name();
        if (isNamed(*part, kTextParts)) {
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

} // namespace

MString htmlOf(const XMLElement* mattext) {
    if (!mattext || !mattext->FirstChildElement()) {
        const char* text = mattext ? mattext->GetText() : nullptr;
        return text ? MString::fromUtf8(text) : MString{};
    }
    tinyxml2::XMLPrinter markup{nullptr, true};
    for (const tinyxml2::XMLNode* node = mattext->FirstChild(); node; node = node->NextSibling()) node->Accept(&markup);
    return MString::fromUtf8(markup.CStr());
}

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
    if (parts.size() == 1) return parts.front();
    MString html;
    for (const MaterialContent& part : parts) html += part.plain ? escapedHtml(part.text) : part.text;
    return {html};
}

std::vector<MString> pictureSources(const MString& html) {
    std::vector<MString> sources;
    for (int at = html.find("<img", 0, Case::Ignore); at >= 0; at = html.find("<img", at + 1, Case::Ignore)) {
        const int end = html.find(u'>', at);
        const MString tag = html.substring(at, end < 0 ? INT32_MAX : end - at);
        int value = tag.find("src", 0, Case::Ignore);
        // Not "data-src" or "srcset".
        while (value > 0 &&
               (tag[value - 1] > u' ' || (value + 3 < tag.length() && tag[value + 3] > u' ' && tag[value + 3] != u'=')))
            value = tag.find("src", value + 1, Case::Ignore);
        if (value < 0) continue;
        value = tag.find(u'=', value);
        if (value < 0) continue;
        while (++value < tag.length() && tag[value] == u' ') {
        }
        const char16_t quote = value < tag.length() && (tag[value] == u'"' || tag[value] == u'\'') ? tag[value] : 0;
        const int start = value + (quote ? 1 : 0);
        int stop = start;
        while (stop < tag.length() && (quote ? tag[stop] != quote : tag[stop] != u' ' && tag[stop] != u'/')) ++stop;
        if (stop > start) sources.push_back(tag.substring(start, stop - start));
    }
    return sources;
}

} // namespace quillet
