#pragma once

#include "commands/structure/CDeleteCommand.h"
#include "util/Errors.h"

#include <optional>

namespace quillet {

/// Deletes, unasked and for good, the questions of those types that a study guide cannot hold. Not done when there are
/// none.
class CRemoveIllegalQuestions final : public CDeleteCommand {
public:
    explicit CRemoveIllegalQuestions(VDocumentWindow& window);

private:
    bool prepare() override;
    void recoverFromFailure() override { quiet_.reset(); }

    /// The window would tell of every section that it has to refill.
    std::optional<ErrorLogScope> quiet_;
};

} // namespace quillet
