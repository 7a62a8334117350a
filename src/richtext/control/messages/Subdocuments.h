#pragma once

#include "richtext/control/EmbedRecord.h"
#include "richtext/document/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

/// Sub-documents by their records. Entering and leaving them, and the texts of their items, are in `subdoc/`.
namespace quillet::rtmsg {

/// Anchors a new sub-document at the record's `position`, with its `text` and `styleID`, and notes it in the record.
/// With `RtEmbedRecord::kActive` among the flags the caret goes into it.
RtSubref& insertSubref(RtDocument& doc, RtEmbedRecord& record, RtDrawMode drawMode = RtDrawMode::None);
/// Writes the record back into its sub-document, which is then measured again.
void updateSubref(RtDocument& doc, const RtEmbedRecord& record, RtDrawMode drawMode = RtDrawMode::None);

/// The height of the first line of its current item; 0 before it is laid out.
[[nodiscard]] std::int32_t subrefLineHeight(RtDocument& doc, RtSubref& subref);

/// Those anchored directly in `parent` or, for null, in the current text.
[[nodiscard]] std::vector<RtEmbedRecord> childSubrefs(RtDocument& doc, RtSubref* parent = nullptr);
/// The n-th of the current text, from 1.
[[nodiscard]] std::optional<RtEmbedRecord> nthSubref(RtDocument& doc, std::int32_t n);
[[nodiscard]] std::optional<RtEmbedRecord> subrefAtCaret(RtDocument& doc);
[[nodiscard]] std::optional<RtEmbedRecord> currentSubref(RtDocument& doc);

/// Goes through the sub-documents of a text in reading order. There is a step at the start of each, and one for each
/// stretch of its text that follows a nested one. No anchor may be added or removed meanwhile.
class SubrefWalk {
public:
    struct Step {
        RtEmbedRecord record;
        /// 1 for a sub-document of the walked text itself.
        int depth = 0;
        /// False for text that follows a nested sub-document.
        bool starts = true;
    };

    enum class From { CurrentText, RootText };

    explicit SubrefWalk(RtDocument& doc, From from = From::RootText);

    [[nodiscard]] std::optional<Step> next();

private:
    struct Level {
        RtSubref* subref = nullptr;
        RtOffset position = 0;
    };

    Step readText(bool starts);

    RtDocument* doc_;
    std::vector<Level> levels_;
};

/// The long of the three numbered messages of a walk.
struct SubrefWalkRequest {
    std::optional<SubrefWalk> walk;
    std::optional<SubrefWalk::Step> step;
};

} // namespace quillet::rtmsg
