#pragma once

#include "util/MString.h"

namespace quillet {

/// How far, in half-points, the translator lowers the most lowered picture of an RTF text, as
/// `{\dnN {\*\shppict...}}`: by its descent, so that its own baseline meets the text's. 0 when it lowers none.
[[nodiscard]] int rtfDeepestLowering(const MString& body);

/// The text with its pictures' baselines on its own in every word processor, for a line whose most lowered picture
/// is lowered by `depth`. Some word processors set every picture's bottom on the baseline whatever it asks; so the
/// text is raised instead, by `depth`, and each picture keeps its bottom on the line's baseline and gains, below its
/// drawing, what its own descent falls short of that depth. A depth of 0 leaves the text as it is.
[[nodiscard]] MString rtfOnTheBaseline(const MString& body, int depth);

} // namespace quillet
