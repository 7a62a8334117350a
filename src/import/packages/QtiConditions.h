#pragma once

#include "util/MString.h"

#include <optional>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace quillet {

/// The response conditions ("respcondition") of a QTI item's "resprocessing": what each asks of a response, and
/// whether meeting it earns credit.

/// The conditions after the "outcomes", or all of them when there are none; nothing for null.
[[nodiscard]] std::vector<const tinyxml2::XMLElement*> conditionsOf(const tinyxml2::XMLElement* processing);

/// True when one of the condition's "setvar" raises the score: "Set" (the action when none is named) or "Add" of a
/// value above nothing, "Multiply" by more than one, "Divide" by less than one. "Subtract" never does, and neither
/// does a value of 0, a negative one or one that is no number.
[[nodiscard]] bool givesCredit(const tinyxml2::XMLElement& condition);
/// True when one of its "setvar" lowers the score: "Subtract" or "Set" below nothing, "Multiply" by less than one.
[[nodiscard]] bool takesCreditAway(const tinyxml2::XMLElement& condition);

/// What meeting a condition sets the score to, against the item's full credit.
struct SetCredit {
    double points = 0;
    /// The maximum that the outcomes declare, or the highest score that a condition of the item sets if that is more.
    double full = 0;

    /// Meeting the condition earns part of the credit, not all of it.
    [[nodiscard]] bool isPartial() const { return points < full; }
    /// As a note says it: "50 of 100", or "50 points" when the maximum is left open.
    [[nodiscard]] MString wording() const;
};

/// For a condition that gives credit by setting the score (the highest "Set" above nothing, "SCORE.max" counting as
/// the maximum that the outcomes declare for it): what it sets. Nothing for one that gives none or only adds to it.
[[nodiscard]] std::optional<SetCredit> creditSetBy(const tinyxml2::XMLElement& condition);

/// Limits and partial matches ("vargte", "varlt", "varsubstring" ...) that a response must meet together: a range of
/// numbers, say, which a key of single answers cannot hold.
struct ResponseRange {
    std::vector<const tinyxml2::XMLElement*> limits;

    /// The one answer that the range accepts, when it is "at least x and at most x".
    [[nodiscard]] std::optional<MString> onlyValue() const;
    /// As a note says it: at least "41.5" and at most "42.5".
    [[nodiscard]] MString wording() const;
};

/// What a condition's "conditionvar" asks of the response.
struct ConditionTerms {
    /// The "varequal" that it requires or accepts, inside "and" and "or" too; never one under "not".
    std::vector<const tinyxml2::XMLElement*> equal;
    /// The limits that hold together (those of the "conditionvar" itself, or of one "and") as one range each; a
    /// limit that is an alternative of an "or" as a range of its own.
    std::vector<ResponseRange> ranges;
};

[[nodiscard]] ConditionTerms termsOf(const tinyxml2::XMLElement* condition);

} // namespace quillet
