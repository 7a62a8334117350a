#pragma once

#include "calc/formula/CalcEngine.h"

#include <string_view>

/// Running a question's two texts. Each is a list of statements followed by clauses that reject a draw:
///
///     generation    \v1(2,9) \v2(0,1):2 \v3(2,50):p \v4,\v$1({3,three\x}{4,four\x}) n(\v1=\v4)
///     calculation   \v5(\v1 \v2 *):2 \v6((\v1>\v4)?\v1:\v4) n(\v5>8&\v6<3)
namespace quillet {

/// Hears of every statement and clause that is run.
class CalcListener {
public:
    virtual ~CalcListener() = default;

    /// `rule` runs from the opening bracket. Variables that one list defines together share a `listGroup`, counted
    /// from 1; it is 0 for all others.
    virtual void generated(const CalcValue& /*variable*/, int /*listGroup*/, std::u16string_view /*rule*/,
                           CalcEngine&) {}
    /// `statement` runs from behind the variable's number.
    virtual void calculated(int /*number*/, std::u16string_view /*statement*/, CalcEngine&) {}
    /// `clause` is what stands between the brackets. The conditions of conditional statements are not told.
    virtual void conditionTested(bool /*generating*/, std::u16string_view /*clause*/) {}

    /// Whether the generation text, not the calculation text, was run last.
    bool generating = false;
};

enum class CalcDraw {
    Afresh,     ///< Empties the table and draws new values.
    KeepValues, ///< The table holds stored values and choices, in the order of their definitions.
};

/// Answers the rest of the text, behind the statements. A range draws the exact decimal of its places, and only one
/// that a file's single gives back as itself, unless it holds none, which it knows before it draws; kept values are
/// read back as that decimal. Bounds beyond the range of doubles are drawn from exactly.
std::u16string_view generateCalcValues(CalcListener& listener, std::u16string_view text, CalcEngine& engine,
                                       CalcDraw draw);

/// Stops at the first error. Answers the rest of the text, behind the statements that were run.
std::u16string_view calculateCalcValues(CalcListener& listener, std::u16string_view text, CalcEngine& engine);

enum class CalcClauses {
    UntilTrue, ///< Answers whether any clause is true.
    All,       ///< Runs every clause and answers for the last.
};

/// A clause is true when all its comparisons are, compared exactly. False at once when an error is flagged.
bool testCalcConditions(CalcListener& listener, std::u16string_view text, CalcEngine& engine,
                        CalcClauses clauses = CalcClauses::UntilTrue);

} // namespace quillet
