#pragma once

#include "translate/CTemplateTranslator.h"

namespace quillet {

/// Writes the characters as they are and a graphic as its name. It serves `Text` and `Markup`, which differ only in
/// their templates.
class CTextTranslator : public CTemplateTranslator {
public:
    explicit CTextTranslator(TextFormat format) : CTemplateTranslator(format) {}

protected:
    void translateObject(RtSubref& object, RtOffset offset) override;
};

/// Also writes the `EvalMark`s of each run. The output is finished by `rewriteScriptMarkers`.
class CEvalTranslator final : public CTextTranslator {
public:
    CEvalTranslator() : CTextTranslator(TextFormat::Evaluation) {}

protected:
    bool writeText() override;
    bool writeEmbed() override;
    /// Ends by returning to the class of the run that holds the object.
    MString translateEmbedText(RtSubref& object) override;

private:
    void writeMarks();

    char16_t script_ = 0;
};

} // namespace quillet
