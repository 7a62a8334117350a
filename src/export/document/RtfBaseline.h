#pragma once

#include "util/MString.h"

namespace quillet {

/// How far, in half-points, the translator lowers the most lowered picture of an RTF text, as
/// `{\dnN {\*\shppict...}}`: by its descent, so that its own baseline meets the text's. 0 when it lowers none.
[[nodiscard]] int rtfDeepestLowering(const MString& body);

} // namespace quillet
