#pragma once

#include "model/question/MQuestion.h"
#include "platform/os/Bytes.h"

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

class MProblemSet;

/// What one item gave.
struct QtiItem {
    /// New questions of the set, in the order they go into the outline: one, or a matching group.
    std::vector<MRefPtr<MQuestion>> questions;
    /// As the item names itself, when it does.
    MString title;
    /// False for an item of a type that cannot be imported; its question then says so, or stays empty.
    bool typeSupported = true;
    /// What the teacher must know of what came in, each beginning as what follows "Question n: ": a key that the item
    /// gives in a form that a question cannot keep, that no answer earns credit, or why the item gave no question.
    std::vector<MString> notes;
};

/// Brings in the picture that a text of an item names, by the reference as the text writes it, as a graphic of the
/// set's file; false when it cannot.
using ItemPictures = std::function<bool(const MString& reference)>;

/// Reads one IMS QTI item with the WebCT extensions: its question type from the metadata, then text, answers and
/// which are correct, feedback, the model answer, comment, answer space, difficulty and answer rules. A matching item
/// becomes a group of matching questions that share an instruction.
///
/// An item that names no type known here is read by the responses it asks for: one choice among several (a
/// true/false question when they are True and False) or several (its "rcardinality"), a typed answer (an essay when
/// nothing typed earns credit), or a choice for each premise (matching). An item asking for anything else gives no
/// question, and a note says why.
///
/// Credit is what a condition's "setvar" gives, "SCORE.max" being full credit. A choice or typed answer that earns only
/// part of it is no key where another earns all of it, and a key with a note where none does.
///
/// Text comes from the "mattext" (and "mat_formattedtext") of a material, read as HTML whether its markup is escaped
/// or written as elements, with its pictures ("matimage", or "<img>" in the text) in their places. A picture that is
/// not yet a graphic of the set's file is asked of `pictures`; one that does not come in is noted.
class QtiItemReader {
public:
    explicit QtiItemReader(MProblemSet& set, ItemPictures pictures = {}) : set_(set), pictures_(std::move(pictures)) {}

    /// Nothing, and no new question, when the bytes are not a well-formed XML document of a QTI item; `problem`
    /// then says why.
    [[nodiscard]] std::optional<QtiItem> read(ByteSpan item);
    [[nodiscard]] const MString& problem() const noexcept { return problem_; }

private:
    MProblemSet& set_;
    ItemPictures pictures_;
    MString problem_;
};

} // namespace quillet
