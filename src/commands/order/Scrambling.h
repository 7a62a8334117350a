#pragma once

#include "util/MRefArray.h"

namespace quillet {

class MExam;

/// False for a test that is sorted by label, has fewer than two questions, or has a page break before any but the last.
bool canScramble(const MExam& exam);

/// The test's questions in a random order, which differs from the present one whenever these rules leave a choice:
///
/// - A pinned question keeps its place.
/// - Neighbours that share an instruction, a note or a matching group stay together, and so does a question without
///   an instruction with the question of its type before it, under whose instruction it stands.
/// - Every place keeps its display type, so that each form has the test's sections under the same headings, and a
///   place that begins with an instruction is only taken by questions that begin with one.
/// - In a sorted test only questions that are equal on the sort keys change places.
///
/// The test is not changed; hand the order to `MNode::reorderChildren`.
MRefArray<MNode> scrambledOrder(const MExam& exam);

} // namespace quillet
