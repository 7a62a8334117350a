#include "export/fields/FieldText.h"

#include "export/CExportCommand.h"
#include "export/fields/XhtmlFieldText.h"
#include "export/xhtml/XmlText.h"
#include "model/graphics/EmbedRefList.h"
#include "model/text/EmbedItems.h"
#include "model/text/MFormattedText.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace field_flag;

struct Modifier {
    const char* keyword;
    std::uint32_t flag;
};
/// Only the first of these counts.
constexpr Modifier kTextForms[] = {
    {"TYPE_TEXT", kText}, {"TYPE_RTF", kRtf}, {"TYPE_HTML", kHtml}, {"TYPE_GIF", kPicture}, {"TYPE_PDF", kPdf}};
constexpr Modifier kOtherModifiers[] = {
    {"TYPE_MML", kMathML},
    {"TYPE_XML", kXml},
    {"TYPE_CM", 0x400},
    {"VAR_MODE_VALUE", 0x1000},
    {"VAR_MODE_DEFINITION", 0x2000},
    {"VAR_MODE_NAME", 0x4000},
    {"CASE_LOWER", kLowerCase},
    {"%c", kLetterLower},
    {"%C", kLetterUpper},
    {"%d", kDecimal},
};

/// Pictures and equations of a text that goes out as HTML or RTF are written as the target may not show them; plain
/// text drops them without a word. The values of variables, dates and numbers go out as text. Pictures placed over
/// the text rather than in its lines do not go out with its lines at all.
void alertEmbeddedObjects(MFormattedText& text) {
    constexpr TemplateCode kWrittenAsText[] = {TemplateCode::CalcField, TemplateCode::DateField,
                                               TemplateCode::PageNumberField, TemplateCode::NumberField};
    auto* command = CExportCommand::currentExportCommand();
    if (!command) return;
    const EmbedItemList objects = collectEmbedItems(text);
    const bool writtenAsText = std::ranges::all_of(
        objects, [&](const EmbedItem& object) { return std::ranges::count(kWrittenAsText, object.embedType()) > 0; });
    if (writtenAsText && EmbedRefList{text}.count() == 0) return;
    command->logIssue("\tAlert\tQuestion contains graphic that will not display properly in target delivery mode.");
}

/// Characters beyond ASCII that the HTML holds as they are, rather than as references or pictures.
void alertSpecialCharacters(const MString& html) {
    constexpr char16_t kLastAscii = 127;
    auto* command = CExportCommand::currentExportCommand();
    if (!command || command->getSettings().noSpecialCharAlert) return;
    if (std::ranges::none_of(html, [](char16_t unit) { return unit > kLastAscii; })) return;
    command->logIssue("\tAlert\tQuestion contains special characters or symbols that may not display properly online. "
                      "Please check and edit this question after it has been imported to your online course.");
}

/// The body of an HTML page, or the text as it stands when it is no page.
MString htmlFragment(const MString& page) {
    const int body = page.find("<body", 0, Case::Ignore);
    if (body < 0) return page;
    const int start = page.find(u'>', body) + 1;
    const int end = page.find("</body>", start, Case::Ignore);
    return page.substring(start, (end < 0 ? page.length() : end) - start).trimmed();
}

} // namespace

std::uint32_t exportTextFlags() {
    const auto* command = CExportCommand::currentExportCommand();
    return command ? static_cast<std::uint32_t>(command->getSettings().textKind) : kText;
}

std::uint32_t parseFieldModifiers(const MString& argument, int* number) {
    std::uint32_t flags = 0;
    for (const Modifier& form : kTextForms) {
        if (argument.contains(form.keyword)) {
            flags |= form.flag;
            break;
        }
    }
    for (const Modifier& modifier : kOtherModifiers)
        if (argument.contains(modifier.keyword)) flags |= modifier.flag;
    if ((flags & kModeBits) == 0) flags |= exportTextFlags();
    if (number) {
        const int open = argument.find(u'[');
        *number = -1;
        if (open >= 0) {
            int end = open + 1;
            while (end < argument.length() && argument[end] >= u'0' && argument[end] <= u'9') ++end;
            if (end > open + 1)
                *number = static_cast<int>(argument.substring(open + 1, end - open - 1).toDouble().value_or(0));
        }
    }
    return flags;
}

MString convertPlainField(const MString& text, std::uint32_t flags) {
    MString converted = (flags & kLowerCase) != 0 ? text.lowered() : text;
    if ((flags & kXml) != 0) return xmlEscape(converted);
    if ((flags & (kHtml | kMathML)) != 0) return xmlEscape(converted);
    return converted;
}

MString convertFieldText(MFormattedText* text, std::uint32_t flags) {
    if (!text) return {};
    MString converted;
    if ((flags & kText) != 0 || (flags & (kHtml | kRtf | kMathML)) == 0) {
        converted = text->getPlainText();
        return convertPlainField(converted, flags);
    }
    alertEmbeddedObjects(*text);
    if ((flags & kRtf) != 0) {
        converted = text->exportText(TextFormat::Rtf);
    } else if ((flags & kMathML) != 0 && (flags & kHtml) == 0) {
        converted = convertXhtmlFieldText(*text, flags);
    } else {
        // A browser would show an underlined run of blanks as one underlined space, not as a blank to fill in.
        converted = underlinedBlanksToUnderscores(htmlFragment(text->exportText(TextFormat::Html)));
        alertSpecialCharacters(converted);
    }
    if ((flags & kLowerCase) != 0) converted.toLower();
    return (flags & kXml) != 0 ? xmlEscape(converted) : converted;
}

} // namespace quillet
