#pragma once

#include "translate/CTemplateTranslator.h"

#include <optional>
#include <string_view>

namespace quillet {

/// Writes the characters as they are and a graphic as its name. It serves `Text` and `Markup`, which differ only in
/// their templates.
class CTextTranslator : public CTemplateTranslator {
public:
    explicit CTextTranslator(TextFormat format) : CTemplateTranslator(format) {}

    /// What `exportDocument` makes of the current text of `doc` with `request`, read straight from the text instead of
    /// run by run into a medium: the characters as they are and each object through its template. Nothing when a run
    /// is a picture or rule of the engine's own, the request adds line feeds, or it asks for a range of a text that
    /// holds objects. `format` is `Text` or `Markup`, whose output is Unicode. Throws `Failure`.
    [[nodiscard]] static std::optional<MString> translateCharacters(RtDocument& doc, TextFormat format,
                                                                    const RtExportRequest& request);

protected:
    void translateObject(RtSubref& object, RtOffset offset) override;
    /// What `translateToString` answers in the object, translated by this translator where it can.
    MString translateEmbedText(RtSubref& object) override;

private:
    /// What `translateObject` writes.
    [[nodiscard]] MString objectText(RtSubref& object);
    /// Appends what `objectText` answers, read straight from the texts of the object and of the objects in it, without
    /// entering them or cutting templates into pieces again. That holds when each of them is written by its type's
    /// template and its parts or its own text alone: no fences, grids, cells, graphics or pictures, no text in more
    /// than one block, and no placeholder left for an enclosing object. For any other object, and in any format but
    /// `Text` and `Markup`, it answers false and leaves `out` as it was.
    bool appendObjectText(RtSubref& object, std::u16string& out);
    bool appendExpansion(RtSubref& object, std::u16string& out);
    bool appendOwnText(RtSubref& object, std::u16string& out);
    /// `text` is the whole current text, whose runs are all characters and anchors.
    [[nodiscard]] MString writeCharacters(RtDocument& doc, std::u16string_view text);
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
    /// A part of an equation with a raised run, such as the b² under a root, is read for a reader as well.
    MString translateEmbedText(RtSubref& object) override;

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
