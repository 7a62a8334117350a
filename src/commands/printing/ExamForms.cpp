#include "commands/printing/ExamForms.h"

#include "commands/order/Scrambling.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "render/pages/reports/FormCorrelationReport.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

constexpr int kMostForms = 25;

void showValues(MQuestion& question) {
    question.refreshVariableFields(question.getVariables());
}

/// Turns a test into one form after another, and back into what it was.
class FormMaker {
public:
    FormMaker(MExam& exam, const FormOptions& options)
        : exam_(exam), options_(options), nodes_(exam.getTopNode()->getChildren()),
          scrambles_(!options.keepQuestionOrder && canScramble(exam)) {}

    /// In the test's own order.
    const MRefArray<MNode>& nodes() const { return nodes_; }
    const MRefArray<MNode>& notRegenerated() const { return notRegenerated_; }

    void makeNextForm() {
        if (entries_.empty()) remember();
        if (scrambles_) exam_.getTopNode()->reorderChildren(scrambledOrder(exam_));
        for (const Entry& entry : entries_) {
            if (entry.regenerates) regenerate(entry);
            if (options_.keepChoiceOrder) continue;
            entry.question->scrambleAnswers();
            entry.question->shuffleMatchingAnswers();
        }
    }

    void restore() {
        if (scrambles_ && !entries_.empty()) exam_.getTopNode()->reorderChildren(nodes_);
        for (const Entry& entry : std::exchange(entries_, {})) {
            entry.question->restoreAnswerOrder();
            entry.question->restoreMatchingPositions();
            if (!entry.regenerates) continue;
            entry.question->restoreVariableValues();
            showValues(*entry.question);
        }
    }

private:
    struct Entry {
        MRefPtr<MNode> node;
        MRefPtr<MQuestion> question;
        bool regenerates = false;
        /// Copies of the same testbank question that have their values for a form before this one draws.
        MRefArray<MQuestion> settledCopies{};
    };

    bool regenerates(const MQuestion& question) const {
        return !options_.keepValues && !question.isValuesLocked() && question.getVariables();
    }

    void remember() {
        for (const auto& node : nodes_) {
            const auto question = node->getQuestion();
            if (!question) continue;
            Entry entry{node, question, regenerates(*question)};
            question->saveAnswerOrder();
            question->saveMatchingPositions();
            if (entry.regenerates) {
                entry.settledCopies = settledCopiesOf(*node);
                question->saveVariableValues();
            }
            entries_.push_back(std::move(entry));
        }
    }

    MRefArray<MQuestion> settledCopiesOf(const MNode& node) const {
        MRefArray<MQuestion> settled;
        if (node.getIDLabel() == kUserOrigin) return settled;
        NodeList copies;
        exam_.findDuplicateQuestions(node, copies);
        for (const auto& copy : copies.items()) {
            const auto question = copy->getQuestion();
            if (question && (!regenerates(*question) || nodes_.indexOf(copy.get()) < nodes_.indexOf(&node)))
                settled.append(question);
        }
        return settled;
    }

    void regenerate(const Entry& entry) {
        MQuestion& question = *entry.question;
        const auto repeatsACopy = [&] {
            const auto same = [&](const auto& copy) { return question.hasSameVariables(*copy); };
            return std::ranges::any_of(entry.settledCopies, same) &&
                   question.getVariantCount() > entry.settledCopies.count();
        };
        bool drawn = regenerateQuestion(question, nullptr, true);
        for (int repeats = 0; drawn && repeats < kMostRegenerations && repeatsACopy(); ++repeats)
            drawn = regenerateQuestion(question, nullptr, true);
        if (drawn) return;

        // What a failed draw leaves may show the right answer twice. The teacher has seen form A's values.
        question.restoreVariableValues();
        question.saveVariableValues();
        showValues(question);
        notRegenerated_.appendUnique(entry.node);
    }

    MExam& exam_;
    const FormOptions& options_;
    const MRefArray<MNode> nodes_;
    const bool scrambles_;
    std::vector<Entry> entries_; ///< Empty while the test is as it was.
    MRefArray<MNode> notRegenerated_;
};

/// Fills `formTable`, when there is one, with the printed number of every question on every form.
bool printEachForm(FormMaker& maker, LayoutHost& host, int count, PrintRun& run, std::vector<int>* formTable) {
    for (int form = 1; form <= count; ++form) {
        if (form > 1) maker.makeNextForm();
        ExamLayout layout{host};
        layout.setForm(count > 1 ? form : 0);
        if (!run.print(layout)) return false;
        if (formTable == nullptr) continue;
        for (const auto& node : maker.nodes())
            formTable->push_back(host.getDisplayContext().getNumberText(*node).toLong().value_or(0));
    }
    return true;
}

} // namespace

FormOptions FormOptions::fromPreferences() {
    return {.count = std::clamp(getPreference(Pref::PrintFormCount), 1, kMostForms),
            .keepQuestionOrder = isPreferenceOn(Pref::PrintKeepsQuestionOrder),
            .keepValues = isPreferenceOn(Pref::PrintKeepsValues),
            .keepChoiceOrder = isPreferenceOn(Pref::PrintKeepsChoiceOrder),
            .correlation = isPreferenceOn(Pref::PrintCorrelation)};
}

void FormOptions::storeInPreferences() const {
    setPreference(Pref::PrintFormCount, count);
    setPreference(Pref::PrintKeepsQuestionOrder, keepQuestionOrder);
    setPreference(Pref::PrintKeepsValues, keepValues);
    setPreference(Pref::PrintKeepsChoiceOrder, keepChoiceOrder);
    setPreference(Pref::PrintCorrelation, correlation);
}

FormsResult printForms(MExam& exam, const FormOptions& options, PrintRun& run) {
    LayoutHost host{exam};
    FormMaker maker{exam, options};
    const bool correlates = options.correlation && options.count > 1;
    std::vector<int> formTable;
    bool printed = false;
    // Not left to a destructor: restoring works on the store, and may itself fail.
    try {
        printed = printEachForm(maker, host, options.count, run, correlates ? &formTable : nullptr);
    } catch (...) {
        maker.restore();
        throw;
    }
    maker.restore();

    if (printed && correlates) {
        FormCorrelationReport report{host};
        report.setForms(std::move(formTable), options.count);
        printed = run.printAllPages(report);
    }
    return {printed, maker.notRegenerated()};
}

} // namespace quillet
