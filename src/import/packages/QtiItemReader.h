#pragma once

#include "model/question/MQuestion.h"
#include "platform/os/Bytes.h"

#include <optional>
#include <vector>

namespace quillet {

class MProblemSet;

/// What one item gave.
struct QtiItem {
    /// New questions of the set, in the order they go into the outline: one, or a matching group.
    std::vector<MRefPtr<MQuestion>> questions;
    /// False for an item of a type that cannot be imported; its question then says so, or stays empty.
    bool typeSupported = true;
    /// What the teacher must know of what came in, each beginning as what follows "Question n: ": a key that the item
    /// gives in a form that a question cannot keep, that no answer earns credit, or why the item gave no question.
    std::vector<MString> notes;
};

/// Reads one IMS QTI item with the WebCT extensions: its question type from the metadata, then text, answers and
/// which are correct, feedback, the model answer, comment, answer space, difficulty and answer rules. A matching item
/// becomes a group of matching questions that share an instruction.
///
/// Text comes from "mattext" elements, read as HTML whether its markup is escaped or written as elements; a picture
/// they name must already be a graphic of the set's file.
class QtiItemReader {
public:
    explicit QtiItemReader(MProblemSet& set) : set_(set) {}

    /// Nothing, and no new question, when the bytes are not a well-formed XML document of a QTI item; `problem`
    /// then says why.
    [[nodiscard]] std::optional<QtiItem> read(ByteSpan item);
    [[nodiscard]] const MString& problem() const noexcept { return problem_; }

private:
    MProblemSet& set_;
    MString problem_;
};

} // namespace quillet
