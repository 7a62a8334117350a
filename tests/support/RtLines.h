#pragma once

#include "richtext/document/Document.h"
#include "richtext/format/ParInfo.h"

#include <ostream>
#include <string>
#include <vector>

/// Looking at how a text was laid out.
namespace quillet::test {

struct LaidOutLine {
    RtRange range;
    RtRect rect; ///< from the left of its first piece to the right of its last
    std::int32_t area = 0;
    std::vector<RtLineRecord> pieces; ///< their offsets are those of the block

    bool operator==(const LaidOutLine&) const = default;
};

void PrintTo(const LaidOutLine& line, std::ostream* out);

/// Every line of the current text, which is laid out first.
[[nodiscard]] std::vector<LaidOutLine> linesOf(RtDocument& doc);

/// The text with a '|' after every line but the last. Characters outside ASCII show as '?'.
[[nodiscard]] std::string wrapped(RtDocument& doc);

/// Changes the listed fields of the paragraphs of a range.
void setParagraph(RtDocument& doc, RtRange range, const RtParInfo& format, RtFieldSet<RtParField> fields);

/// Makes the page area `parts`, repeated page below page.
void paginate(RtDocument& doc, std::vector<RtRect> parts, std::int32_t gap = 0);

} // namespace quillet::test
