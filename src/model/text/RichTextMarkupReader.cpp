/*
 * Turns markup into text and equations at the target's caret. Plain characters gather in pending_,
 * which has to be flushed before a style changes, an object goes in or the caret moves, or they
 * would land in the wrong place or style. Constructs become templates, and the same reader fills
 * their slots by running again from the shared cursor text_. What has to wait for variables goes
 * into a field with its source. EditMarkupReader overrides three steps to spell references and
 * modes out.
 */
#include "model/text/RichTextMarkupReader.h"

#include "calc/expression/Postfix.h"
#include "calc/markup/ComputedForms.h"
#include "calc/markup/VariableReference.h"
#include "embed/EmbedTree.h"
#include "embed/Symbols.h"
#include "embed/equations/Templates.h"
#include "model/fields/Fields.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"

#include <utility>
#include <vector>

namespace quillet {
namespace {

constexpr const char* kFieldName = "V";
constexpr const char* kNotGenerated = "ungenerated!";
constexpr const char* kNoValue = "ungenerated";

// Empty until setInlinePlotBuilder is called, so it is tested before each use.
std::function<void(std::u16string_view, MFormattedText&)> buildInlinePlot;

/// The places to type in, in reading order. A template without parts is its own slot.
void collectSlots(RtDocument& doc, RtSubref& object, std::vector<RtSubref*>& slots) {
    const std::vector<RtSubref*> parts = copyChildEmbeds(doc, &object);
    if (parts.empty()) slots.push_back(&object);
    for (RtSubref* part : parts) collectSlots(doc, *part, slots);
}

std::vector<RtSubref*> slotsOf(RtDocument& doc, RtSubref& object) {
    // Long division offers its dividend alone; its other parts get nothing from the markup.
    if (getEmbedType(&object) == TemplateCode::LongDivision) return collectEmbeds(doc, TemplateCode::Dividend, &object);
    std::vector<RtSubref*> slots;
    collectSlots(doc, object, slots);
    return slots;
}

/// The upper and the lower limit of "_(lower)^(upper)". Any other text is an upper limit.
std::pair<std::u16string_view, std::u16string_view> splitLimits(std::u16string_view limits) {
    constexpr std::u16string_view kBetween = u")^(";
    TextCursor text{limits};
    // The check for a final ')' also ensures that something follows ")^(", so cutting off the last
    // unit below cannot underflow.
    if (!text.accept(u"_(") || !limits.ends_with(u')')) return {limits, {}};

    const TextCursor start = text;
    // Brackets are counted so that a ")^(" within the lower limit does not end it. In
    // "_(i=(1))^(n)" the count is back at 0 behind "(1)", the next ')' begins the separator, and
    // the result is upper "n", lower "i=(1)".
    for (int open = 0; !text.atEnd() && (open > 0 || !text.isAt(kBetween)); text.skip())
        open += (text.peek() == u'(') - (text.peek() == u')');
    const std::u16string_view lower = text.since(start);
    if (!text.accept(kBetween)) return {limits, {}};
    return {text.rest().substr(0, text.rest().size() - 1), lower};
}

} // namespace

RichTextMarkupReader::RichTextMarkupReader(std::u16string_view markup, MFormattedText& target, bool innerParts)
    : MarkupReader(markup), markup_(markup), target_(target), innerParts_(innerParts) {
    // The base was given the caller's view before markup_ existed. The cursor is moved to the
    // copy, so the caller's string need not outlive the constructor.
    text_ = TextCursor{markup_};
}

// Also called by readTemplate for each slot. The flush at the end puts a slot's last characters
// into that slot while the caret is still there.
std::size_t RichTextMarkupReader::run() {
    if (!target_) return 0;
    MarkupReader::run();
    flush();
    return position();
}

void RichTextMarkupReader::flush() {
    if (pending_.empty()) return;
    rtInsertText(*target_, std::exchange(pending_, {}));
    target_.text()->markChanged();
}

void RichTextMarkupReader::readCode(MarkupCode code) {
    // The value of a field is read by a reader of its own, so only the text knows how deep this is.
    if (isOpenAt() && embedNestingDepth(getCurrentEmbedLevel(*target_)) >= kDeepestNesting) return skipConstruct();

    switch (code) {
    case MarkupCode::Bold: return switchStyle(TextStyle::Bold);
    case MarkupCode::Underline: return switchStyle(TextStyle::Underline);
    case MarkupCode::Raise: return switchScript(TextStyle::Superscript, TextStyle::Subscript);
    case MarkupCode::Lower: return switchScript(TextStyle::Subscript, TextStyle::Superscript);
    case MarkupCode::Symbol:
        // An unknown name gives 0, and nothing is emitted.
        if (const char16_t symbol = symbolCodeForName(takeName())) emit(symbol);
        return;
    case MarkupCode::Graphic: return readGraphic();
    case MarkupCode::Plot:
        flush();
        // The construct is taken before the builder is tested, so the cursor moves past it in
        // either case.
        if (const auto construct = takeConstruct(); buildInlinePlot) buildInlinePlot(construct, *target_.text());
        return;
    // readTemplate expects the cursor behind the opening, so it is skipped here.
    case MarkupCode::Quotient: skipOpening(); return readTemplate(TemplateCode::LongDivision, code);
    case MarkupCode::Integral:
    case MarkupCode::Sum: return isOpenAt() ? readOperator(code) : copyConstruct();
    case MarkupCode::Script: return isOpenAt() ? readScript() : copyConstruct();
    case MarkupCode::Field: return isOpenAt() ? readField() : copyConstruct();
    case MarkupCode::Variable: return readVariable();
    case MarkupCode::Fraction: return readFraction();
    case MarkupCode::Root: return readRoot();
    default: return text_.isAt(u"\\e") || text_.isAt(u"\\t") ? skipConstruct() : MarkupReader::readCode(code);
    }
}

void RichTextMarkupReader::switchStyle(std::uint32_t bit) {
    skipConstruct();
    // Text gathered so far must go in under the old style.
    flush();
    target_.text()->setTextStyle(bit);
}

void RichTextMarkupReader::switchScript(std::uint32_t wanted, std::uint32_t opposite) {
    flush();
    // Raising within a subscript passes the subscript bit, not the superscript one, so the two are
    // not requested together. The flush above comes first because the style is asked at the caret.
    switchStyle(target_.text()->getTextStyle() & opposite ? opposite : wanted);
}

void RichTextMarkupReader::readGraphic() {
    const MString name = takeName();
    // A name that no graphic answers to is shown as text.
    if (!GraphicRef{resourceManagerOf(target_.text().get()), name}.isResolved()) return emitText(name);
    flush();
    insertInlineReference(*target_, name);
    target_.text()->markChanged();
}

void RichTextMarkupReader::readOperator(MarkupCode code) {
    skipOpening();
    // One unit may stand between the opening and the open code; both are skipped together.
    if (text_.rest().find(kOpenCode) == 1) text_.skip(1 + kOpenCode.size());
    const bool isSum = code == MarkupCode::Sum;
    // Only what follows tells what the first part is: before an end of part it holds the limits,
    // otherwise it is the operand.
    const std::u16string_view first = readPart();
    if (acceptCode(MarkupCode::EndOfPart)) {
        const auto [upper, lower] = splitLimits(first);
        const std::u16string_view operand = readPart();
        // The parts are given in the slots' reading order: "_(1)^(9)" puts 9 in the first slot, 1
        // in the second and the operand in the third.
        fillTemplate(isSum ? TemplateCode::SumWithLimits : TemplateCode::IntegralWithLimits, {upper, lower, operand});
    } else {
        fillTemplate(isSum ? TemplateCode::Sum : TemplateCode::Integral, {first});
    }
    skipClosing(code);
}

void RichTextMarkupReader::readScript() {
    skipOpening();
    // Any unit but '^' makes a subscript.
    const bool raised = text_.take() == u'^';
    acceptCode(MarkupCode::Open);
    readTemplate(raised ? TemplateCode::Superscript : TemplateCode::Subscript, MarkupCode::Script);
}

void RichTextMarkupReader::readField() {
    skipOpening();
    const MString source = readPart();
    acceptCode(MarkupCode::EndOfPart);
    // When the closing follows the source directly, there is no value to read, and the field gets
    // a placeholder.
    const MString value = isCodeAt(MarkupCode::Field) && !isOpenAt() ? MString{kNoValue} : MString{readPart()};
    skipClosing(MarkupCode::Field);
    insertField(source, value);
}

void RichTextMarkupReader::readVariable() {
    if (!isOpenAt()) return copyConstruct();
    // The sign has to be taken before insertField, which flushes pending_ into the text.
    const MString sign = takeBackSign();
    insertField(sign + takeConstruct(), kNotGenerated);
}

void RichTextMarkupReader::readFraction() {
    // Kept from before the opening, as readComputed may have to go back and take the whole
    // construct as a field's source.
    const TextCursor start = text_;
    skipOpening();
    if (const auto marker = takeFractionMarker(text_))
        readComputed(readComputedFraction(text_, *marker, {}, readCalcNumber), start);
    else
        readTemplate(TemplateCode::Fraction, MarkupCode::Fraction);
}

void RichTextMarkupReader::readRoot() {
    const TextCursor start = text_;
    skipOpening();
    if (takeRootMarker(text_))
        readComputed(readComputedRoot(text_, {}, readCalcNumber), start);
    else
        readTemplate(isIndexAt() ? TemplateCode::NthRoot : TemplateCode::SquareRoot, MarkupCode::Root);
}

/// Without a value, the construct at `start` waits in a field for its variables.
void RichTextMarkupReader::readComputed(const std::optional<ComputedValue>& value, TextCursor start) {
    if (!value) {
        text_ = start;
        const MString sign = takeBackSign();
        return insertField(sign + takeConstruct(), kNotGenerated);
    }
    // Only the magnitude is read as markup; the sign is emitted first, with a space for a fraction
    // and without one for a root.
    if (value->negative) emitText(start.isAt(u"\\f") ? u"- " : u"-");
    runOn(value->magnitude);
}

void RichTextMarkupReader::readTemplate(TemplateCode code, MarkupCode closer) {
    withSlots(code, [&] {
        // At the closing the remaining slots stay empty. For a fraction, the first run reads the
        // numerator, the separator is passed, the second run reads the denominator, and the
        // closing is left for skipClosing.
        if (isCodeAt(closer) && !isOpenAt()) return;
        run();
        if (!acceptCode(MarkupCode::EndOfPart)) acceptCode(MarkupCode::Open);
    });
    skipClosing(closer);
}

void RichTextMarkupReader::fillTemplate(TemplateCode code, std::initializer_list<std::u16string_view> parts) {
    // The iterator lives in the lambda and moves on by one with each slot; slots beyond the last
    // part stay empty.
    withSlots(code, [&, part = parts.begin()]() mutable {
        if (part != parts.end()) runOn(*part++);
    });
}

/// Inserts the template, and calls `fill` with the caret in each of its slots in turn.
void RichTextMarkupReader::withSlots(TemplateCode code, const std::function<void()>& fill) {
    RtDocument& doc = *target_;
    RtSubref* object = insertTemplate(code);
    if (!object) return;
    // Filling slots changes deeper levels only, so this range still lies behind the object
    // afterwards.
    const RtRange behind = rtGetSelection(doc);
    // The slots are listed once, before any is filled, so templates that arrive inside them are
    // not taken for further slots.
    for (RtSubref* slot : slotsOf(doc, *object)) {
        const RtTextScope inSlot{doc, slot};
        target_.text()->setSelection(0, 0);
        fill();
    }
    target_.text()->setSelection(behind.begin, behind.end);
    relayoutEmbedsRecursive(doc, object);
}

/// The sign goes into the field, so that a negative value can turn it round.
MString RichTextMarkupReader::takeBackSign() {
    // Only text not yet flushed can be taken back. From "x + " the last two units "+ " go and "x "
    // stays; a lone space is too short and gives no sign.
    const std::size_t length = pending_.ends_with(u' ') ? 2 : 1;
    if (pending_.size() < length) return {};
    const std::size_t at = pending_.size() - length;
    if (pending_[at] != u'+' && !isMinus(pending_[at])) return {};
    MString sign = pending_.substr(at);
    pending_.erase(at);
    return sign;
}

RtSubref* RichTextMarkupReader::insertTemplate(TemplateCode code) {
    // The text before the template has to be in place first.
    flush();
    target_.text()->markChanged();
    return insertEquationTemplate(*target_, code, {.innerPart = innerParts_});
}

void RichTextMarkupReader::insertField(const MString& source, const MString& value) {
    const FieldHandle field{target_, insertTemplate(TemplateCode::CalcField)};
    if (!field.object) return;
    const RtRange behind = rtGetSelection(*target_);
    setCalcFieldName(field, kFieldName);
    setCalcFieldSource(field, source);
    setCalcFieldMarkup(field, value);
    // Writing the field's parts may move the selection, so the caret is put behind the field
    // again.
    target_.text()->setSelection(behind.begin, behind.end);
}

void EditMarkupReader::readVariable() {
    const VariableReference reference = readVariableReference(text_);
    emitText(reference.sign);
    emitText(reference.kind == CalcKind::String ? u"v($" : u"v(");
    // With number 3 and two indirections this writes "v(v(v(3)))"; the options go before the last
    // bracket.
    for (int inner = 0; inner < reference.indirections; ++inner) emitText(u"v(");
    emitText(MString{reference.number});
    emitText(std::u16string(reference.indirections, u')'));
    emitText(reference.options);
    emit(u')');
}

void EditMarkupReader::readFraction() {
    skipOpening();
    const auto marker = takeFractionMarker(text_);
    readTemplate(TemplateCode::Fraction, MarkupCode::Fraction);
    // The marker is read before the parts but shown behind the fraction, where readTemplate has
    // left the caret.
    if (marker) emitText(MString::concat(' ', static_cast<char16_t>(marker->mode)));
}

void EditMarkupReader::readRoot() {
    skipOpening();
    // The marker is passed over and not shown, so a computed root looks like a plain one.
    takeRootMarker(text_);
    readTemplate(isIndexAt() ? TemplateCode::NthRoot : TemplateCode::SquareRoot, MarkupCode::Root);
}

void setInlinePlotBuilder(std::function<void(std::u16string_view, MFormattedText&)> builder) {
    buildInlinePlot = std::move(builder);
}

} // namespace quillet
