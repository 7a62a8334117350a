#pragma once

namespace quillet {

class MQuestion;

/// Whether the two questions stand under one instruction: the same one, or two of the same text, as a test holds
/// after a sort has brought together runs that each got their own copy.
[[nodiscard]] bool shareInstruction(const MQuestion* first, const MQuestion* second);

} // namespace quillet
