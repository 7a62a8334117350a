#pragma once

#include "calc/markup/MarkupTranslator.h"
#include "util/MString.h"

#include <cstdint>
#include <string_view>

namespace quillet {

/// Writes question markup as XHTML with MathML for systems that regenerate a question themselves: text styles become
/// `xhtml:` elements, constructs `mathml:` elements, and algorithmic variables `variable` elements that the receiving
/// system fills in. Text outside codes is copied as it stands; the markup's "<", ">" and "&" come from symbol codes.
///
/// A writer is made for one text and run once. It has no value source, so fields are copied unchanged.
class XhtmlMarkupWriter : public MarkupTranslator {
public:
    /// With `closeVariables`, every `variable` element ends in "/>"; without, its start tag is left open for the
    /// caller to close. `markup` and `output` must outlive the writer.
    XhtmlMarkupWriter(std::u16string_view markup, MString& output, bool closeVariables);

    /// The whole of a text.
    [[nodiscard]] static MString convert(std::u16string_view markup, bool closeVariables);

    /// Closes every open style once the outermost run is done.
    std::size_t run() override;

protected:
    void emit(char16_t unit) override;
    void readCode(MarkupCode code) override;

private:
    /// Open text styles; each bit is one element.
    enum Style : std::uint32_t {
        kBold = 0x1,
        kUnderline = 0x4,
        kSuperscript = 0x1000,
        kSubscript = 0x2000,
    };

    void closeStyles();
    void openStyles();
    void switchStyle(MarkupCode code);

    /// Runs `body` as a math construct: styles are closed around it and restored after it, and a construct at the
    /// top level is wrapped in one `mathml:math`.
    template <typename Body>
    void writeMath(Body&& body);
    /// Converts one part with the present styles open around it.
    void writePart();

    void writeBracket(char16_t opening, char16_t closing);
    void writeFraction();
    bool isComputedFractionAt() const;
    void writeComputedFraction();
    void writeRoot();
    void writeComputedRoot();
    void writeQuotient();
    void writeBigOperator(std::u16string_view symbol);
    void writeSymbol();
    void writeGraphic();
    void writePlot();
    void writeVariable();
    void writeScriptTemplate();

    /// Replaces a sign that the output ends with by its MathML operator.
    void markSignBeforeVariable();
    void closeVariable();

    std::uint32_t styles_ = 0;
    bool closeVariables_;
};

/// The format that options such as ":$:2:N" give in the receiving system's picture notation ("$##" here). No options
/// give ",".
[[nodiscard]] MString pictureFormatOf(std::u16string_view options);

/// The short form in which a computed fraction or root names its parts: "v" and the variable for a plain variable,
/// otherwise "t", then "c" and the number or "v" and the variable, then "n" when negative.
[[nodiscard]] MString compactReferenceOf(const MString& converted);

} // namespace quillet
