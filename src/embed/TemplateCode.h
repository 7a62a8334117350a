#pragma once

#include <cstdint>

namespace quillet {

/// What an embedded object of a text is. The values are stored.
enum class TemplateCode : std::int16_t {
    None = 0,
    Slot = -1, ///< A place to type in.

    Fraction = -2,
    MixedNumber = -3,
    SquareRoot = -4,
    NthRoot = -5,
    LongDivision = -6,
    LongDivisionWithQuotient = -7,
    SyntheticDivision = -8,
    SinkingFund = -9,
    Amortization = -10,
    StackedText = -46,
    Permutation = -47,
    Cis = -69,
    SmallFraction = -120, ///< Builds a `Fraction`.

    Superscript = -11,
    Subscript = -12,
    SuperSubscript = -13,
    OverText = -14,
    UnderText = -15,
    OverUnderText = -16,

    Overbar = -17,
    Underbar = -18,
    DoubleOverbar = -19,
    DoubleUnderbar = -20,
    Arc = -21,
    Hat = -22,
    Tilde = -23,
    Accent = -44,
    Umlaut = -45,
    Prime = -27,
    DoublePrime = -28,
    TriplePrime = -29,

    RightRay = -24,
    LeftRay = -25,
    DoubleRay = -26,
    RightUnderRay = -121,
    LeftUnderRay = -122,
    DoubleUnderRay = -123,
    /// Arrows that reach past their label: the large ones lie under it, the small ones over it.
    LabelLargeRightArrow = -50,
    LabelSmallRightArrow = -51,
    LabelLargeLeftArrow = -52,
    LabelSmallLeftArrow = -53,
    LabelLargeDoubleArrow = -54,
    LabelSmallDoubleArrow = -55,
    /// Arrows in the line, with a label over or under them.
    LabelArrowLeftOver = -63,
    LabelArrowRightOver = -64,
    LabelArrowDoubleUnder = -65,
    LabelArrowLeftUnder = -66,
    LabelArrowRightUnder = -67,
    LabelArrowDoubleOver = -68,

    Integral = -30,
    IntegralWithLimits = -31,
    Sum = -32,
    SumWithLimits = -33,
    Product = -34,
    Coproduct = -35,
    Union = -36,
    Intersection = -37,
    ProductWithLimits = -201,
    CoproductWithLimits = -202,
    UnionWithLimits = -203,
    IntersectionWithLimits = -204,

    Overbrace = -38,
    Underbrace = -39,
    OverUnderBrace = -119,
    Box = -40,
    Overbracket = -41,
    Underbracket = -42,
    OverUnderBracket = -43,
    Slash = -56,
    SlashBox = -57,

    Determinant = -101,
    Matrix = -102,
    AugmentedMatrix = -103,
    RowChart = -104,
    ColumnChart = -105,
    TwoWayTable = -106,
    GenericTable = -107,
    AlignedRows = -108, ///< Three columns: left side, relation, right side.
    ColumnRows = -109,
    Tableau1 = -124,
    Tableau2 = -125,
    Tableau3 = -126,

    CalcField = -60,
    Graphic = -61,
    FunctionPlot = -62,
    Container = -70,
    DateField = -71,
    PageNumberField = -72,
    NumberField = -73,

    // Parts, which exist only inside a template
    Dividend = -110,
    LimitStack = -111,
    ScriptStack = -112,
    Cell = -113,
    Row = -114,
    Exponent = -115,
    SubscriptPart = -116,
    SyntheticDivisor = -117,
    SyntheticRows = -118,
    Radicand = -127,
    Quotient = -205,
};

[[nodiscard]] constexpr bool isBetween(TemplateCode code, TemplateCode lowest, TemplateCode highest) {
    return lowest <= code && code <= highest;
}

/// The grids that `insertMatrix` builds.
[[nodiscard]] constexpr bool isMatrixCode(TemplateCode code) {
    return isBetween(code, TemplateCode::GenericTable, TemplateCode::Determinant) ||
           isBetween(code, TemplateCode::Tableau3, TemplateCode::Tableau1);
}

[[nodiscard]] constexpr bool isResourceCode(TemplateCode code) {
    return code == TemplateCode::Graphic || code == TemplateCode::FunctionPlot;
}

/// What stands at one side of an object and grows with it.
enum class Fence : std::uint8_t { None, Parenthesis, Bar, DoubleBar, Bracket, DoubleBracket, Angle, Brace };

/// The left `Fence` in the low byte and the right one in the high byte.
using DelimiterCode = std::uint16_t;

[[nodiscard]] constexpr DelimiterCode makeDelimiterCode(Fence left, Fence right) {
    return static_cast<DelimiterCode>(static_cast<unsigned>(left) | static_cast<unsigned>(right) << 8);
}
[[nodiscard]] constexpr DelimiterCode makeDelimiterCode(Fence both) {
    return makeDelimiterCode(both, both);
}
[[nodiscard]] constexpr Fence leftFence(DelimiterCode code) {
    return static_cast<Fence>(code & 0xFF);
}
[[nodiscard]] constexpr Fence rightFence(DelimiterCode code) {
    return static_cast<Fence>(code >> 8);
}

/// What surrounds an object.
struct TemplateDecorations {
    DelimiterCode delimiters = 0;
    std::int16_t mark = 0; ///< 1 to 4 for a character before the left fence.

    [[nodiscard]] constexpr bool hasMark() const { return mark >= 1 && mark <= 4; }
    bool operator==(const TemplateDecorations&) const = default;
};

} // namespace quillet
