#pragma once

#include "calc/formula/Formula.h"
#include "util/MString.h"

#include <vector>

namespace quillet {

/// A readable account of the last run of a question's two texts, in the order of their statements.
struct CalcNameLists final : CalcListener {
    struct Generated {
        MString name;       ///< "3", or "$3" for a string.
        int listGroup = 0;  ///< Shared by the variables of one list; 0 for a variable on its own.
        MString definition; ///< "rand(2,9)", "prime(2,50)", a constant, or a list as it is written.
        MString value;      ///< Markup; that of a string or a list element may refer to other variables.
    };
    struct Calculated {
        MString name;
        MString statement; ///< From behind the variable's number.
        MString value;
    };

    std::vector<MString> askedTexts; ///< The markup whose values were asked for since that run, each once.
    std::vector<Generated> generatedVariables;
    std::vector<MString> generationClauses;
    std::vector<Calculated> calculatedVariables;
    std::vector<MString> calculationClauses;

    /// Empties every list and keeps the room they took, which every draw of a question fills again.
    void clear();

    void generated(const CalcValue& variable, int listGroup, std::u16string_view rule, CalcEngine& engine) override;
    void calculated(int number, std::u16string_view statement, CalcEngine& engine) override;
    void conditionTested(bool inGeneration, std::u16string_view clause) override;
};

} // namespace quillet
