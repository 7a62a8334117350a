#include "richtext/layout/query/TextUnits.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/layout/query/Positions.h"

#include <algorithm>

namespace quillet {

namespace {

using namespace RtCharClass;

/// Scans one block for the ends of a unit. Offsets are those of the text.
class UnitScanner {
public:
    UnitScanner(RtDocument& doc, RtOffset offset, std::uint32_t delimiters)
        : doc_(doc), block_(rtFindTextBlock(doc, offset)), walker_(rtPrepareWalker(doc, offset)),
          delimiters_(delimiters & ~Blank) {}

    /// The group of units around `offset`, when words are wanted and its style has groups.
    std::optional<RtRange> groupAt(RtOffset offset) {
        if (offset >= doc_.textSize || !isGrouped(offset)) return std::nullopt;
        const RtOffset size = groupSize(offset);
        const RtOffset begin = offset - (offset - walker_.styleRun->offset) % size;
        return RtRange{begin, std::min(begin + size, doc_.textSize)};
    }

    RtOffset beginBefore(RtOffset offset) {
        while (offset > block_.begin && !isGrouped(offset - 1) &&
               !delimits(classAt(offset - 1, delimiters_ | Continuation)))
            --offset;
        return offset;
    }

    RtOffset endAfter(RtOffset offset) {
        for (; offset < block_.end && !isGrouped(offset); ++offset) {
            const std::uint32_t classes = classAt(offset, delimiters_ | Continuation | WordChar);
            if (delimits(classes)) {
                const bool closesUnit =
                    (wantsWords() && (classes & WordChar)) || (delimiters_ & (Control | ParagraphBreak));
                return closesUnit ? offset + 1 : offset;
            }
        }
        return offset;
    }

    RtOffset pastBlanks(RtOffset offset) {
        for (; offset < block_.end; ++offset) {
            const std::uint32_t classes = classAt(offset, Blank | Control | Continuation);
            if (classes != Blank && !(classes & Continuation)) break;
        }
        return offset;
    }

    RtOffset rtSkipContinuation(RtOffset offset, int direction) {
        while (offset > block_.begin && classAt(offset, Continuation)) offset += direction;
        return offset;
    }

    RtOffset groupSize(RtOffset offset) {
        rtWalkerSetOffset(walker_, offset);
        return walker_.style->groupExtra + 1;
    }

private:
    bool wantsWords() const { return (delimiters_ & Punctuation) != 0; }
    bool isGrouped(RtOffset offset) { return wantsWords() && groupSize(offset) > 1; }
    bool delimits(std::uint32_t classes) const { return !(classes & Continuation) && (classes & delimiters_); }

    std::uint32_t classAt(RtOffset offset, std::uint32_t mask) {
        return rtClassAt(doc_, walker_, block_.view(), block_.begin, offset - block_.begin, mask);
    }

    RtDocument& doc_;
    const RtTextBlock& block_;
    RtStyleWalker walker_;
    std::uint32_t delimiters_;
};

RtOffset paragraphBegin(RtDocument& doc, RtOffset offset) {
    while (offset > 0) {
        const RtTextBlock& block = rtFindTextBlock(doc, offset - 1);
        const std::size_t found = block.view().rfind(doc.globals.paragraphEndChar, offset - 1 - block.begin);
        if (found == std::u16string_view::npos) {
            offset = block.begin;
            continue;
        }
        offset = block.begin + static_cast<RtOffset>(found);
        if (rtCountsAsParagraphEnd(doc, offset + 1)) return offset + 1;
    }
    return 0;
}

RtOffset paragraphEnd(RtDocument& doc, RtOffset offset) {
    while (offset < doc.textSize) {
        const std::u16string_view text = rtGetTextAt(doc, offset);
        const std::size_t found = text.find(doc.globals.paragraphEndChar);
        offset += found == text.npos ? std::max(rtLength(text), 1) : static_cast<RtOffset>(found) + 1;
        if (found != text.npos && rtCountsAsParagraphEnd(doc, offset)) break;
    }
    return offset;
}

} // namespace

RtRange rtFindTextUnit(RtDocument& doc, RtOffset offset, std::uint32_t delimiters, bool preferLeft) {
    if (doc.textSize == 0) return {};
    offset = rtClampOffset(doc, offset);
    UnitScanner scanner{doc, offset, delimiters};
    if (const auto group = scanner.groupAt(offset)) return *group;

    RtRange unit{scanner.beginBefore(offset), scanner.endAfter(offset)};
    if (delimiters & Blank) unit.end = scanner.pastBlanks(unit.end);
    if (unit.empty() && !preferLeft)
        unit.end = std::min(unit.end + scanner.groupSize(unit.end), doc.textSize);
    else if (unit.empty() && unit.begin > 0)
        unit.begin = std::max(unit.begin - scanner.groupSize(unit.begin - 1), 0);
    return {scanner.rtSkipContinuation(unit.begin, -1), scanner.rtSkipContinuation(unit.end, 1)};
}

RtRange rtFindWord(RtDocument& doc, RtOffset offset, bool preferLeft, bool withBlanks) {
    return rtFindTextUnit(doc, offset, Punctuation | (withBlanks ? Blank : 0), preferLeft);
}

RtRange rtFindPhrase(RtDocument& doc, RtOffset offset, bool preferLeft) {
    return rtFindTextUnit(doc, offset, Control, preferLeft);
}

bool rtFindParagraph(RtDocument& doc, RtRange* range) {
    if (!range) {
        const RtOffset caret = rtGetInsertionOffset(doc);
        return caret == 0 ||
               (rtGetCharAt(doc, caret - 1) == doc.globals.paragraphEndChar && rtCountsAsParagraphEnd(doc, caret));
    }
    const RtOffset offset = rtClampOffset(doc, range->begin);
    *range = {paragraphBegin(doc, offset), paragraphEnd(doc, offset)};
    return range->begin == offset;
}

bool rtCountsAsParagraphEnd(RtDocument& doc, RtOffset offset) {
    const RtStyleInfo& style = rtGetStyleAtOffset(doc, std::max(offset - 1, 0));
    return !style.has(RtStyleItem::Hidden) && !(style.styleFlags & RtStyleFlag::NoParagraphEnd);
}

RtRange rtGetParagraphRange(RtDocument& doc, RtOffset offset) {
    offset = rtClampOffset(doc, offset);
    RtRange range{offset, offset};
    doc.procs->findParagraph(doc, &range);
    return range;
}

RtRange rtGetLineRange(RtDocument& doc, RtOffset offset) {
    offset = rtClampOffset(doc, offset);
    rtLayoutToOffset(doc, offset);
    const RtTextBlock& block = rtFindTextBlock(doc, offset, RtBlockNeed::Lines);
    return rtGetLineSpan(block, rtFindPiece(block, offset - block.begin)).range;
}

} // namespace quillet
