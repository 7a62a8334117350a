/*
 * Gathers a testbank's styles, option letters and display options into members, lets a dialog
 * change those, and writes them back in doIt. The book is untouched until then, so giving up the
 * dialog needs no undoing. The constructor and doIt walk the styles in the same order, which is
 * all that ties a style to its place.
 */
#include "windows/options/CTestbankOptions.h"

#include "model/base/ChangeBatch.h"
#include "model/outline/MLevelFOrmat.h"
#include "render/context/ItemDisplayContext.h"
#include "shell/VDocumentWindow.h"
#include "windows/options/DOptionsDialog.h"

#include <algorithm>

namespace quillet {
namespace {

/// In the order in which the dialog lists them.
constexpr StyleRole kRoles[] = {StyleRole::InstructionEdit, StyleRole::QuestionEdit, StyleRole::AnswerEdit,
                                StyleRole::Answer,          StyleRole::Style2107,    StyleRole::Explanation,
                                StyleRole::Style2108};

// Levels beyond kMaxOutlineLevels get no style here. The constructor and doIt share this bound, so
// that they count alike.
int styledLevelsOf(const MBook& book) {
    return std::min(book.getLevelCount(), kMaxOutlineLevels);
}

class DTbOptsDialog final : public DOptionsDialog {
public:
    DTbOptsDialog(const MBook& book, DisplayOptions& display, MString& optionLetters, std::vector<MFont>& styles)
        : DOptionsDialog("DTestbankOptionsDialog", "CTestbankOptions", book, "CCBoxTestbankComponent") {
        constexpr int kOpeningPage = 1;
        editStyles(styles);
        mapOptionLetters(optionLetters);
        // Only tests have bubbles.
        if (display.mcAnswerStyle == static_cast<int>(ChoiceLetterStyle::Bubble))
            display.mcAnswerStyle = static_cast<int>(ChoiceLetterStyle::UpperParenthesis);
        // Must follow the replacement of Bubble above, so that the radio buttons start from a
        // style that a testbank can have.
        mapChoiceOptions(display);
        mapChoice(display.answerAltStyle, {{"CRButMCAnsDisplayA", true}, {"CRButMCAnsDisplayB", false}});
        notebook("CNBookTestOptions").selectPage(kOpeningPage);
    }
};

} // namespace

CTestbankOptions::CTestbankOptions(VDocumentWindow& window)
    : CCommand("Testbank Options"), window_(window), book_(window.getProblemSet().as<MBook>()),
      display_(book_->getDisplayOptions()), optionLetters_(book_->getOptionLetters()) {
    // The seven roles take indices 0 to 6, and outline level 1 follows at 7, level 2 at 8. The
    // component box has to list its rows in this order.
    for (const StyleRole role : kRoles) styles_.push_back(book_->getStyle(role));
    for (int level = 1; level <= styledLevelsOf(*book_); ++level)
        styles_.push_back(book_->getLevelFormat(level)->getStyle());
}

bool CTestbankOptions::prepare() {
    window_.endEditing();
    return DTbOptsDialog{*book_, display_, optionLetters_, styles_}.run();
}

bool CTestbankOptions::doIt() {
    // One iterator runs through both loops. It relies on the book having as many levels as when
    // the constructor filled the vector.
    auto style = styles_.begin();
    for (const StyleRole role : kRoles) book_->setStyle(role, *style++);
    for (int level = 1; level <= styledLevelsOf(*book_); ++level) book_->getLevelFormat(level)->setStyle(*style++);
    book_->setOptionLetters(optionLetters_);
    book_->setDisplayOptions(display_);

    window_.markModified();
    ChangeBatch batch{false};
    batch.addModified(book_);
    batch.commit();
    return true;
}

} // namespace quillet
