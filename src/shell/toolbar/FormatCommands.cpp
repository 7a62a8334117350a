/*
 * Holds the two tables that tie style and colour commands to their values, and looks them up by
 * command. The toolbar walks the same tables to mark its menus and draw the colour swatches, so an
 * entry added here reaches both uses.
 */
#include "shell/toolbar/FormatCommands.h"

#include "model/text/ParagraphFormat.h"
#include "richtext/format/StyleInfo.h"
#include "widgets/CommandIDs.h"

#include <algorithm>

namespace quillet {
namespace {

// Bits come either from TextStyle or, through rtItemBit, from RtStyleItem; both kinds share one
// 32-bit mask that hasStyle tests.
constexpr StyleCommand kStyleCommands[] = {
    {Cmd::StylePlain, TextStyle::Plain},
    {Cmd::StyleBold, TextStyle::Bold},
    {Cmd::StyleItalic, TextStyle::Italic},
    {Cmd::StyleUnderline, TextStyle::Underline},
    {Cmd::StyleDoubleUnderline, TextStyle::DoubleUnderline},
    {Cmd::StyleWordUnderline, rtItemBit(RtStyleItem::WordUnderline)},
    {Cmd::StyleDottedUnderline, rtItemBit(RtStyleItem::DottedUnderline)},
    {Cmd::StyleStrikeout, TextStyle::Strikeout},
    {Cmd::StyleSuperscript, TextStyle::Superscript},
    {Cmd::StyleSubscript, TextStyle::Subscript},
    {Cmd::StyleAllCaps, rtItemBit(RtStyleItem::AllCaps)},
    {Cmd::StyleAllLowerCase, rtItemBit(RtStyleItem::AllLowerCase)},
    {Cmd::StyleSmallCaps, TextStyle::SmallCaps},
    {Cmd::StyleOverline, TextStyle::Overline},
    {Cmd::StyleBoxed, rtItemBit(RtStyleItem::Boxed)},
};

// ColorCode::Rgb has no entry, so colorOfCommand never returns it.
constexpr ColorCommand kColorCommands[] = {
    {Cmd::ColorBlack, ColorCode::Black},
    {Cmd::ColorGray, ColorCode::Gray},
    {Cmd::ColorRed, ColorCode::Red},
    {Cmd::ColorGreen, ColorCode::Green},
    {Cmd::ColorBlue, ColorCode::Blue},
    {Cmd::ColorYellow, ColorCode::Yellow},
    {Cmd::ColorCyan, ColorCode::Cyan},
    {Cmd::ColorMagenta, ColorCode::Magenta},
    {Cmd::ColorLightGray, ColorCode::LightGray},
};

} // namespace

// The span views a constant table and stays valid for the whole run.
std::span<const StyleCommand> styleCommands() {
    return kStyleCommands;
}

std::span<const ColorCommand> colorCommands() {
    return kColorCommands;
}

// Test the optional itself, not the bits in it: hasStyle allows for a style whose bits are 0, and
// that is a found command, unlike an empty result.
std::optional<std::uint32_t> styleOfCommand(Cmd command) {
    const auto* found = std::ranges::find(kStyleCommands, command, &StyleCommand::command);
    return found == std::end(kStyleCommands) ? std::nullopt : std::optional{found->bits};
}

std::optional<ColorCode> colorOfCommand(Cmd command) {
    const auto* found = std::ranges::find(kColorCommands, command, &ColorCommand::command);
    return found == std::end(kColorCommands) ? std::nullopt : std::optional{found->color};
}

} // namespace quillet
