#pragma once

#include "model/text/MFormattedText.h"

namespace quillet {

/// The text whose engine document this is. For a document of a widget or the clipboard, a text that borrows it and
/// knows the file of its graphics.
[[nodiscard]] MRefPtr<MFormattedText> getOwnerText(RtDocument& doc);

/// An empty text that is never stored, and finds graphics where `doc` does.
[[nodiscard]] MRefPtr<MFormattedText> newScratchTextFor(RtDocument& doc);

} // namespace quillet
