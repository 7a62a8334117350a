#pragma once

#include "util/MString.h"

namespace quillet {

class MNode;

/// One of a question's variables as a text shows it: "v3", or "v$3" for one that holds words.
struct VariableName {
    int number = 0;
    bool isString = false;

    /// The markup that a field reads its value from: "\v\o3\v" or "\v\o$3\v".
    [[nodiscard]] MString markup() const;
    /// What a field shows while the values are hidden: "v3".
    [[nodiscard]] MString shown() const;
};

/// Puts a field showing the variable's value at the caret of the text that was edited last in the window that shows
/// the question, stores that text in the question, and marks that window modified. Without such a text the teacher is
/// told where to click first, and nothing changes; false then.
bool insertVariableIntoQuestion(const MNode& question, VariableName variable, const char* insertButton);

} // namespace quillet
