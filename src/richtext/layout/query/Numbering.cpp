#include "richtext/layout/query/Numbering.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/query/Positions.h"

#include <algorithm>

namespace quillet {

namespace {

/// Lines or paragraphs: the piece that starts one, and where a block keeps count of them.
struct Unit {
    std::uint16_t startFlag;
    std::int32_t RtTextBlock::*before;
    std::uint16_t RtTextBlock::*count;
};

constexpr Unit kLines{RtPiece::LineStart, &RtTextBlock::linesBefore, &RtTextBlock::lineCount};
constexpr Unit kParagraphs{RtPiece::ParagraphStart, &RtTextBlock::parsBefore, &RtTextBlock::parCount};

/// The first block that `isWanted` once it is laid out and counted, or the last block.
template <class Predicate>
const RtTextBlock& countUpTo(RtDocument& doc, Predicate isWanted) {
    for (RtTextBlock& block : doc.textBlocks) {
        rtLayoutBlocks(doc, block);
        rtCountBlockLines(doc, block);
        if (isWanted(block)) return block;
    }
    return doc.textBlocks.back();
}

std::span<const RtLineRecord> piecesOf(const RtTextBlock& block) {
    return std::span(block.lines).first(block.lines.size() - 1);
}

std::int32_t total(RtDocument& doc, const Unit& unit) {
    if (!doc.has(RtAttr::CountLines)) return 0;
    const RtTextBlock& last = countUpTo(doc, [](const RtTextBlock&) { return false; });
    return last.*unit.before + last.*unit.count;
}

/// How many units start at or before `offset`.
std::int32_t numberAt(RtDocument& doc, const Unit& unit, RtOffset offset) {
    if (!doc.has(RtAttr::CountLines)) return 0;
    const RtTextBlock& block = countUpTo(doc, [&](const RtTextBlock& each) { return each.end > offset; });
    const auto started = std::ranges::count_if(piecesOf(block), [&](const RtLineRecord& piece) {
        return piece.has(unit.startFlag) && block.begin + piece.offset <= offset;
    });
    return std::max(block.*unit.before + static_cast<std::int32_t>(started), 1);
}

/// Where unit `number` starts; nothing when the text has fewer.
std::optional<RtOffset> startOf(RtDocument& doc, const Unit& unit, std::int32_t number) {
    const RtTextBlock& block =
        countUpTo(doc, [&](const RtTextBlock& each) { return each.*unit.before + each.*unit.count >= number; });
    std::int32_t reached = block.*unit.before;
    for (const RtLineRecord& piece : piecesOf(block)) {
        if (piece.has(unit.startFlag) && ++reached >= number) return block.begin + piece.offset;
    }
    return std::nullopt;
}

} // namespace

std::int32_t rtCountLines(RtDocument& doc) {
    return total(doc, kLines);
}

std::int32_t rtCountParagraphs(RtDocument& doc) {
    return total(doc, kParagraphs);
}

std::int32_t rtGetLineNumber(RtDocument& doc, RtOffset offset, bool lineBefore) {
    return numberAt(doc, kLines, rtClampOffset(doc, offset) - (lineBefore ? 1 : 0));
}

std::int32_t rtGetParagraphNumber(RtDocument& doc, RtOffset offset) {
    return numberAt(doc, kParagraphs, rtClampOffset(doc, offset));
}

RtRange rtGetLineOffsets(RtDocument& doc, std::int32_t line) {
    if (!doc.has(RtAttr::CountLines)) return {};
    const RtOffset first = startOf(doc, kLines, line).value_or(doc.textSize);
    const auto next = startOf(doc, kLines, line + 1);
    return {first, next ? std::max(*next - 1, first) : doc.textSize};
}

RtRange rtGetParagraphOffsets(RtDocument& doc, std::int32_t paragraph) {
    if (!doc.has(RtAttr::CountLines)) return {};
    const RtOffset first = startOf(doc, kParagraphs, paragraph).value_or(doc.textSize);
    const auto next = startOf(doc, kParagraphs, paragraph + 1);
    if (!next) return {first, doc.textSize};
    return {first, *next - first > 1 ? *next - 1 : *next};
}

} // namespace quillet
