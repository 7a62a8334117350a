#pragma once

#include "embed/TemplateCode.h"
#include "model/text/TextFormat.h"
#include "richtext/filters/ExportFilter.h"
#include "translate/templates/Placeholders.h"

namespace quillet {

class GraphicRef;
class TranslatorTemplates;
struct RtSubref;

/// The base of the translators: an export filter that writes embedded objects through the templates of its format.
/// Every object handed to its operations stands in the document's current text.
class CTemplateTranslator : public virtual RtExportFilter {
protected:
    explicit CTemplateTranslator(TextFormat format) : format_(format) {}

    /// Passes over the engine's own pictures and rules.
    bool writeEmbed() override { return true; }
    void writeSpecialChar(RtOffset offset) final;

    /// Writes the expansion inside the "~expression" template.
    virtual void translateObject(RtSubref& object, RtOffset offset);
    /// The object's template without its fences; a grid's has a placeholder for every cell.
    [[nodiscard]] virtual MString getTemplate(RtSubref& object);
    /// The translation of the object's own text.
    [[nodiscard]] virtual MString translateEmbedText(RtSubref& object);

    /// The object's template in its fences, filled with its parts or its text.
    [[nodiscard]] MString expandEmbed(RtSubref& object);
    /// Good while the format's templates are, which is at least as long as the translation.
    [[nodiscard]] const MString& findTemplate(std::u16string_view name) const;
    /// The "~expression" template, in which every object is written. Good while the format's templates are.
    [[nodiscard]] const MString& expressionTemplate() const;
    /// The pieces of the template that `getTemplate` gives here to an object of that type which is neither a cell nor
    /// a grid. Good while the format's templates are.
    [[nodiscard]] const TemplatePieces& embedPieces(TemplateCode type) const;
    [[nodiscard]] MString withFences(const RtSubref& object, const MString& pattern) const;

    struct GridSize {
        int rows = 0;
        int columns = 0;
    };
    /// Of a matrix, table or stack of rows; nothing by nothing for any other object.
    [[nodiscard]] GridSize gridSizeOf(RtSubref& object) const;
    /// What a graphic or plot object names, in the file of the document's owner.
    [[nodiscard]] GraphicRef resolveGraphic(RtSubref& object) const;
    [[nodiscard]] GraphicRef resolveGraphic(const MString& referenceName) const;
    [[nodiscard]] TextFormat format() const { return format_; }

private:
    TemplatePieces expand(RtSubref& object);
    void fillParts(const TemplatePieces& pattern, std::vector<RtSubref*>& parts, TemplatePieces& result);
    void fillParts(TemplatePieces&& pattern, std::vector<RtSubref*>& parts, TemplatePieces& result);

    /// Looked up once: they outlive the translation.
    [[nodiscard]] const TranslatorTemplates& templates() const;

    TextFormat format_;
    mutable const TranslatorTemplates* templates_ = nullptr;
};

/// The bytes that `filter` makes of the document's current text. Throws `Failure`.
[[nodiscard]] RtBytes runExportFilter(RtExportFilter& filter, RtDocument& doc, const RtExportRequest& request);

} // namespace quillet
