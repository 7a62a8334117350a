#pragma once

#include "embed/TemplateCode.h"
#include "model/text/TextFormat.h"
#include "translate/templates/Placeholders.h"
#include "util/MString.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TextSource;

/// The contents of one template file, which says how each kind of embedded object is written (docs/translators.md).
/// Both lookups answer the last line that matches, or nothing.
class TranslatorTemplates {
public:
    TranslatorTemplates() = default;
    explicit TranslatorTemplates(TextSource& source);

    /// The format's templates, read on first use and good until `releaseTranslatorTemplates`. Empty when the format has
    /// no file, or the file is missing.
    [[nodiscard]] static const TranslatorTemplates& of(TextFormat format);

    /// Good while these templates are.
    [[nodiscard]] const MString& findTemplate(std::u16string_view name) const;
    /// `findTemplate` of "~expression", which holds every object written.
    [[nodiscard]] const MString& expressionTemplate() const;
    /// The template of the type's marker (`embedMarkerName`).
    [[nodiscard]] const MString& findEmbedTemplate(TemplateCode type) const;
    [[nodiscard]] MString findFence(const MString& marker) const;
    /// `splitTemplate` of `pattern`, which is cut once for all the objects that ask. Good while these templates are.
    [[nodiscard]] const TemplatePieces& piecesOf(const MString& pattern) const;
    /// `piecesOf` the template of the type's marker. Good while these templates are.
    [[nodiscard]] const TemplatePieces& embedPieces(TemplateCode type) const;

private:
    std::vector<MString> elements_;
    std::vector<MString> fences_;
    /// What `findTemplate` answered for each name: the lines are searched once for each name, not for each object.
    mutable std::map<std::u16string, MString, std::less<>> foundTemplates_;
    /// The same answers by type, which every object asks for.
    mutable std::map<TemplateCode, const MString*> foundEmbedTemplates_;
    mutable std::map<std::u16string, TemplatePieces, std::less<>> pieces_;
    mutable std::map<TemplateCode, const TemplatePieces*> embedPieces_;
    mutable const MString* expression_ = nullptr;
};

} // namespace quillet
