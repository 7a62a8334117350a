#pragma once

#include <functional>

namespace quillet::gfx {

/// Hears of a character that no installed font has, the first time any text measures or draws it: once for each
/// character in the life of the process, on the thread that measures text. Answers the notice it replaces; an empty
/// one hears nothing.
using MissingCharacterNotice = std::function<void(char32_t)>;
MissingCharacterNotice setMissingCharacterNotice(MissingCharacterNotice notice);

} // namespace quillet::gfx
