#include "model/fields/Fields.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "model/fields/FieldNumbers.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MResourceManager.h"
#include "model/text/RichTextMarkupReader.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/Undo.h"
#include "richtext/format/TextStyles.h"
#include "richtext/subdoc/Subrefs.h"
#include "util/Dates.h"

#include <algorithm>
#include <span>

namespace quillet {
namespace {

/// The items of a field. The last holds its name until the source is first rendered.
enum FieldItem : int { ValueItem = 0, SourceItem = 1, NameItem = 2 };

constexpr gfx::Color kHighlight{0xF9, 0xC9, 0xF9};

bool isUsable(const FieldHandle& field) {
    return field.text && field.object;
}

std::vector<FieldHandle> collectFields(MFormattedText& text, TemplateCode kind) {
    std::vector<FieldHandle> fields;
    if (const FormattedTextAccess doc{text}) {
        const auto objects = collectEmbeds(*doc, kind);
        fields.reserve(objects.size());
        for (RtSubref* object : objects) fields.push_back({doc, object});
    }
    return fields;
}

FieldHandle insertField(MFormattedText& text, TemplateCode kind) {
    const FormattedTextAccess doc{text};
    if (!doc) return {};
    text.prepareUndo(RtUndoVerb::Insert);
    return {doc, insertEquationTemplate(*doc, kind)};
}

void setItem(const FieldHandle& field, FieldItem item, const MString& content, std::int32_t styleID = 0) {
    if (!isUsable(field)) return;
    setEmbedItemText(*field.text, *field.object, item, content, styleID);
    field.text.text()->markChanged();
}

/// Shows the item, and has `Reader` fill it in place of what it held.
template <class Reader>
void renderItem(const FieldHandle& field, FieldItem item, const MString& markup) {
    RtDocument& doc = *field.text;
    const EmbedSelectionScope selection(doc);
    rtSetSubrefText(doc, *field.object, item, {});
    // The manager is looked up only for a value that shows plots, which few do.
    const PlotEmbedList plots = collectPlotEmbeds(*field.text.text(), field.object);
    if (const auto manager = plots.empty() ? nullptr : resourceManagerOf(field.text.text().get())) {
        for (const PlotEmbed& plot : plots) manager->removeUse(plot.getReferenceName());
    }
    rtSelectInSubref(doc, field.object, 0, 0);
    doc.customData.clear();
    if (doc.textSize > 0) rtDeleteText(doc, RtRange{0, doc.textSize});
    Reader(markup, *field.text.text()).run();
    relayoutEmbedsRecursive(doc, field.object);
}

/// Quicker than `renderItem`, when only the numbers of the value change. `callerPlace` is the user's place when the
/// caller works in the main text and gives it back itself, once for all of its fields; without it, the field keeps it.
NewNumbers showsNewNumbers(const FieldHandle& field, const MString& markup, EmbedSelection* callerPlace) {
    if (callerPlace) return showNewNumbers(*field.text, *field.object, markup, *callerPlace);
    EmbedSelectionScope selection(*field.text);
    return showNewNumbers(*field.text, *field.object, markup, selection.place());
}

/// For a usable field; answers what showing only its new numbers came to, `NotShown` when it was built again.
NewNumbers showMarkup(const CalcFieldHandle& field, const MString& markup, EmbedSelection* callerPlace = nullptr) {
    const EmbedDisplayMode mode = getCalcFieldMode(field);
    const NewNumbers numbers =
        mode == EmbedDisplayMode::Value ? showsNewNumbers(field, markup, callerPlace) : NewNumbers::NotShown;
    if (numbers == NewNumbers::NotShown) {
        renderItem<RichTextMarkupReader>(field, ValueItem, markup);
        if (mode != EmbedDisplayMode::Value) setCalcFieldMode(field, mode);
    }
    field.text.text()->markChanged();
    return numbers;
}

/// As `convertCalcField`, with the answer of `showMarkup`; a field without a source counts as built again. Only a
/// usable field has a source.
NewNumbers convertShown(const CalcFieldHandle& field, const FieldConverter& converter,
                        EmbedSelection* callerPlace = nullptr) {
    const MString source = getCalcFieldSource(field);
    if (source.isEmpty()) return NewNumbers::NotShown;
    return showMarkup(field, converter ? converter(source) : source, callerPlace);
}

/// A background that the user chose stays.
void setHighlight(const FieldHandle& field, bool on) {
    RtDocument& doc = *field.text;
    const gfx::Color replaced = on ? gfx::kWhite : kHighlight;
    // Only a text with a run in the background being replaced can change, and that shows without entering it.
    const RtRunList& runs = rtTextOf(doc, field.object).styleRuns;
    const auto inBackground = [&](const RtRun& run) { return doc.styles[run.index].backColor == replaced; };
    if (runs.size() > 1 && std::ranges::none_of(std::span(runs).first(runs.size() - 1), inBackground)) return;

    const RtTextScope inside(doc, field.object);
    const RtRange all{0, doc.textSize};
    if (all.length() == 0) return;
    RtStyleInfo style = rtGetStyleInfo(doc, all).value;
    if (style.backColor != replaced) return;
    style.backColor = on ? kHighlight : gfx::kWhite;
    rtSetStyleInfo(doc, all, style, RtStyleMask::of(RtStyleField::BackColor));
}

} // namespace

CalcFieldList collectCalcFields(MFormattedText& text) {
    return collectFields(text, TemplateCode::CalcField);
}

void insertCalcField(MFormattedText& text, const MString& name, const MString& source, EmbedDisplayMode mode,
                     const FieldConverter& converter) {
    const CalcFieldHandle field = insertField(text, TemplateCode::CalcField);
    setCalcFieldName(field, name);
    setCalcFieldSource(field, source);
    if (converter)
        convertCalcField(field, converter);
    else
        setCalcFieldMarkup(field, "UNDEFINED");
    setCalcFieldMode(field, mode);
}

void setCalcFieldName(const CalcFieldHandle& field, const MString& name) {
    if (!isUsable(field)) return;
    const RtStyleDescription nameStyle{.fontName = u"Times New Roman", .relativeSize = 10, .textColor = {0x75, 0, 0}};
    setItem(field, NameItem, name, rtmsg::defineStyleSheet(*field.text, nameStyle));
}

MString getCalcFieldSource(const CalcFieldHandle& field) {
    return isUsable(field) ? getEmbedItemText(*field.text, *field.object, SourceItem) : std::u16string();
}

void setCalcFieldSource(const CalcFieldHandle& field, const MString& source) {
    setItem(field, SourceItem, source);
}

void setCalcFieldMarkup(const CalcFieldHandle& field, const MString& markup) {
    if (isUsable(field)) showMarkup(field, markup);
}

void convertCalcField(const CalcFieldHandle& field, const FieldConverter& converter) {
    convertShown(field, converter);
}

EmbedDisplayMode getCalcFieldMode(const CalcFieldHandle& field) {
    switch (isUsable(field) ? getEmbedItemIndex(*field.object) : ValueItem) {
    case SourceItem: return EmbedDisplayMode::Source;
    case NameItem: return EmbedDisplayMode::RenderedSource;
    default: return EmbedDisplayMode::Value;
    }
}

void setCalcFieldMode(const CalcFieldHandle& field, EmbedDisplayMode mode) {
    if (!isUsable(field)) return;
    if (!hasMode(mode, EmbedDisplayMode::RenderedSource)) {
        const bool showsSource = hasMode(mode, EmbedDisplayMode::Source) && !hasMode(mode, EmbedDisplayMode::Value);
        selectEmbedItem(*field.text, *field.object, showsSource ? SourceItem : ValueItem);
    } else if (const MString source = getCalcFieldSource(field); !source.isEmpty()) {
        renderItem<EditMarkupReader>(field, NameItem, source);
    }
    setHighlight(field, hasMode(mode, EmbedDisplayMode::Highlighted));
}

void setEmbedsDisplayMode(MFormattedText& text, EmbedDisplayMode mode) {
    const CalcFieldList fields = collectCalcFields(text);
    if (fields.empty()) return;
    const EmbedSelectionScope selection(*fields.front().text);
    for (const CalcFieldHandle& field : fields) setCalcFieldMode(field, mode);
}

int convertEmbedTexts(MFormattedText& text, const FieldConverter& converter) {
    const CalcFieldList fields = collectCalcFields(text);
    for (const CalcFieldHandle& field : fields) convertCalcField(field, converter);
    return static_cast<int>(fields.size());
}

int showEmbedValues(MFormattedText& text, const FieldConverter& converter) {
    const CalcFieldList fields = collectCalcFields(text);
    if (fields.empty()) return 0;
    EmbedSelectionScope selection(*fields.front().text);
    for (const CalcFieldHandle& field : fields) {
        // Nothing is entered under the selection scope, so a field that was showing its value when its numbers were
        // put in place, or found in place, shows it still: showing it again would only mark it for measuring anew.
        if (convertShown(field, converter, &selection.place()) != NewNumbers::NotShown)
            setHighlight(field, false);
        else
            setCalcFieldMode(field, EmbedDisplayMode::Value);
    }
    return static_cast<int>(fields.size());
}

std::vector<FieldHandle> collectDateFields(MFormattedText& text) {
    return collectFields(text, TemplateCode::DateField);
}

void updateDateField(const FieldHandle& field) {
    constexpr int kLastYearOfThisCentury = 79;
    const MString date = currentDateText();
    const int yearStart = date.length() - 2;
    const int year = date.substring(yearStart).toLong().value_or(0);
    setItem(field, ValueItem,
            date.substring(0, yearStart) + MString(year + (year <= kLastYearOfThisCentury ? 2000 : 1900)));
}

void updateDateFields(MFormattedText& text) {
    for (const FieldHandle& field : collectDateFields(text)) updateDateField(field);
}

void insertDateField(MFormattedText& text) {
    insertField(text, TemplateCode::DateField);
    updateDateFields(text);
}

std::vector<FieldHandle> collectPageNumberFields(MFormattedText& text) {
    return collectFields(text, TemplateCode::PageNumberField);
}

void setPageNumberField(const FieldHandle& field, int page, int form) {
    const MString formPrefix = form == 0 ? MString() : MString(static_cast<char16_t>(u'A' + form - 1)) + u'-';
    setItem(field, ValueItem, formPrefix + MString(page));
}

void setPageNumberFields(MFormattedText& text, int page, int form) {
    for (const FieldHandle& field : collectPageNumberFields(text)) setPageNumberField(field, page, form);
}

void showPageNumberPlaceholders(MFormattedText& text) {
    for (const FieldHandle& field : collectPageNumberFields(text)) setItem(field, ValueItem, "#");
}

void insertPageNumberField(MFormattedText& text) {
    insertField(text, TemplateCode::PageNumberField);
    showPageNumberPlaceholders(text);
}

} // namespace quillet
