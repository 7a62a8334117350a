#pragma once

#include "calc/markup/MarkupReader.h"
#include "calc/markup/VariableValueSource.h"
#include "util/MString.h"

namespace quillet {

/// The base of the readers that write a text. By itself it copies markup, with every variable reference in group form
/// and, given a value source, every field with its present value.
class MarkupTranslator : public MarkupReader {
public:
    /// Empties `output`. All three must outlive the translator.
    MarkupTranslator(std::u16string_view markup, MString& output, VariableValueSource* values = nullptr);

    /// The whole of a text.
    static MString translate(std::u16string_view markup, VariableValueSource* values = nullptr);

protected:
    void emit(char16_t unit) override { output_ += unit; }
    void readCode(MarkupCode code) override;

    /// Translates the part at the cursor, and answers the result instead of writing it.
    MString captureNext();
    /// Whether a code other than a construct, a raise or a lower comes before the end of the enclosing root.
    bool hasMoreCodes();
    /// Writes the field with this source.
    void writeMacro(const MString& source);

    MString& output_;

private:
    void refreshMacro();
    void normalizeVariable();
    void copyVariableGroup();
    void copyUnits(std::size_t count);

    VariableValueSource* values_;
};

} // namespace quillet
