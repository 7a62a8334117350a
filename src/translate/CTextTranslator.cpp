#include "translate/CTextTranslator.h"

#include "embed/EmbedTree.h"
#include "model/graphics/GraphicRef.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "translate/EvalMarks.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"
#include "util/ShortArray.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// Room for the parts of an object, which an equation's objects seldom pass.
constexpr std::size_t kUsualParts = 4;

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

/// Whether a run of `text`, the current one or any other of the document, stands for a picture or rule of the
/// engine's own.
bool holdsPictures(RtDocument& doc, const RtTextState& text) {
    return std::ranges::any_of(text.styleRuns,
                               [&](const RtRun& run) { return rtGetStyleRecord(doc, run.index).embedRef != nullptr; });
}

/// Whether a run of `text`, or of an object inside it at any depth, is raised.
bool holdsRaisedRuns(RtDocument& doc, const RtTextState& text) {
    if (std::ranges::any_of(text.styleRuns, [&](const RtRun& run) {
            return rtGetStyleRecord(doc, run.index).has(RtStyleItem::Superscript);
        }))
        return true;
    return std::ranges::any_of(text.textBlocks, [&](const RtTextBlock& block) {
        return std::ranges::any_of(block.subrefs, [&](const RtSubrefPtr& inner) {
            return inner && holdsRaisedRuns(doc, rtTextOf(doc, inner.get()));
        });
    });
}

/// All of `text` when it is characters alone, in one block that is loaded, which it is read from without entering it
/// (as each part of a fraction is); nothing for any other text.
std::optional<std::u16string_view> charactersAlone(RtDocument& doc, const RtTextState& text) {
    if (text.textBlocks.size() != 1 || holdsPictures(doc, text)) return {};
    const RtTextBlock& block = text.textBlocks.front();
    if (block.deferred) return {};
    const std::u16string_view units = block.view();
    if (rtLength(units) != text.textSize || units.find(kRtSubrefChar) != units.npos) return {};
    return units;
}

} // namespace

std::optional<MString> CTextTranslator::translateCharacters(RtDocument& doc, TextFormat format,
                                                            const RtExportRequest& request) {
    if ((request.flags & RtFilterFlag::AddLineFeeds) != 0 || holdsPictures(doc, doc)) return {};
    std::u16string text = rtGetText(doc, request.range.value_or(RtRange{0, doc.textSize}));
    if (text.find(kRtSubrefChar) == std::u16string::npos) return MString(std::move(text));
    // The offsets of the anchors are those of the whole text.
    if (request.range) return {};
    return CTextTranslator{format}.writeCharacters(doc, text);
}

MString CTextTranslator::translateEmbedText(RtSubref& object) {
    if (format() != TextFormat::Text && format() != TextFormat::Markup)
        return CTemplateTranslator::translateEmbedText(object);
    if (const auto units = charactersAlone(document(), rtTextOf(document(), &object))) return MString(*units);
    const RtSubrefScope inside{document(), object};
    // What `translateCharacters` does with the request that `translateToString` makes by default.
    if (holdsPictures(document(), document())) return translateToString(document(), format());
    const std::u16string text = rtGetText(document(), {0, document().textSize});
    if (text.find(kRtSubrefChar) == std::u16string::npos) return MString(text);
    return writeCharacters(document(), text);
}

MString CTextTranslator::objectText(RtSubref& object) {
    if (!isResourceCode(getEmbedType(&object))) {
        const MString& expression = expressionTemplate();
        // Filling "~%1" gives what it is filled with.
        if (expression.view() == u"~%1") return expandEmbed(object);
        return fillTemplate(expression, {{u"~%1", expandEmbed(object)}});
    }
    const MString pattern = withFences(object, findTemplate(u"~graphic"));
    return fillTemplate(pattern, {{u"~%1", resolveGraphic(object).getFileSafeName()}});
}

