#include "commands/printing/ExamForms.h"

#include "commands/order/Scrambling.h"
#include "commands/printing/ForwardedProgress.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "objectstore/DbCache.h"
#include "platform/os/Failure.h"
#include "platform/os/ForkedWork.h"
#include "render/pages/ExamLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "render/pages/reports/FormCorrelationReport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace quillet {
namespace {

constexpr int kMostForms = 25;
/// How much larger the group of forms of each copy of the process is than that of the copy made after it, as a part
/// of the last copy's: a copy is made only once the forms before its group are made.
constexpr double kLaterCopiesShareLess = 0.3;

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

/// The printed number of every question of the form last printed.
std::vector<int> numbersOnForm(const FormMaker& maker, LayoutHost& host) {
    std::vector<int> numbers;
    for (const auto& node : maker.nodes())
        numbers.push_back(static_cast<int>(host.getDisplayContext().getNumberText(*node).toLong().value_or(0)));
    return numbers;
}

/// Copies of the process that share the forms of a PDF file, each keeping two processors busy: one laying out and
/// drawing pages, one writing them.
int copiesToShareForms(const FormOptions& options) {
    constexpr int kProcessorsPerCopy = 2;
    return options.processes > 0 ? options.processes : os::processorCount() / kProcessorsPerCopy;
}

/// Forms `first` to `last`, from 1, printed by one copy of the process.
struct FormGroup {
    int first;
    int last;
};

/// What a copy answers: how many pages it printed, and their document.
Bytes resultOf(PrintRun& part) {
    ByteWriter result;
    result.u32(static_cast<std::uint32_t>(part.pagesPrinted()));
    result.bytes(part.finishPart());
    return result.take();
}

PrintRun::Part partOf(const Bytes& result) {
    ByteReader reader{result};
    const auto pages = static_cast<int>(reader.u32());
    const ByteSpan document = reader.bytes(reader.remaining());
    return {{document.begin(), document.end()}, pages};
}

Bytes numbersMessage(const std::vector<int>& numbers) {
    ByteWriter message;
    for (const int number : numbers) message.i32(number);
    return message.take();
}

void readNumbers(ByteSpan message, std::vector<int>* formTable) {
    ByteReader reader{message};
    while (formTable && !reader.atEnd()) formTable->push_back(reader.i32());
}

/// In a copy of the process: prints a group of forms into a document of its own, making each form after the first.
Bytes printGroup(FormMaker& maker, LayoutHost& host, std::optional<ExamLayout>& first, FormGroup group,
                 const PrintRun& run, os::ForkedWork::Channel& channel, bool tellsNumbers) {
    // A purge may commit, and a copy changes no file: it keeps all it loads.
    const DbCache::Waiver keepsAll;
    ForwardedProgress progress{channel};
    const auto part = run.part(progress);
    for (int form = group.first; form <= group.last; ++form) {
        if (form > group.first) maker.makeNextForm();
        if (form > 1) {
            first.emplace(host);
            first->setForm(form);
        }
        if (!part->print(*first)) throw Failure{os::Cancelled};
        if (tellsNumbers) progress.send(numbersMessage(numbersOnForm(maker, host)));
    }
    Bytes result = resultOf(*part);
    progress.done();
    return result;
}

/// Prints one form after the other, from the first, which `run` has begun with.
bool printInTurn(FormMaker& maker, LayoutHost& host, std::optional<ExamLayout>& layout, int count, PrintRun& run,
                 std::vector<int>* formTable) {
    for (int form = 1; form <= count; ++form) {
        if (form > 1) {
            maker.makeNextForm();
            layout.emplace(host);
            layout->setForm(form);
        }
        if (!run.print(*layout)) return false;
        if (formTable) std::ranges::copy(numbersOnForm(maker, host), std::back_inserter(*formTable));
    }
    return true;
}

/// Consecutive groups of forms, one for each copy. A copy is made once the forms before its first are made, so the
/// groups of later copies are smaller, to end at about the same time.
std::vector<FormGroup> groupsOf(int count, int copies) {
    std::vector<double> shares;
    double total = 0;
    for (int copy = 0; copy < copies; ++copy) {
        shares.push_back(1.0 + kLaterCopiesShareLess * (copies - 1 - copy));
        total += shares.back();
    }
    std::vector<FormGroup> groups;
    double reached = 0;
    int next = 1;
    for (int copy = 0; copy < copies; ++copy) {
        reached += shares[static_cast<std::size_t>(copy)] * count / total;
        const int last = copy + 1 == copies
                             ? count
                             : std::clamp(static_cast<int>(std::lround(reached)), next, count - (copies - 1 - copy));
        groups.push_back({next, last});
        next = last + 1;
    }
    return groups;
}

/// Shares the forms among copies of the process, each of which prints a group of them into a document of its own.
/// The forms are made here in order, as they are for printing in turn, so that each copy is made from the test as its
/// first form has it, and draws the same values.
bool printInCopies(FormMaker& maker, LayoutHost& host, std::optional<ExamLayout>& first, int count, int copies,
                   PrintRun& run, std::vector<int>* formTable) {
    Progress& progress = run.progress();
    const std::vector<FormGroup> groups = groupsOf(count, copies);
    return run.addParts([&]() -> std::optional<std::vector<PrintRun::Part>> {
        os::ForkedWork work;
        int made = 1;
        for (const FormGroup& group : groups) {
            for (; made < group.first; ++made) maker.makeNextForm();
            work.start([&, group](os::ForkedWork::Channel& channel) {
                return printGroup(maker, host, first, group, run, channel, formTable != nullptr);
            });
        }
        // What the copies made of the forms after their first is not seen here.
        for (; made < count; ++made) maker.makeNextForm();

        ProgressRelay relay{progress, groups.size()};
        const auto numbers = [&](ByteSpan message) { readNumbers(message, formTable); };
        auto results = work.collect([&](std::size_t index, ByteSpan message) { relay.heard(index, message, numbers); },
                                    [&] { return progress.isCancelled(); });
        if (!results) return std::nullopt;
        std::vector<PrintRun::Part> parts;
        for (const Bytes& result : *results) parts.push_back(partOf(result));
        return parts;
    });
}

/// Fills `formTable`, when there is one, with the printed number of every question on every form.
bool printEachForm(FormMaker& maker, LayoutHost& host, const FormOptions& options, PrintRun& run,
                   std::vector<int>* formTable) {
    const int count = options.count;
    std::optional<ExamLayout> first{std::in_place, host};
    first->setForm(count > 1 ? 1 : 0);
    if (!run.begin(*first)) return false;
    const int copies = run.writesPdf() ? std::min(count, copiesToShareForms(options)) : 1;
    if (copies > 1) return printInCopies(maker, host, first, count, copies, run, formTable);
    return printInTurn(maker, host, first, count, run, formTable);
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
        printed = printEachForm(maker, host, options, run, correlates ? &formTable : nullptr);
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
