#pragma once

#include "model/text/MFont.h"
#include "platform/gfx/Geometry.h"
#include "render/devices/DrawingTerms.h"
#include "util/MRefPtr.h"

#include <optional>
#include <vector>

namespace quillet {

class MFormattedText;

/// The editor that a window lays over a text on its pages or in its outline. While it is open the element leaves its
/// area blank, and the window draws the editor after the elements. Areas are in the element tree's coordinates.
class InPlaceEditor {
public:
    struct Request {
        MRefPtr<MFormattedText> text; ///< The editor works on a copy.
        std::vector<gfx::Rect> areas; ///< That the text flows through, one for each piece.
        std::optional<MFont> style;   ///< For what is typed into a text that is still empty.
        EmbedDisplayMode displayMode; ///< Of its variables.
    };

    virtual ~InPlaceEditor() = default;

    /// Also takes the keyboard focus.
    virtual void open(const Request& request) = 0;
    /// The text has moved or grown. The caret stays where it is in the text.
    virtual void setAreaRects(const std::vector<gfx::Rect>& areas) = 0;
    /// Copies what was typed, if anything, into the request's text, and goes on.
    virtual void storeText() = 0;
    /// Lets go of the text without storing.
    virtual void close() = 0;
};

} // namespace quillet
