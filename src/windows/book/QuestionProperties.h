#pragma once

#include "model/base/ModelClasses.h"
#include "model/question/QuestionType.h"
#include "objectstore/DbTypes.h"
#include "util/MRefArray.h"
#include "util/MString.h"

#include <array>
#include <optional>

namespace quillet {

/// What can be set from a text. The last six take a resource's unique name, or an empty one for none.
enum class QuestionProperty : DbTag {
    Difficulty = QuestionTag::Difficulty,
    PageReference,
    Workspace,
    Topic = QuestionTag::Topic,
    Skill = QuestionTag::Skill,
    Objective = QuestionTag::Objective,
    User1 = QuestionTag::User1,
    User2 = QuestionTag::User2,
    Instruction = QuestionTag::Instruction,
};

/// What some questions have in common. A property on which they differ is left without a value.
struct QuestionProperties {
    /// Of the questions at or under these nodes.
    static QuestionProperties of(const NodeList& nodes);

    int questionCount = 0;
    MString idText;
    /// Dates are written as "Jan  1 2004".
    std::optional<MString> created, modified, lastUsed, variations;
    std::optional<QuestionType> type;
    std::optional<MString> difficulty, workspace, pageReference;
    /// Unique names; empty for none.
    std::optional<MString> instruction;
    std::array<std::optional<MString>, kDescriptors.size()> descriptors;
};

} // namespace quillet
