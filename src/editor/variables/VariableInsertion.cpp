#include "editor/variables/VariableInsertion.h"

#include "model/fields/Fields.h"
#include "model/outline/MNode.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Alerts.h"
#include "shell/VDocumentWindow.h"

namespace quillet {

MString VariableName::markup() const {
    return MString::concat("\\v\\o", isString ? "$" : "", MString{number}, "\\v");
}

MString VariableName::shown() const {
    return "v" + MString{number};
}

bool insertVariableIntoQuestion(const MNode& question, VariableName variable, const char* insertButton) {
    const auto content = question.getQuestion();
    const auto variables = content ? content->getVariables() : nullptr;
    VDocumentWindow* owner = findWindowByProblemSet(*question.getProblemSet());
    CRichTextWidget* area = owner && variables ? owner->focusedTextWidget() : nullptr;
    // The variable goes where the caret is; without one the click would do nothing the teacher could see.
    if (!area) {
        kit::inform(MString::concat("Double-click the text where the variable goes, then click ", insertButton, "."));
        return false;
    }
    area->edit([&](MFormattedText& text) {
        insertCalcField(text, variable.shown(), variable.markup(), owner->getEmbedDisplayMode(),
                        [variables](const MString& source) { return variables->valueText(source); });
    });
    // The question holds the field at once, so that what the variable checks read is what the teacher sees.
    owner->commitPendingEdit();
    owner->markModified();
    return true;
}

} // namespace quillet
