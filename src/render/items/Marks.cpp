/*
 * Draws small pictures beside questions and choices, placed by the baseline of the text next to
 * them. drawMark places a single picture. drawIcons stacks several in a column: the pin and the
 * pencil each cut a row off its top when they are drawn, and drawBadges gets what remains.
 */
#include "render/items/Marks.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "platform/kit/Icon.h"
#include "render/context/ItemDisplayContext.h"

namespace quillet {

// A const at namespace scope is local to its file unless declared extern, so these three can be
// linked to from elsewhere only because Marks.h, included above, declares them so.
const ItemMark kCorrectMark{"CorrectAnswerMark", {10, 10}, QuestionTag::CorrectMark};
const ItemMark kEvaluatedMark{"IconEAnsGrn", {12, 10}, QuestionTag::EvaluatedMark};
const ItemMark kPinnedChoiceMark{"LockAnsPos", {10, 10}, QuestionTag::PinnedMark};

namespace {

constexpr int kBadgeHeight = 13;
constexpr int kArrowLeft = 13;
constexpr ItemMark kPin{"CMD_Pin", {16, 16}};
constexpr ItemMark kPencil{"ExamPencil", {14, 14}};
constexpr ItemMark kBimodalBadge{"BookBI", {15, kBadgeHeight}};
constexpr ItemMark kLockedArrow{"BookArrowUp", {5, kBadgeHeight}};
constexpr ItemMark kUnlockedArrow{"BookArrowDown", {5, kBadgeHeight}};

// A name alone is not enough: the question's resources must also hold an instruction under it.
bool hasInstruction(const MQuestion& question) {
    if (question.getInstructionName().isEmpty()) return false;
    const auto resources = question.getResourceManager();
    return resources && resources->getInstruction(question.getInstructionName());
}

void drawBadges(OutputDevice& row, int ascent, const MQuestion& question, unsigned flags, bool showsArrows) {
    if ((flags & IconFlag::BimodalBadge) && question.getType() == QuestionType::Bimodal)
        drawMark(row, kBimodalBadge, row.getLeft(), ascent);
    // A question with a single variant gets no arrow, whatever the flags say.
    if ((flags & IconFlag::Arrows) && showsArrows && question.getVariantCount() > 1)
        drawMark(row, question.isValuesLocked() ? kLockedArrow : kUnlockedArrow, row.getLeft() + kArrowLeft, ascent);
    if (!hasInstruction(question)) return;
    const MFont style{kDefaultFontName, MFont::kDefaultSize, 0, ColorCode::Red, ColorCode::Transparent};
    // The four numbers are top, left, height and width, in that order.
    row.createChild(row.getTop() + std::max(ascent - kBadgeHeight, 0), row.getLeft(), kBadgeHeight,
                    kRenderResolution / 16)
        .drawTextIfShown("i", style, TextAlign::Left, 0, ShowOnScreen);
}

} // namespace

void drawMark(OutputDevice& device, const ItemMark& mark, int left, int ascent, ShowFlags flags) {
    // With an ascent of 20, a mark 13 high starts 7 below the top and ends on the baseline. With
    // an ascent of 10 it starts at the top and reaches 3 below the baseline.
    const int top = device.getTop() + std::max(ascent - mark.size.height, 0);
    device.createChild(gfx::Rect::at({left, top}, mark.size)).drawPicture(mark.icon, flags, mark.kind);
}

void drawIcons(OutputDevice& column, int ascent, const MNode& node, const ItemDisplayContext& context,
               bool showsArrows) {
    const unsigned flags = context.getIconFlags();
    OutputDevice* rest = &column;
    const auto addRow = [&](const ItemMark& mark) {
        drawMark(*rest, mark, rest->getLeft(), ascent);
        // The ascent belongs to the text beside the first row only. Once a row is taken, later
        // marks hang from the top of theirs.
        rest = &rest->splitRows(std::max(ascent, mark.size.height)).rest;
        ascent = 0;
    };
    if ((flags & IconFlag::Pin) && !node.isMovable()) addRow(kPin);
    if ((flags & IconFlag::Pencil) && node.getPencilMark()) addRow(kPencil);
    // This also leaves out the instruction marker, which drawBadges would otherwise draw without a
    // flag of its own.
    if (!(flags & (IconFlag::Arrows | IconFlag::BimodalBadge))) return;
    if (const auto question = node.getQuestion()) drawBadges(*rest, ascent, *question, flags, showsArrows);
}

} // namespace quillet
