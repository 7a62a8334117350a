#pragma once

#include "translate/CHtmlTranslator.h"

namespace quillet {

/// The template of a tableau, chart or augmented matrix with "~%column_borders" and "~%row_borders" replaced by the
/// lines between its columns and its rows, "solid" or "none" each, where the kind of table draws them; a list that
/// the kind leaves to its template keeps its placeholder. Other templates come back as they are.
[[nodiscard]] MString withTableBorders(const MString& pattern, TemplateCode type, int columns, int rows);

/// XHTML with equations as MathML; the elements have the prefixes "xhtml" and "mathml". The export context's
/// `exportMarkupFlags` add a picture to each equation and write variables as their markup.
class CMathMLTranslator final : public CHtmlTranslator {
public:
    static constexpr const char16_t* kPrefix = u"xhtml";

    CMathMLTranslator() : CHtmlTranslator(TextFormat::MathML) { tagPrefix = kPrefix; }

protected:
    bool canWriteCharacter(char32_t) const override { return true; }
    /// Raised and lowered text inside an equation is a script of MathML, after whatever comes before it.
    bool writeText() override;
    bool writesStyleElement(RtStyleItem item) const override;
    void endExport() override;
    void translateObject(RtSubref& object, RtOffset offset) override;
    /// Also fills in the lines between the rows and the columns of a table.
    MString getTemplate(RtSubref& object) override;

private:
    void writeEquation(RtSubref& object, RtOffset offset, bool paired);
    void writeSlot(RtSubref& object);
    void writeVariable(RtSubref& object);
    void writeVariableReference(RtSubref& object, const MString& reference);
    void writeVariableDefinition(const MString& reference);
    void writeContainer(RtSubref& object, RtOffset offset);
    void writeFloatingGraphics(RtSubref& container);
    void writePlot(RtSubref& object, RtOffset offset);

    void beginPair();
    void beginResult();
    void endPair();
    void openMath();
    void closeMath();
    void openMtext();
    void closeMtext();

    enum class Script { None, Raised, Lowered };
    void followScript(Script script);

    Script script_ = Script::None;
};

} // namespace quillet
