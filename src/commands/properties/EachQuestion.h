#pragma once

#include "model/base/ChangeBatch.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "shell/VBusyWin.h"

#include <optional>

namespace quillet {

/// Hands each question of the leaves to `change` once, however many leaves share it, and records it as modified,
/// behind a progress window whose Cancel stops the command. The number of questions, or none when cancelled.
template <class Change>
std::optional<int> changeEachQuestion(const NodeList& leaves, const MString& progress, CCommand& command,
                                      ChangeBatch& batch, Change change) {
    VBusyWin busy{progress, command};
    busy.setStepCount(leaves.count());
    MRefArray<MQuestion> done;
    for (const auto& leaf : leaves) {
        const auto question = leaf->getQuestion();
        if (!question || !done.appendUnique(question)) continue;
        change(*question);
        batch.addModified(question);
        busy.step();
        if (busy.isCancelled()) return std::nullopt;
    }
    return done.count();
}

} // namespace quillet
