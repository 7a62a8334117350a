#pragma once

#include "util/MString.h"

/// The fields that export scripts name: dotted paths such as "question.answer[2].body[TYPE_TEXT+TYPE_XML]", read
/// from the node being exported and the export command that is running. How their texts are written is in
/// `FieldText.h`.
namespace quillet {

class MNode;

/// "A" to "Z" for 1 to 26, then "A1" for 27, "Z1" for 52, "A2" for 53; empty below 1.
[[nodiscard]] MString choiceLabel(int number);

/// The resolver of every export script: the text of the path's field of the node, which may be null. A path whose
/// last component is a whole number gives that number; one whose last tag is unknown gives "Unknown tag: " and the
/// path.
[[nodiscard]] MString resolveQuestionField(MNode* context, const MString& path);

} // namespace quillet
