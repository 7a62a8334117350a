#pragma once

#include "util/MRefArray.h"

namespace quillet {

class MExam;

/// False for a test that is sorted by label, has fewer than two questions, or has a page break before any but the last.
bool canScramble(const MExam& exam);

/// The test's questions in a random order, which differs from the present one whenever these rules leave a choice:
///
/// - A pinned question keeps its place.
/// - Neighbours that share an instruction, a note or a matching group stay together.
/// - In the teacher's own order, the questions of one display type come together between pinned questions, in the
///   order in which the types first appear, so that each type shows under one heading.
/// - In a sorted test every place keeps its display type, and only questions that are equal on the sort keys change
///   places.
///
/// The test is not changed; hand the order to `MNode::reorderChildren`.
MRefArray<MNode> scrambledOrder(const MExam& exam);

} // namespace quillet
