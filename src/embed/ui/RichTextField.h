#pragma once

#include "platform/kit/Message.h"
#include "util/MString.h"

/// A one-line field that shows and edits rich text:
///
///     {"canvas": "Name", "frame": true, "height": 20, "grow": 0, "proc": "richTextFieldProc"}
namespace quillet {

/// Gives the canvas a `CRichTextPanel` from its creation until its window closes.
void richTextFieldProc(kit::Message& message);

/// Before the field's window is realized, the first does nothing and the second answers an empty text.
void setRichTextFieldText(kit::Widget& field, const MString& text);
[[nodiscard]] MString getRichTextFieldText(const kit::Widget& field);

} // namespace quillet
