#pragma once

#include <cstdint>

namespace quillet::spelling {

/// What went wrong in the engine. Operations answer these, negative, and leave them in the engine's error state.
enum SpellError : std::int16_t {
    kSpellOk = 0,
    kSpellNoMemory = -1,
    kSpellCannotOpen = -2,
    /// Lexicon magic numbers wrong, or a user or suggestion dictionary whose first line is not its header.
    kSpellWrongKind = -3,
    /// The phonetic scanner failed; also the lexicon's answer, without the state being set, after its last word.
    kSpellScanner = -4,
    kSpellBadContextOnDestroy = -7,
    kSpellReadFailed = -8,
    kSpellWriteFailed = -9,
    kSpellNotValid = -10,
    kSpellBadContext = -11,
    kSpellWrongType = -12,
    kSpellCancelled = -13,
};

/// The error state, one value for the whole process: 0, or the first failure since the current operation began.
/// Each public operation clears it on entry, so what is read after one belongs to that one.
[[nodiscard]] std::int16_t spellErrorState();
void spellClearError();
/// Records `code`. Steps that fail record their code; loops read the state after each step and stop at a failure.
void spellFail(std::int16_t code);
[[nodiscard]] inline bool spellFailed() {
    return spellErrorState() < 0;
}

} // namespace quillet::spelling
