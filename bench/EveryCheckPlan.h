#pragma once

#include "tools/checks/TestPlan.h"

namespace quillet::bench {

/// A plan with every editorial check switched on, as a department runs them over a whole testbank before a term.
inline TestPlan everyCheckSwitchedOn() {
    TestPlan plan;
    plan.checkDescriptors = true;
    for (auto& descriptor : plan.descriptors) descriptor.on = true;
    plan.checkDifficultyRange = plan.checkBelow = plan.checkAbove = true;
    plan.lowerBound = 1;
    plan.upperBound = 4;
    plan.checkEmptyAnswers = plan.checkNoCorrectAnswer = plan.checkMoreThanOneCorrect = true;
    plan.checkEvaluatedAnswers = plan.checkOneInstruction = plan.checkBoldInstruction = plan.checkMissingLock = true;
    plan.checkGraphicFiles = plan.checkTransparentImages = plan.checkNumberLine = true;
    plan.checkGeneratedVariables = plan.checkCalculatedVariables = plan.checkRegeneration = true;
    plan.checkDuplicateAnswers = true;
    plan.triggerPhrases = {"all of the above", "none of the above"};
    return plan;
}

} // namespace quillet::bench
