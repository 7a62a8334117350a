#pragma once

#include "calc/markup/MarkupReader.h"
#include "embed/TemplateCode.h"
#include "model/text/MFormattedText.h"

#include <functional>
#include <string>

namespace quillet {

struct ComputedValue;
struct RtSubref;

/// Builds rich text from markup, at the caret of the target's editing level, and prepares no undo. Constructs become
/// equations. A reference in group form, and a computed fraction or root that has references, become fields, which
/// read "ungenerated!" until they are given values.
///
///     RichTextMarkupReader{markup, text}.run();
class RichTextMarkupReader : public MarkupReader {
public:
    /// With `innerParts` the caret passes through an equation's slots instead of stopping in them.
    RichTextMarkupReader(std::u16string_view markup, MFormattedText& target, bool innerParts = true);

    std::size_t run() override;

protected:
    void emit(char16_t unit) override { pending_ += unit; }
    void readCode(MarkupCode code) override;

    virtual void readVariable();
    virtual void readFraction();
    virtual void readRoot();

    /// With the cursor behind the opening: inserts the template and reads the construct's parts into its slots.
    void readTemplate(TemplateCode code, MarkupCode closer);

private:
    void flush();
    void switchStyle(std::uint32_t bit);
    void switchScript(std::uint32_t wanted, std::uint32_t opposite);
    void readGraphic();
    void readOperator(MarkupCode code);
    void readScript();
    void readField();
    void readComputed(const std::optional<ComputedValue>& value, TextCursor start);
    void fillTemplate(TemplateCode code, std::initializer_list<std::u16string_view> parts);
    void withSlots(TemplateCode code, const std::function<void()>& fill);
    MString takeBackSign();
    RtSubref* insertTemplate(TemplateCode code);
    void insertField(const MString& source, const MString& value);

    std::u16string markup_;
    FormattedTextAccess target_;
    bool innerParts_;
    std::u16string pending_; ///< Emitted, and not yet inserted.
};

/// Shows what a field is computed from: a reference reads "v(1)", and a computed fraction has its mode behind it.
class EditMarkupReader final : public RichTextMarkupReader {
public:
    using RichTextMarkupReader::RichTextMarkupReader;

private:
    void readVariable() override;
    void readFraction() override;
    void readRoot() override;
};

/// Installed by the code that understands plots: inserts the plot that a `\j` construct defines. Until then, such a
/// construct is passed over.
void setInlinePlotBuilder(std::function<void(std::u16string_view construct, MFormattedText& target)> builder);

} // namespace quillet
