#pragma once

#include "calc/formula/CalcEngine.h"
#include "calc/markup/MarkupTranslator.h"

#include <optional>
#include <vector>

namespace quillet {

struct ComputedValue;
struct VariableReference;

/// Rewrites markup with an engine's values in place of the variable references, and with its computed fractions and
/// roots simplified. A negative value behind a sign turns that sign round: "x + -4" is written "x - 4".
class CalcTextReader final : public MarkupTranslator {
public:
    /// See `NumberSeparators::fromFormat` for `numberFormat`.
    CalcTextReader(std::u16string_view markup, MString& output, const CalcEngine& engine,
                   std::u16string_view numberFormat);

private:
    void readCode(MarkupCode code) override;
    void writeNumber(const VariableReference& reference);
    void writeString(const VariableReference& reference);
    void writeFraction();
    void writeRoot();
    void writeComputed(const ComputedValue& value);
    void writeParts(MarkupCode code);
    std::optional<Number> readOperand(TextCursor& text) const;
    bool absorbMinus();

    const CalcEngine& engine_;
    NumberSeparators separators_;
    std::vector<int> openStrings_; ///< The string variables whose values are being read.
    int stringsWritten_ = 0;
};

/// A numeric variable as it is shown, with its own decimals or significant digits.
MString formatVariable(const CalcValue& variable, CalcFormat format);

/// While one of these lives, a plus in front of a negative value is dropped, and the value keeps its own sign.
class ExportKeepsValueSign {
public:
    ExportKeepsValueSign();
    ~ExportKeepsValueSign();
    ExportKeepsValueSign(const ExportKeepsValueSign&) = delete;
    ExportKeepsValueSign& operator=(const ExportKeepsValueSign&) = delete;

private:
    bool previous_;
};

} // namespace quillet
