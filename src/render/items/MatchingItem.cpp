/*
 * Lays out a matching question as a table with a column of labels and a column of texts, and its
 * answer as a stack of the correct texts. entries decides what the table holds, and tableRows
 * gives each entry a height. Measuring and drawing both go through these two with the width from
 * textWidth, so a change to any of them reaches both. Nothing is kept between calls.
 */
#include "render/items/MatchingItem.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char16_t* kPremiseLabel = u"Column 1: ";
/// About what a column of a printed block leaves, whatever the device's width.
constexpr int kTextWidth = kRenderResolution * 15 / 8;
constexpr int kLeastAnswerRows = 2;

} // namespace

int MatchingItem::getBlankColumnWidth(const OutputDevice&) const {
    return hasCode(PartCode::AnswerBlank) ? kLetterBlankWidth : 0;
}

// The order is premise, match, foils. Only the first correct answer that has a text object becomes
// the match; further correct ones appear neither there nor among the foils.
std::vector<MatchingItem::Entry> MatchingItem::entries() const {
    std::vector<Entry> list{{kPremiseLabel, question().getText(), QuestionTag::Body}};
    for (const auto& answer : question().getAnswers()) {
        if (!answer->isCorrect() || !answer->getText()) continue;
        list.push_back({u"Column 2: ", answer->getText(), QuestionTag::Answer});
        break;
    }
    const bool placeholders = getContext().showEmptyAnswers();
    // With placeholders the numbers run to 2 at least, so a question whose only answer is the
    // correct one still gets an empty foil for number 2, and one without answers gets two.
    const int count = std::max(question().getAnswerCount(), placeholders ? kLeastAnswerRows : 0);
    for (int number = 1; number <= count; ++number) {
        const auto answer = question().getAnswer(number);
        if (answer && answer->isCorrect()) continue;
        if (placeholders || (answer && answer->hasText()))
            list.push_back({u"Foil: ", answer ? answer->getText() : nullptr, QuestionTag::SecondAnswer});
    }
    return list;
}

int MatchingItem::textWidth(int width, const OutputDevice& device) const {
    // The row of a testbank's outline has the room of the whole row, where a page keeps to a column's width.
    if (!hasFlag(ItemFlag::Outline)) return kTextWidth;
    // A narrow outline row does not shrink the texts below kTextWidth.
    return std::max(kTextWidth, width - device.measureTextWidth(kPremiseLabel, numberStyle()));
}

TextStack MatchingItem::tableRows(std::span<const Entry> entries, int textWidth, const OutputDevice& device) const {
    const TextExtent label = device.measureHeightUnbounded(kPremiseLabel, numberStyle());
    TextStack rows;
    int index = 0;
    // Rows are numbered from 0 here, as indexes into the entries, whereas answerRows uses answer
    // numbers, which start at 1. Aligning with the label keeps a row at least one label line high
    // when its text is empty.
    for (const Entry& entry : entries) rows.add(index++, measureText(entry.text, textWidth, device).alignedWith(label));
    return rows;
}

TextExtent MatchingItem::measureBody(int width, OutputDevice& device) {
    return tableRows(entries(), textWidth(width, device), device).getExtent();
}

void MatchingItem::drawBody(OutputDevice& part) {
    const std::vector<Entry> table = entries();
    // The premise's label sets the width of the column for the other labels too, which are
    // right-aligned in it so that they end next to their texts.
    const int labelWidth = part.measureTextWidth(kPremiseLabel, numberStyle());
    const int width = textWidth(part.getWidth(), part);
    for (const auto& [index, area, ascent] : tableRows(table, width, part).rowsIn(part.getArea())) {
        const Entry& entry = table[static_cast<std::size_t>(index)];
        part.createChild(area.top, area.left, area.height(), labelWidth)
            .drawTextAligned(entry.label, numberStyle(), TextAlign::Right, ascent);
        drawText(entry.text, part.createChild(area.top, area.left + labelWidth, area.height(), width), ascent,
                 entry.kind);
    }
}

// Unlike the table, this takes in every correct answer that has text, not just the first. Rows
// keep the answer's own number, so the numbers may have gaps.
TextStack MatchingItem::answerRows(int width, const OutputDevice& device) const {
    TextStack rows;
    for (int number = 1; number <= question().getAnswerCount(); ++number)
        if (const auto answer = question().getAnswer(number); answer && answer->isCorrect() && answer->hasText())
            rows.add(number, measureText(answer->getText(), width, device));
    return rows;
}

TextExtent MatchingItem::measureAnswer(int width, OutputDevice& device) {
    return answerRows(width, device).getExtent();
}

void MatchingItem::drawAnswer(OutputDevice& part, int ascent) {
    // The kind keeps this second showing of the match from being edited in place.
    for (const TextStack::Row& row : answerRows(part.getWidth(), part).rowsIn(part.getArea(), ascent))
        drawText(question().getAnswer(row.number)->getText(), part.createChild(row.area), row.ascent,
                 QuestionTag::CorrectMark);
}

} // namespace quillet
