/*
 * Translates embed type codes and fence codes into the marker names that template files use, and
 * sorts types into layout templates and computed fields. The answers come from constant tables and
 * plain comparisons, so no call changes any state and the order of calls does not matter. A name
 * found here is the key for a later search: `TranslatorTemplates` uses the embed marker to find
 * the line that says how the object is written.
 */
#include "translate/templates/Markers.h"

#include <algorithm>
#include <array>

namespace quillet {
namespace {

using enum TemplateCode;

// Searched from the top by type, so with two entries for one type the first would win. Some names
// begin with another name, such as `~slash_box` and `~slash`; the template search adds a tab to
// the name to keep them apart.
constexpr EmbedMarker kMarkers[] = {
    {CalcField, u"~variable"},
    {Slot, u"~general_templ"},
    {Graphic, u"~graphic"},
    {FunctionPlot, u"~function_plot"},
    {Container, u"~container"},
    {PageNumberField, u"~page"},
    {NumberField, u"~chapter"},
    {DateField, u"~date"},
    {Fraction, u"~fraction_templ"},
    {SmallFraction, u"~small_fraction"},
    {StackedText, u"~stackedtext"},
    {Permutation, u"~permutation"},
    {MixedNumber, u"~mixed_number"},
    {SquareRoot, u"~square_root_templ"},
    {NthRoot, u"~nth_root_templ"},
    {Radicand, u"~nth_root_base"},
    {LongDivision, u"~long_div_templ"},
    {LongDivisionWithQuotient, u"~long_div_quotient"},
    {Quotient, u"~quotient"},
    {Dividend, u"~dividend"},
    {LimitStack, u"~sub_stacked"},
    {ScriptStack, u"~stacked"},
    {Cell, u"~cell"},
    {Row, u"~row"},
    {SyntheticDivision, u"~synth_division"},
    {Cis, u"~cis_symbol"},
    {SinkingFund, u"~sinking_fund"},
    {Amortization, u"~amortization"},
    {Superscript, u"~superscript"},
    {Subscript, u"~subscript"},
    {SuperSubscript, u"~super_subscript"},
    {OverText, u"~overtext"},
    {UnderText, u"~undertext"},
    {OverUnderText, u"~over_under_text"},
    {DoubleOverbar, u"~double_overbar"},
    {Overbar, u"~overbar"},
    {DoubleUnderbar, u"~double_underbar"},
    {Underbar, u"~underbar"},
    {Arc, u"~combining_arc"},
    {Hat, u"~combining_hat"},
    {Tilde, u"~combining_tilde"},
    {Accent, u"~combining_accent"},
    {Umlaut, u"~combining_umlaut"},
    {LabelSmallRightArrow, u"~label_small_right_arrow"},
    {RightRay, u"~right_ray"},
    {LabelSmallLeftArrow, u"~label_small_left_arrow"},
    {LeftRay, u"~left_ray"},
    {LabelSmallDoubleArrow, u"~label_small_double_arrow"},
    {DoubleRay, u"~double_ray"},
    {LabelLargeRightArrow, u"~label_large_right_arrow"},
    {RightUnderRay, u"~right_under_ray"},
    {LabelLargeLeftArrow, u"~label_large_left_arrow"},
    {LeftUnderRay, u"~left_under_ray"},
    {LabelLargeDoubleArrow, u"~label_large_double_arrow"},
    {DoubleUnderRay, u"~double_under_ray"},
    {LabelArrowLeftOver, u"~label_arrow_left_over"},
    {LabelArrowRightOver, u"~label_arrow_right_over"},
    {LabelArrowDoubleOver, u"~label_arrow_double_over"},
    {LabelArrowLeftUnder, u"~label_arrow_left_under"},
    {LabelArrowRightUnder, u"~label_arrow_right_under"},
    {LabelArrowDoubleUnder, u"~label_arrow_double_under"},
    {Prime, u"~prime"},
    {DoublePrime, u"~double_prime"},
    {TriplePrime, u"~triple_prime"},
    {Integral, u"~plain_integral"},
    {IntegralWithLimits, u"~super_sub_integral"},
    {Sum, u"~plain_summation"},
    {SumWithLimits, u"~super_sub_summation"},
    {Product, u"~iterated_product"},
    {ProductWithLimits, u"~super_sub_iterated"},
    {Coproduct, u"~coproduct"},
    {CoproductWithLimits, u"~super_sub_coproduct"},
    {Union, u"~union_indefinite"},
    {UnionWithLimits, u"~super_sub_union"},
    {Intersection, u"~intersection_indefinite"},
    {IntersectionWithLimits, u"~super_sub_intersection"},
    {Overbrace, u"~overbrace"},
    {Underbrace, u"~underbrace"},
    {OverUnderBrace, u"~over_under_brace"},
    {Overbracket, u"~overbracket"},
    {Underbracket, u"~underbracket"},
    {OverUnderBracket, u"~overunderbracket"},
    {Determinant, u"~determinant"},
    {Matrix, u"~matrix"},
    {AugmentedMatrix, u"~augmented_matrix"},
    {RowChart, u"~row_chart"},
    {ColumnChart, u"~column_chart"},
    {TwoWayTable, u"~two_way_table"},
    {GenericTable, u"~generic_table"},
    {AlignedRows, u"~stacked_equal"},
    {ColumnRows, u"~aligned_stack"},
    {Slash, u"~slash"},
    {SlashBox, u"~slash_box"},
    {Box, u"~box_command"},
    {SyntheticRows, u"~synth_stacked"},
    {Exponent, u"~exponent"},
    {SubscriptPart, u"~subscript_element"},
    {SyntheticDivisor, u"~left_synth_div"},
    {Tableau1, u"~tableau1"},
    {Tableau2, u"~tableau2"},
    {Tableau3, u"~tableau3"},
};

// The position is the numeric fence code, so the order must follow those codes: position 1 gives
// `paren`, position 4 gives `bracket`.
constexpr std::array kFenceWords = {"none",    "paren",      "vertical_bar",  "norm",
                                    "bracket", "gr_integer", "angle_bracket", "brace"};

// Matrix types need no entry, because `isLayoutTemplate` recognises them through `isMatrixCode`.
// The order has no meaning, but each code must lie between -255 and 0 to fit the lookup table
// built from this list.
constexpr std::array kLayoutTemplates = {
    Fraction,
    SmallFraction,
    StackedText,
    MixedNumber,
    NthRoot,
    LongDivision,
    LongDivisionWithQuotient,
    Quotient,
    SyntheticDivision,
    SyntheticRows,
    SinkingFund,
    Amortization,
    Superscript,
    Subscript,
    SuperSubscript,
    ScriptStack,
    OverText,
    UnderText,
    OverUnderText,
    IntegralWithLimits,
    SumWithLimits,
    ProductWithLimits,
    CoproductWithLimits,
    UnionWithLimits,
    IntersectionWithLimits,
    LimitStack,
    Permutation,
    Cis,
    AlignedRows,
    ColumnRows,
};

} // namespace

std::span<const EmbedMarker> embedMarkers() {
    // The span and the names in it refer to static data, so callers may keep them.
    return kMarkers;
}

MString embedMarkerName(TemplateCode type) {
    const auto found = std::ranges::find(kMarkers, type, &EmbedMarker::type);
    return found == std::end(kMarkers) ? MString() : MString(found->name);
}

MString fenceMarkerName(DelimiterCode delimiters, FenceSide side) {
    const bool left = side == FenceSide::Left;
    // A negative code would turn into a huge unsigned value here, so the single comparison below
    // covers both ends of the range.
    const auto kind = static_cast<std::size_t>(left ? leftFence(delimiters) : rightFence(delimiters));
    if (kind >= kFenceWords.size()) return "~left_none";
    // Code 1 on the left gives `~left_paren`, code 4 on the right `~right_bracket`.
    return MString::concat(left ? "~left_" : "~right_", kFenceWords[kind]);
}

bool isLayoutTemplate(TemplateCode type) {
    // Every object of an equation is asked this while it is written, so the table is looked up by the negated code.
    static constexpr auto kByNegatedCode = [] {
        std::array<bool, 256> byCode{};
        // The table is computed at compile time, so a code that `at` finds outside it stops the
        // build instead of failing at run time.
        for (const TemplateCode code : kLayoutTemplates)
            byCode.at(static_cast<std::size_t>(-static_cast<int>(code))) = true;
        return byCode;
    }();
    // A type of -3 looks at index 3. A positive type becomes a huge index through the negation and
    // the cast, so it fails the size test instead of reading outside the table.
    const auto index = static_cast<std::size_t>(-static_cast<int>(type));
    return isMatrixCode(type) || (index < kByNegatedCode.size() && kByNegatedCode[index]);
}

bool isFieldEmbed(TemplateCode type) {
    return type == CalcField || type == DateField || type == PageNumberField || type == NumberField;
}

} // namespace quillet
