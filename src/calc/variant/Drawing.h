#pragma once

#include "calc/formula/Formula.h"
#include "calc/variant/StoredValues.h"

#include <string_view>
#include <vector>

/// Drawing a question's values until they pass its clauses. Nothing here is stored.
namespace quillet {

struct CalcTexts {
    std::u16string_view generation;
    std::u16string_view calculation;
};

struct DrawOutcome {
    bool succeeded = false;
    int rejectedCount = 0; ///< In the last attempt.
    /// The last draw, which its clauses judged: the engine holds what running the texts from these gives.
    StoredValues values, definitions;
    std::vector<Number> drawn;
    /// Whether that run gave a message, which the draw does not show.
    bool spoke = false;
};

/// The limit both on the draws that clauses may reject in one attempt and on the attempts.
inline constexpr int kMostDraws = 255;

/// Leaves the last draw in the engine, and shows no message. It tries to avoid the `earlier` values, but gives them
/// when the texts allow no others. Every draw is made, but one that cannot be judged otherwise than the one before it
/// is not judged again, so a question that no draw can mend fails at the cost of one.
DrawOutcome drawValues(const CalcTexts& texts, CalcEngine& engine, const StoredValues& earlier = {});

/// How many different draws turn up, from 1 to 100.
int countDraws(const CalcTexts& texts);

/// Runs every statement of both texts, whatever the clauses say.
void runCalcTexts(CalcListener& listener, const CalcTexts& texts, CalcEngine& engine, CalcDraw draw);

} // namespace quillet
