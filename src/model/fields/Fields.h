#pragma once

#include "model/text/MFormattedText.h"

#include <functional>
#include <vector>

/// Embedded objects whose text the program computes. On a text that cannot be loaded, nothing here does anything.
namespace quillet {

struct RtSubref;

/// A field, and a hold on its text. Good until the field is deleted.
struct FieldHandle {
    FormattedTextAccess text;
    RtSubref* object = nullptr;
};
using CalcFieldHandle = FieldHandle;
using CalcFieldList = std::vector<FieldHandle>;

// Calculation fields: a variable or formula in a question. Each keeps its source, and shows one of three texts.

enum class EmbedDisplayMode : std::int16_t {
    Value = 1,
    Source = 2,
    RenderedSource = 4,
    Highlighted = 8, ///< Added to any of the others.
};

[[nodiscard]] constexpr EmbedDisplayMode operator|(EmbedDisplayMode a, EmbedDisplayMode b) {
    return static_cast<EmbedDisplayMode>(static_cast<int>(a) | static_cast<int>(b));
}
[[nodiscard]] constexpr bool hasMode(EmbedDisplayMode mode, EmbedDisplayMode part) {
    return (static_cast<int>(mode) & static_cast<int>(part)) != 0;
}

/// From a field's source to the markup of its value. May be empty.
using FieldConverter = std::function<MString(const MString& source)>;

[[nodiscard]] CalcFieldList collectCalcFields(MFormattedText& text);
/// One undoable paste at the selection. Without a converter the value reads "UNDEFINED".
void insertCalcField(MFormattedText& text, const MString& name, const MString& source, EmbedDisplayMode mode,
                     const FieldConverter& converter = {});

void setCalcFieldName(const CalcFieldHandle& field, const MString& name);
[[nodiscard]] MString getCalcFieldSource(const CalcFieldHandle& field);
void setCalcFieldSource(const CalcFieldHandle& field, const MString& source);
/// Makes the markup the field's value.
void setCalcFieldMarkup(const CalcFieldHandle& field, const MString& markup);
/// Computes the value from the source; without a converter it is the source itself.
void convertCalcField(const CalcFieldHandle& field, const FieldConverter& converter);

/// Never says `Highlighted`.
[[nodiscard]] EmbedDisplayMode getCalcFieldMode(const CalcFieldHandle& field);
void setCalcFieldMode(const CalcFieldHandle& field, EmbedDisplayMode mode);

/// Both work on every calculation field and keep the selection. The second answers how many there are.
void setEmbedsDisplayMode(MFormattedText& text, EmbedDisplayMode mode);
int convertEmbedTexts(MFormattedText& text, const FieldConverter& converter);
/// The two above in one pass, with `Value`: computes each field's value and shows it. Answers how many there are.
int showEmbedValues(MFormattedText& text, const FieldConverter& converter);

// Dates, as "MM/DD/YYYY"

[[nodiscard]] std::vector<FieldHandle> collectDateFields(MFormattedText& text);
void updateDateField(const FieldHandle& field);
void updateDateFields(MFormattedText& text);
void insertDateField(MFormattedText& text);

// Page numbers: "12", or "B-12" on form 2; "#" while the text is edited

[[nodiscard]] std::vector<FieldHandle> collectPageNumberFields(MFormattedText& text);
void setPageNumberField(const FieldHandle& field, int page, int form = 0);
void setPageNumberFields(MFormattedText& text, int page, int form = 0);
void showPageNumberPlaceholders(MFormattedText& text);
void insertPageNumberField(MFormattedText& text);

} // namespace quillet
