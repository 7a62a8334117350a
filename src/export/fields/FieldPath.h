#pragma once

#include "util/MString.h"

#include <vector>

/// The dotted paths by which export scripts name fields, as the question and plot resolvers read them.
namespace quillet {

/// One component of a field path: a tag and what its brackets hold.
struct FieldPathComponent {
    MString tag;
    MString argument;
};

/// "answer[question.answer.count].body" as its two components: dots inside brackets separate nothing, brackets nest
/// and keep their inner brackets, and whatever follows a component's first bracket belongs to its argument.
[[nodiscard]] std::vector<FieldPathComponent> splitFieldPath(const MString& path);

/// Whether export scripts may name the tag, whether or not a resolver gives it a value; the empty tag counts.
[[nodiscard]] bool isFieldTag(const MString& tag);

/// "3", "-3" or " +3 ": a path ending in such a component gives the number itself.
[[nodiscard]] bool isWholeNumber(const MString& text);

} // namespace quillet
