#pragma once

#include "util/MRefPtr.h"

namespace quillet {

class MDocument;

/// The program's own side of the clipboard, where the graphics and plots of copied text wait to be pasted.
class TextClipboard {
public:
    virtual MRefPtr<MDocument> getDocument() = 0;
    /// Text was cut or copied. Told before its resources arrive.
    virtual void refresh() = 0;

protected:
    ~TextClipboard() = default;
};

/// Not owned. Without one, cut, copy and paste carry no resources from file to file.
void setTextClipboard(TextClipboard* clipboard);

} // namespace quillet
