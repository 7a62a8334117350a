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
#include <utility>
#include <vector>

namespace quillet {
namespace {

constexpr int kMostForms = 25;
/// The time that making a form takes, drawing its values again and scrambling it, in that of laying it out and
/// drawing it.
constexpr double kMakingToPrinting = 0.3;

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
    /// For one that another copy of the process found, by its place in `nodes`.
    void addNotRegenerated(int place) {
        if (place >= 0 && place < nodes_.count()) notRegenerated_.appendUnique(nodes_.at(place));
    }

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

/// What `setSharedFormProcesses` pinned, or 0 for the machine's load to decide.
int sharedFormProcesses = 0;

/// Copies of the process that share the forms of a PDF file, each keeping two processors busy: one laying out and
/// drawing pages, one writing them. Each copy also makes the forms before its own, so that copies on processors that
/// other work keeps busy would only take turns with it: they go on those that are idle.
int copiesToShareForms(const FormOptions& options) {
    constexpr int kProcessorsPerCopy = 2;
    if (!os::copiesCanAllocate()) return 1;
    if (options.processes > 0) return options.processes;
    return sharedFormProcesses > 0 ? sharedFormProcesses : os::idleProcessorCount() / kProcessorsPerCopy;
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

/// What a copy tells besides its progress, after the kind.
enum class Told : std::uint8_t {
    FormNumbers = 1,    ///< the printed number of every question of a form
    NotRegenerated = 2, ///< the places of questions that could not be drawn again
};

Bytes message(Told kind, const std::vector<int>& numbers) {
    ByteWriter message;
    message.u8(static_cast<std::uint8_t>(kind));
    for (const int number : numbers) message.i32(number);
    return message.take();
}

void readMessage(ByteSpan message, FormMaker& maker, std::vector<int>* formTable) {
    ByteReader reader{message};
    const auto kind = static_cast<Told>(reader.u8());
    while (!reader.atEnd()) {
        const std::int32_t number = reader.i32();
        if (kind == Told::FormNumbers && formTable) formTable->push_back(number);
        if (kind == Told::NotRegenerated) maker.addNotRegenerated(number);
    }
}

/// In a copy of the process: makes the forms before the group, and prints the group into a document of its own.
Bytes printGroup(FormMaker& maker, LayoutHost& host, std::optional<ExamLayout>& first, FormGroup group,
                 const PrintRun& run, os::ForkedWork::Channel& channel, bool tellsNumbers) {
    // A purge may commit, and a copy changes no file: it keeps all it loads.
    const DbCache::Waiver keepsAll;
    ForwardedProgress progress{channel};
    for (int form = 2; form < group.first; ++form) maker.makeNextForm();
    const auto part = run.part(progress);
    for (int form = group.first; form <= group.last; ++form) {
        if (form > 1) {
            maker.makeNextForm();
            first.emplace(host);
            first->setForm(form);
        }
        if (!part->print(*first)) throw Failure{os::Cancelled};
        if (tellsNumbers) progress.send(message(Told::FormNumbers, numbersOnForm(maker, host)));
    }
    std::vector<int> notRegenerated;
    for (const auto& node : maker.notRegenerated()) notRegenerated.push_back(maker.nodes().indexOf(node.get()));
    progress.send(message(Told::NotRegenerated, notRegenerated));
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

/// Consecutive groups of forms, at most one for each copy, that the copies end at about the same time. Each copy is
/// made from the test as it is for the first form, and makes every form up to its last: the copy of the last group
/// makes all of them.
std::vector<FormGroup> groupsOf(int count, int copies) {
    // In the time a form is laid out and drawn; the greatest that a copy may take.
    const auto ending = [](int first, int last) { return kMakingToPrinting * (last - 1) + (last - first + 1); };
    for (double longest = 1;; longest += kMakingToPrinting / 2) {
        std::vector<FormGroup> groups;
        for (int first = 1; first <= count && std::ssize(groups) < copies;) {
            int last = first;
            while (last < count && ending(first, last + 1) <= longest) ++last;
            groups.push_back({first, last});
            first = last + 1;
        }
        if (groups.back().last == count) return groups;
    }
}

/// Shares the forms among copies of the process, each of which prints a group of them into a document of its own.
/// Every copy is made from the test as it is for the first form, and makes the forms before its group as printing them
/// in turn does, so that it draws the same values; the test here stays as it is.
bool printInCopies(FormMaker& maker, LayoutHost& host, std::optional<ExamLayout>& first, int count, int copies,
                   PrintRun& run, std::vector<int>* formTable) {
    Progress& progress = run.progress();
    const std::vector<FormGroup> groups = groupsOf(count, copies);
    return run.addParts([&]() -> std::optional<std::vector<PrintRun::Part>> {
        os::ForkedWork work;
        for (const FormGroup& group : groups) {
            work.start([&, group](os::ForkedWork::Channel& channel) {
                return printGroup(maker, host, first, group, run, channel, formTable != nullptr);
            });
        }
        ProgressRelay relay{progress, groups.size()};
        const auto told = [&](ByteSpan message) { readMessage(message, maker, formTable); };
        auto results = work.collect([&](std::size_t index, ByteSpan message) { relay.heard(index, message, told); },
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

int setSharedFormProcesses(int processes) {
    return std::exchange(sharedFormProcesses, std::max(processes, 0));
}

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
