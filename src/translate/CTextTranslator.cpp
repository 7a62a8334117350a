#include "translate/CTextTranslator.h"

#include "embed/EmbedTree.h"
#include "embed/graphics/GraphicRef.h"
#include "translate/EvalMarks.h"

#include <utility>

namespace quillet {
namespace {

/// The editor of evaluated answers tells the three classes apart by their underlines. 0 for text of no class.
char16_t classMarkOf(const RtStyleInfo& style) {
    switch (style.item(RtStyleItem::UnderlineKind)) {
    case 1: return EvalMark::Literal;
    case 2: return EvalMark::Numeric;
    case 4: return EvalMark::Expression;
    default: return 0;
    }
}

char16_t scriptMarkOf(const RtStyleInfo& style) {
    if (style.has(RtStyleItem::Superscript)) return EvalMark::Raised;
    return style.has(RtStyleItem::Subscript) ? EvalMark::Lowered : EvalMark::Baseline;
}

} // namespace

void CTextTranslator::translateObject(RtSubref& object, RtOffset offset) {
    if (!isResourceCode(getEmbedType(&object))) return CTemplateTranslator::translateObject(object, offset);
    const MString pattern = withFences(object, findTemplate(u"~graphic"));
    writeString(fillTemplate(pattern, {{u"~%1", resolveGraphic(object).getFileSafeName()}}));
}

void CReadableTextTranslator::followScript(bool raised) {
    if (std::exchange(raised_, raised) != raised) writeString(raised ? u"^(" : u")");
}

bool CReadableTextTranslator::writeText() {
    followScript(run().style.has(RtStyleItem::Superscript));
    return CTextTranslator::writeText();
}

bool CReadableTextTranslator::writeEmbed() {
    followScript(run().style.has(RtStyleItem::Superscript));
    return CTextTranslator::writeEmbed();
}

void CReadableTextTranslator::endExport() {
    followScript(false);
    CTextTranslator::endExport();
}

void CEvalTranslator::writeMarks() {
    if (const char16_t mark = classMarkOf(run().style)) writeChar(mark);
    // An exponent may be several runs, such as a digit and an italic letter; it must be opened only once.
    const char16_t script = scriptMarkOf(run().style);
    if (std::exchange(script_, script) != script || script == EvalMark::Baseline) writeChar(script);
}

bool CEvalTranslator::writeText() {
    writeMarks();
    RtOffset offset = run().range.begin;
    for (const char16_t unit : run().text) {
        if (unit == kRtSubrefChar)
            writeSpecialChar(offset);
        else if (unit != 0)
            writeChar(unit);
        ++offset;
    }
    return true;
}

bool CEvalTranslator::writeEmbed() {
    writeMarks();
    return true;
}

MString CEvalTranslator::translateEmbedText(RtSubref& object) {
    MString text = CTextTranslator::translateEmbedText(object);
    if (const char16_t mark = classMarkOf(run().style)) text += mark;
    return text;
}

} // namespace quillet
