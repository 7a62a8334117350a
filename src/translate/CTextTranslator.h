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

/// Text for a reader: a raised run is written as a power, "2^(2)", as an equation writes its own, so that "2² × 3"
/// does not read as "22 × 3".
class CReadableTextTranslator final : public CTextTranslator {
public:
    CReadableTextTranslator() : CTextTranslator(TextFormat::Text) {}

protected:
    bool writeText() override;
    bool writeEmbed() override;
    void endExport() override;

private:
    void followScript(bool raised);

    bool raised_ = false;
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
