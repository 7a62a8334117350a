#include "editor/dialogs/AnswerRules.h"

#include "model/base/ChangeBatch.h"
#include "model/question/MQuestion.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

struct AnswerRules {
    int length;
    int count;
    bool labelled;

    bool operator==(const AnswerRules&) const = default;
};

class DRulesDialog final : public DModalDialog {
public:
    explicit DRulesDialog(AnswerRules& rules) : DModalDialog("VRuleWin") {
        if (rules.length != MQuestion::kLongRule) rules.length = MQuestion::kShortRule;
        mapChoice(rules.length, {{"CRBut2in", MQuestion::kLongRule}, {"CRBut125in", MQuestion::kShortRule}});
        map("CSTedRules", rules.count);
        map("CCButLabels", rules.labelled);
    }
};

class CEditQuestionRules final : public CCommand {
public:
    CEditQuestionRules(VDocumentWindow& window, MRefPtr<MNode> node)
        : CCommand("Edit Question Rules"), window_(window), node_(std::move(node)), rules_(storedRules()) {}

private:
    AnswerRules storedRules() const {
        const auto question = node_->getQuestion();
        return {question->getRuleLength(), question->getRuleCount(), question->hasRuleLabels()};
    }

    bool prepare() override {
        window_.endEditing();
        return DRulesDialog{rules_}.run();
    }

    bool doIt() override {
        if (rules_ == storedRules()) return false;
        const auto question = node_->getQuestion();
        question->setRuleLength(rules_.length);
        question->setRuleCount(rules_.count);
        question->setRuleLabels(rules_.labelled);

        ChangeBatch batch;
        batch.addModified(node_);
        batch.commit();
        window_.markModified();
        return true;
    }

    VDocumentWindow& window_;
    MRefPtr<MNode> node_;
    AnswerRules rules_;
};

MRefPtr<MNode> ruledQuestion(VDocumentWindow& window) {
    const auto node = window.isEditable() ? window.getCurrentQuestionNode() : nullptr;
    return node && node->getQuestion()->getType() == QuestionType::MultiplePart ? node : nullptr;
}

} // namespace

void registerAnswerRulesCommand() {
    CommandTable::add<VDocumentWindow>(
        Cmd::AnswerRules,
        [](VDocumentWindow& window) {
            if (const auto node = ruledQuestion(window)) window.run<CEditQuestionRules>(window, node);
        },
        [](VDocumentWindow& window) { return ruledQuestion(window) != nullptr; });
}

} // namespace quillet
