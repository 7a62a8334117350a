/*
 * Walks the elements of a laid-out page and puts a small box beside each question that has
 * something to show. The display context's flags decide on points and variations, while a bimodal
 * question is marked whatever they say. The pictures are laid over each other in one square, so
 * their order matters.
 */
#include "render/pages/QuestionMarks.h"

#include "model/question/MQuestion.h"
#include "platform/kit/Icon.h"
#include "render/elements/QuestionElements.h"
#include "render/pages/PrintPage.h"

namespace quillet {

namespace {

constexpr gfx::Size kMarkSize{16, 16};

void drawPoints(int points, OutputDevice& area) {
    const MFont style{kDefaultFontName, 9, 0, ColorCode::Black, ColorCode::Transparent};
    constexpr int kBaseline = 11;
    area.drawPicture("Exam3ColorBox", ShowOnScreen);
    area.setBackColor(ColorCode::Transparent);
    // A question worth less than 1 point shows 1.
    area.drawTextIfShown(MString{std::max(points, 1)}, style, TextAlign::Center, kBaseline, ShowOnScreen);
}

void drawMarks(const MQuestion& question, unsigned flags, OutputDevice& area) {
    const bool points = (flags & IconFlag::PointsBox) != 0;
    const bool bimodal = question.getType() == QuestionType::Bimodal;
    const bool variable = (flags & IconFlag::ArrowBox) != 0 && question.getVariantCount() > 1;
    // Leaves before the empty box is drawn, so a question with nothing to show gets no box.
    if (!points && !bimodal && !variable) return;

    area.drawPicture("ExamEmptyBox", ShowOnScreen);
    if (bimodal) area.drawPicture("ExamBoxBI", ShowOnScreen);
    if (variable) area.drawPicture(question.isValuesLocked() ? "ExamArrowUp" : "ExamArrowDown", ShowOnScreen);
    if (points) drawPoints(question.getPoints(), area);
}

} // namespace

void drawQuestionMarks(PrintPage& page, OutputDevice& device) {
    const unsigned flags = page.getDisplayContext().getMarkerFlags();
    const int middle = page.getRect().center().x;
    page.forEach([&](PrintElement& element) {
        // A question split over columns or pages is marked at its first piece alone.
        if (!dynamic_cast<QuestionElement*>(&element) || !element.isSelectable() || element.isLaterPiece()) return;
        const gfx::Rect& rect = element.getRect();
        const auto question = element.getNode()->getQuestion();
        if (!question || rect.height() <= kMarkSize.height) return;
        // On a page from 36 to 576 the middle is 306: a question from 315 to 576 has its mark at
        // 576, one starting at 36 has it from 20 to 36.
        const int left = rect.left > middle ? rect.right : rect.left - kMarkSize.width;
        OutputDevice& area = device.createChild(gfx::Rect::at({left, rect.top}, kMarkSize));
        if (!area.isClippedOut()) drawMarks(*question, flags, area);
    });
}

} // namespace quillet
