#pragma once

#include "model/text/ColorCode.h"

#include <cstdint>
#include <optional>
#include <span>

/// What the style and colour commands stand for.
namespace quillet {

enum class Cmd : std::int32_t;

struct StyleCommand {
    Cmd command;
    std::uint32_t bits; ///< Of `TextStyle`.
};
struct ColorCommand {
    Cmd command;
    ColorCode color;
};

[[nodiscard]] std::span<const StyleCommand> styleCommands();
[[nodiscard]] std::span<const ColorCommand> colorCommands();

/// Nothing for any other command.
[[nodiscard]] std::optional<std::uint32_t> styleOfCommand(Cmd command);
[[nodiscard]] std::optional<ColorCode> colorOfCommand(Cmd command);

/// Whether the item for `bits` is checked for a selection of that style.
[[nodiscard]] constexpr bool hasStyle(std::uint32_t style, std::uint32_t bits) {
    return bits == 0 ? style == 0 : (style & bits) != 0;
}

} // namespace quillet
