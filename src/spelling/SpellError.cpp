/*
 * Stores the engine's error code in one file-local variable, which all engine contexts share.
 */
#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

std::int16_t state = kSpellOk;

} // namespace

std::int16_t spellErrorState() {
    return state;
}

void spellClearError() {
    state = kSpellOk;
}

void spellFail(std::int16_t code) {
    state = code;
}

} // namespace quillet::spelling
