#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Port.h"

#include <string>
#include <variant>
#include <vector>

namespace quillet::gfx {

/// What an area is covered with.
struct Ink {
    Color color;
    Color blank = kWhite;
    Pattern pattern = kSolidPattern;
    Transfer mode = Transfer::Copy;
};

[[nodiscard]] inline Ink penInk(const PortState& state) {
    return {state.foreColor, state.backColor, state.pen.pattern, state.pen.mode};
}

/// One drawing call, as a port hands it to its surface. The rest of its look is in the port's state.
struct Mark {
    struct Line {
        Point from;
        Point to;
    };
    struct Frame {
        Shape shape;
    };
    struct Fill {
        Shape shape;
        Ink ink;
    };
    struct Highlight {
        Region area;
    };
    /// Starts at the pen, on a baseline turned `turn` degrees counter-clockwise about it.
    struct Text {
        std::u16string units;
        double turn = 0;
    };
    struct ImageCopy {
        Image image;
        Rect source;
        Rect destination;
        Transfer mode;
    };
    struct PictureCopy {
        Picture picture;
        Rect destination;
    };

    std::variant<Line, Frame, Fill, Highlight, Text, ImageCopy, PictureCopy, Path> what;
};

struct RecordedMark {
    Mark mark;
    PortState state;
};

struct Picture::Content {
    Rect frame;
    Size surface; ///< what the marks were drawn on; it is stretched over the frame
    std::vector<RecordedMark> marks;
    Bytes pict;
    bool placeholder = false;
};

struct PictureAccess {
    using Content = Picture::Content;

    /// The picture must not be empty.
    static const Content& contentOf(const Picture& picture) { return *picture.content_; }
    static Picture make(Content content) {
        Picture picture;
        picture.content_ = std::make_shared<const Content>(std::move(content));
        return picture;
    }
};

} // namespace quillet::gfx