bool CTextTranslator::appendObjectText(RtSubref& object, std::u16string& out) {
    if (format() != TextFormat::Text && format() != TextFormat::Markup) return false;
    if (isResourceCode(getEmbedType(&object))) return false;
    if (expressionTemplate().view() != u"~%1") return false;
    const std::size_t start = out.size();
    if (appendExpansion(object, out)) return true;
    out.resize(start);
    return false;
}

/// What `expandEmbed` answers, for the objects that `appendObjectText` reads.
bool CTextTranslator::appendExpansion(RtSubref& object, std::u16string& out) {
    const TemplateCode type = getEmbedType(&object);
    const bool grid = isMatrixCode(type) || type == TemplateCode::AlignedRows || type == TemplateCode::ColumnRows;
    if (grid || type == TemplateCode::Cell || getEmbedDelimiters(&object) != 0) return false;
    const TemplatePieces& pattern = embedPieces(type);

    if (!isLayoutTemplate(type)) {
        for (const TemplatePiece& piece : pattern) {
            out.append(piece.text.view());
            if (piece.placeholder > 1) return false;
            if (piece.placeholder == 1 && !appendOwnText(object, out)) return false;
        }
        return true;
    }
    ShortArray<RtSubref*, kUsualParts> parts;
    for (const RtTextBlock& block : rtTextOf(document(), &object).textBlocks)
        for (const RtSubrefPtr& part : block.subrefs)
            if (part) parts.push_back(part.get());
    for (const TemplatePiece& piece : pattern) {
        out.append(piece.text.view());
        if (piece.placeholder == 0) continue;
        if (static_cast<std::size_t>(piece.placeholder) > parts.size()) return false;
        if (!appendExpansion(*parts.begin()[piece.placeholder - 1], out)) return false;
    }
    return true;
}

/// What `translateEmbedText` answers, for the objects that `appendObjectText` reads.
bool CTextTranslator::appendOwnText(RtSubref& object, std::u16string& out) {
    const RtTextState& text = rtTextOf(document(), &object);
    if (const auto units = charactersAlone(document(), text)) {
        out.append(*units);
        return true;
    }
    if (text.textBlocks.size() != 1 || holdsPictures(document(), text)) return false;
    const RtTextBlock& block = text.textBlocks.front();
    if (block.deferred) return false;
    const std::u16string_view units = block.view();
    if (rtLength(units) != text.textSize) return false;
    for (std::size_t at = 0; at < units.size(); ++at) {
        if (units[at] != kRtSubrefChar) {
            out.push_back(units[at]);
            continue;
        }
        // As the walk does, an anchor without its sub-document writes nothing.
        RtSubref* inner = rtBlockSubrefAt(block, static_cast<RtOffset>(at));
        if (inner && !appendObjectText(*inner, out)) return false;
    }
    return true;
}

void CTextTranslator::translateObject(RtSubref& object, RtOffset /*offset*/) {
    writeString(objectText(object));
}

MString CTextTranslator::writeCharacters(RtDocument& doc, std::u16string_view text) {
    attachDocument(doc);
    std::u16string output;
    output.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t anchor = std::min(text.find(kRtSubrefChar, at), text.size());
        output.append(text.substr(at, anchor - at));
        if (anchor == text.size()) break;
        // As the walk does, an anchor without its sub-document writes nothing.
        if (RtSubref* object = rtGetSubrefAtOffset(doc, static_cast<RtOffset>(anchor));
            object && !appendObjectText(*object, output))
            output.append(objectText(*object).view());
        at = anchor + 1;
    }
    return MString(std::move(output));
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

MString CReadableTextTranslator::translateEmbedText(RtSubref& object) {
    if (!holdsRaisedRuns(document(), rtTextOf(document(), &object))) return CTextTranslator::translateEmbedText(object);
    const RtSubrefScope inside{document(), object};
    return translateToString(document(), TextFormat::Text, {.raisedAsPowers = true});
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
