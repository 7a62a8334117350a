/*
 * Reads a format's template file, keeps its lines in two sections and answers lookups by name,
 * type or fence marker. `of` loads a format into a program-wide cache on first use. Lookups build
 * on each other: a type leads to a marker name, the name to a template, and the template to its
 * pieces, with these results kept in mutable maps. Nothing here takes a lock, so even the const
 * lookups must not run at the same time on several threads.
 */
#include "translate/templates/TranslatorTemplates.h"

#include "embed/TemplateSource.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"

#include <algorithm>
#include <map>

namespace quillet {
namespace {

constexpr char16_t kEndOfFile = 0xFF;

struct TemplateFile {
    TextFormat format;
    const char* name;
    // Keeps the format in the cache when `releaseTranslatorTemplates` runs.
    bool readOnce;
};
constexpr TemplateFile kFiles[] = {
    {TextFormat::Text, "text.exp", false},       {TextFormat::Rtf, "rtf.exp", false},
    {TextFormat::Html, "html.exp", false},       {TextFormat::MathML, "mml.exp", true},
    {TextFormat::Evaluation, "eval.exp", false}, {TextFormat::Markup, "qlml.exp", true},
};

std::map<TextFormat, TranslatorTemplates> cache;

TranslatorTemplates load(TextFormat format) {
    const auto file = std::ranges::find(kFiles, format, &TemplateFile::format);
    const auto source = file == std::end(kFiles) ? nullptr : openTemplateSource(file->name);
    return source ? TranslatorTemplates(*source) : TranslatorTemplates();
}

MString findLast(const std::vector<MString>& lines, const MString& key) {
    // The search runs from the end, so a later line overrides an earlier one with the same key.
    const auto found =
        std::find_if(lines.rbegin(), lines.rend(), [&](const MString& line) { return line.view().starts_with(key); });
    if (found == lines.rend()) return {};
    MString text = *found;
    text.replace(key, {});
    text.replace(u"\t", {});
    return text;
}

} // namespace

TranslatorTemplates::TranslatorTemplates(TextSource& source) {
    std::vector<MString>* section = nullptr;
    for (bool more = true; more;) {
        MString line = source.readLine();
        const int end = line.find(kEndOfFile);
        // A line that comes back empty ends the reading, as does the end mark; text in front of
        // the mark is still used.
        more = !line.isEmpty() && end < 0;
        if (end >= 0) line.remove(end);

        // Lines before `~template` are skipped, and the two heading lines themselves are not
        // stored.
        if (!section) {
            if (line.startsWith("~template")) section = &elements_;
        } else if (section == &elements_ && line.startsWith("~fence")) {
            section = &fences_;
        } else if (!line.isEmpty()) {
            section->push_back(std::move(line));
        }
    }
}

const TranslatorTemplates& TranslatorTemplates::of(TextFormat format) {
    const auto found = cache.find(format);
    return found != cache.end() ? found->second : cache.emplace(format, load(format)).first->second;
}

const MString& TranslatorTemplates::findTemplate(std::u16string_view name) const {
    if (const auto found = foundTemplates_.find(name); found != foundTemplates_.end()) return found->second;
    // The tab ends the name, so a search for `~slash` does not stop at a `~slash_box` line. A name
    // without a line is kept as an empty answer and not searched for again.
    return foundTemplates_.emplace(name, findLast(elements_, MString(name) + u'\t')).first->second;
}

const MString& TranslatorTemplates::expressionTemplate() const {
    if (!expression_) expression_ = &findTemplate(u"~expression");
    return *expression_;
}

const MString& TranslatorTemplates::findEmbedTemplate(TemplateCode type) const {
    // Points into `foundTemplates_` of this same object; a copy made after a lookup would still
    // point into the original.
    const MString*& found = foundEmbedTemplates_[type];
    if (!found) found = &findTemplate(embedMarkerName(type));
    return *found;
}

const TemplatePieces& TranslatorTemplates::piecesOf(const MString& pattern) const {
    if (const auto found = pieces_.find(pattern.view()); found != pieces_.end()) return found->second;
    return pieces_.emplace(pattern.view(), splitTemplate(pattern)).first->second;
}

const TemplatePieces& TranslatorTemplates::embedPieces(TemplateCode type) const {
    const TemplatePieces*& found = embedPieces_[type];
    if (!found) found = &piecesOf(findEmbedTemplate(type));
    return *found;
}

MString TranslatorTemplates::findFence(const MString& marker) const {
    return findLast(fences_, marker);
}

void releaseTranslatorTemplates() {
    for (const TemplateFile& file : kFiles)
        if (!file.readOnce) cache.erase(file.format);
}

} // namespace quillet
