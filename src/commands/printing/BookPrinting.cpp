/*
 * Helps to print a testbank: it ties the choice of parts to a dialog, reduces a selection to the
 * nodes to print, and passes a search filter on to the layout.
 */
#include "commands/printing/BookPrinting.h"

#include "model/question/MQuestion.h"
#include "model/search/MQuestionNodeFilter.h"
#include "render/pages/LayoutHost.h"
#include "widgets/VPanel.h"

namespace quillet {

void mapBookParts(VPanel& dialog, BookParts& parts) {
    using enum BookParts;
    dialog.mapChoice(parts, {{"CRButQuestions", Questions}, {"CRButAnswerKey", AnswerKey}, {"CRButBoth", Both}});
}

NodeList printableSelection(const NodeList& selection) {
    const auto liesUnderAnother = [&selection](const MNode& node) {
        for (auto above = node.getParent(); above; above = above->getParent())
            if (selection.contains(above)) return true;
        return false;
    };
    NodeList printable;
    for (const auto& selected : selection.items()) {
        // Content without a question of its own is replaced by its parent before the checks below.
        // Two selected answers of one question thus give that question once, and an answer inside
        // a selected chapter gives nothing, because the chapter covers it.
        const bool isRow = selected->holdsContent() && !selected->getQuestion();
        const auto node = isRow ? selected->getParent() : selected;
        if (node && !liesUnderAnother(*node) && !printable.contains(node)) printable.add(node);
    }
    return printable;
}

void applySearchFilter(LayoutHost& host) {
    // Without a search the host's filter is not touched.
    if (const auto filter = getNodeFilter(host.getProblemSet().getTopNode().get()))
        host.questionFilter = [filter](MNode& node) { return filter->containsNode(node); };
}

} // namespace quillet
