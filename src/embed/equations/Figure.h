#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "util/ShortArray.h"

#include <string>
#include <vector>

namespace quillet {

struct RtSubref;

/// Something to be placed: a part of a template, or the template's own text. Text counts as high as its capitals and as
/// deep as its descenders, without the room that a line leaves round them.
struct MathBox {
    RtSubref* part = nullptr; ///< Null for the template's own text.
    double width = 0;
    double ascent = 0;
    double descent = 0;
};

/// How one template looks: where its parts stand and what is drawn round them. (0, 0) is the left end of its baseline,
/// and y grows downwards. Its extent grows to hold whatever is added.
struct Figure {
    struct Placed {
        MathBox box;
        gfx::Point origin;
    };
    struct Glyphs {
        gfx::Font font;
        std::u16string text;
        gfx::Point origin;
    };

    /// Text stands on whole points, so the answer is where the box went.
    gfx::FineRect place(const MathBox& box, double x, double y = 0);
    void draw(gfx::Path path);
    /// Answers the bounds of the ink.
    gfx::FineRect write(const gfx::Font& font, std::u16string text, double x, double y);
    /// Makes room at either side. On the left that moves everything, by the whole points that are answered.
    int padLeft(double room);
    void padRight(double room) { width += room; }
    void cover(gfx::FinePoint point);

    double width = 0;
    double ascent = 0;
    double descent = 0;
    /// Nearly every template places one to three parts, and those stand in the figure itself.
    ShortArray<Placed, 4> placed;
    std::vector<gfx::Path> paths;
    std::vector<Glyphs> glyphs;
};

} // namespace quillet
