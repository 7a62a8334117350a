#pragma once

#include "platform/kit/Message.h"

#include <cstdint>
#include <string>

/// What a rich-text widget tells its kit widget, and what it can be told through it.
namespace quillet {

class MCalcVariant;
struct RtEmbedRecord;
enum class EmbedDisplayMode : std::int16_t;

// From the text. `richTextAreaProc` does the usual thing about each.

/// `setClickClaimed` keeps the double click from selecting a word.
inline constexpr kit::Notice<gfx::Point> kTextDoubleClicked{20021};
inline constexpr kit::Notice<RtEmbedRecord> kDrawEmbed{20025};
inline constexpr kit::Notice<RtEmbedRecord> kMeasureEmbed{20030};
/// With the `RtKeyCode` that moved the caret; 0 after anything else.
inline constexpr kit::Notice<char16_t> kSelectionMoved{20028};
inline constexpr kit::Notice<> kTextChanged{20029};
inline constexpr kit::Notice<> kNextArea{20033};
inline constexpr kit::Notice<> kPreviousArea{20034};
/// A selection is being dragged, and the mouse is at this point.
inline constexpr kit::Notice<gfx::Point> kSelectionDragged{20036};
inline constexpr kit::Notice<RtEmbedRecord> kEmbedCalled{20037};
/// With the link's ID. `setClickClaimed` keeps the click from moving the caret.
inline constexpr kit::Notice<std::int32_t> kLinkClicked{20038};
/// A key with Ctrl or Meta that no menu took. A `CRichText` sends it to its window, the others to their panel.
inline constexpr kit::Notice<char16_t> kCommandKey{20040};
/// From the panels, before a key is typed: set it to 0 to drop it.
inline constexpr kit::Notice<char16_t> kCharacterTyped{20041};
/// A `CRichText` sends it to its parent after it has resized itself; the others ask their panel for room with it.
inline constexpr kit::Notice<> kTextHeightChanged{23000};

// To the text

/// By name, such as "~alpha_l".
inline constexpr kit::Notice<std::u16string> kInsertSymbol{20000};
inline constexpr kit::Notice<char16_t> kInsertCharacter{20002};
inline constexpr kit::Notice<> kInsertDateField{20026};
inline constexpr kit::Notice<> kInsertPageNumberField{20027};
inline constexpr kit::Notice<> kInsertNumberField{20039};

// To an editing window's edit panel

inline constexpr kit::Notice<EmbedDisplayMode> kDisplayModeChanged{23003};
inline constexpr kit::Notice<MCalcVariant> kVariablesChanged{23004};

} // namespace quillet
