/*
 * Searches the chosen nodes for a word, one kind of text after another, and replaces hits on
 * request. start collects the questions and builds a word source for each selected part; findNext
 * then moves through the sources, and current_ marks the one that holds the present hit.
 * replaceCurrent acts on that hit, so it has to follow a successful start or findNext. When the
 * sources run out or the user cancels, stop clears everything, and the accessors then report no
 * hit.
 */
#include "tools/find/FindSearch.h"

#include "model/base/ChangeBatch.h"
#include "model/search/MQuestionNodeFilter.h"
#include "model/words/QuestionWords.h"

#include <algorithm>
#include <unordered_set>

namespace quillet {
namespace {

/// The nearest node, itself or an ancestor, whose content is there.
MRefPtr<MNode> withContent(MRefPtr<MNode> node) {
    while (node && !node->getContent()) node = node->getParent();
    return node;
}

// The filter is applied to children with content; containers are entered whether or not it would
// accept them.
void collectUnder(const MNode& container, const MQuestionNodeFilter* filter, NodeList& questions) {
    for (const auto& child : container.getChildren()) {
        if (!child->holdsContent())
            collectUnder(*child, filter, questions);
        else if (!filter || filter->containsNode(*child))
            questions.add(child);
    }
}

} // namespace

FindSearch::FindSearch(NodeList chosen, const SearchOptions& options, bool writable)
    : chosen_(std::move(chosen)), options_(options), writable_(writable) {}

FindSearch::~FindSearch() = default;

NodeList FindSearch::collectQuestions(const NodeList& chosen, Progress& progress) {
    progress.setStatusText("Collecting questions to check...");
    progress.setStepCount(chosen.count());
    NodeList found;
    for (const auto& node : chosen) {
        progress.step();
        // A null node still counts as a step, since the step count was set from the whole list.
        if (!node) continue;
        if (node->holdsContent()) {
            if (const auto question = withContent(node)) found.add(question);
        } else {
            // The filter comes from the chosen container and governs its whole subtree. Nodes with
            // content that were chosen directly are taken without a filter.
            const auto filter = getNodeFilter(node.get());
            collectUnder(*node, filter.get(), found);
        }
    }
    // A question chosen together with its chapter is searched, and changed, only once, where it was first found. The
    // set keeps that in time linear in the questions, however large the testbank.
    NodeList questions;
    std::unordered_set<const MNode*> listed;
    listed.reserve(static_cast<std::size_t>(found.count()));
    for (const auto& node : found)
        if (listed.insert(node.get()).second) questions.add(node);
    return questions;
}

// The order of the calls is the order of the search. A source is made just when its part is
// selected, and titles are searched in the chosen nodes themselves, not in the collected
// questions.
void FindSearch::makeSources(const NodeList& questions) {
    sources_.clear();
    const auto add = [&](SearchPart part, auto make) {
        if (options_[part]) sources_.push_back(make());
    };
    add(SearchPart::Instructions, [&] { return std::make_unique<InstructionTextWords>(questions); });
    add(SearchPart::Questions, [&] { return std::make_unique<QuestionTextWords>(questions); });
    add(SearchPart::Answers, [&] { return std::make_unique<AnswerTextWords>(questions); });
    add(SearchPart::Descriptors, [&] { return std::make_unique<QuestionFieldWords>(questions); });
    add(SearchPart::Explanations, [&] { return std::make_unique<ExplanationTextWords>(questions); });
    add(SearchPart::Notes, [&] { return std::make_unique<NoteTextWords>(questions); });
    add(SearchPart::Comments, [&] { return std::make_unique<CommentTextWords>(questions); });
    add(SearchPart::Titles, [&] { return std::make_unique<NodeNameWords>(chosen_); });
    current_ = 0;
}

bool FindSearch::start(const MString& word, bool exact, Progress& progress) {
    // Drops the sources of an earlier search before the new word is stored.
    stop();
    word_ = word;
    exact_ = exact;
    constexpr SearchPart kQuestionParts[] = {SearchPart::Instructions, SearchPart::Questions,    SearchPart::Answers,
                                             SearchPart::Descriptors,  SearchPart::Explanations, SearchPart::Notes,
                                             SearchPart::Comments};
    NodeList questions;
    // A search of titles alone skips the collecting, and makeSources then gets an empty list that
    // no selected source uses.
    if (std::ranges::any_of(kQuestionParts, [&](SearchPart part) { return options_[part]; })) {
        questions = collectQuestions(chosen_, progress);
        if (questions.isEmpty()) return false;
    }
    makeSources(questions);
    searching_ = true;
    return findNext(progress);
}

// Returning on a hit leaves current_ where it is, so the next call goes on in the same source; it
// moves on after a source finds nothing more. An empty word ends the search at once.
bool FindSearch::findNext(Progress& progress) {
    if (!searching_) return false;
    if (!word_.isEmpty()) {
        for (; current_ < sources_.size(); ++current_) {
            progress.setStatusText(sources_[current_]->getStatusText());
            if (sources_[current_]->findNext(word_, exact_, progress)) return true;
            if (progress.isCancelled()) break;
        }
    }
    stop();
    return false;
}

void FindSearch::stop() {
    searching_ = false;
    sources_.clear();
    current_ = 0;
}

bool FindSearch::canReplace() const {
    const auto node = currentNode();
    // The node test must come before sources_[current_]: a node is returned just while searching
    // with current_ in range, so the index is then valid.
    return writable_ && node && !node->isLocked() && sources_[current_]->canReplaceCurrentWord();
}

bool FindSearch::replaceCurrent(const MString& replacement, ChangeBatch& changes) {
    if (!canReplace()) return false;
    const auto changed = sources_[current_]->replaceCurrentWord(replacement);
    if (!changed) return false;
    // Counted after the source confirms the change. start and stop leave the count alone, so it
    // adds up over several searches.
    ++replacements_;
    changes.addModified(changed->getContentObservable());
    return true;
}

// Begins with the present hit, so a search must already have found one. A hit that cannot be
// replaced, as in a locked question, is passed over, and the loop ends when findNext stops the
// search.
int FindSearch::replaceAll(const MString& replacement, ChangeBatch& changes, Progress& progress) {
    const int before = replacements_;
    while (searching_) {
        replaceCurrent(replacement, changes);
        findNext(progress);
    }
    // The count is cumulative, so the difference is this call's share: 2 before and 5 after gives
    // 3.
    return replacements_ - before;
}

// After stop the source list is empty, so this gives the closing text.
MString FindSearch::statusText() const {
    return current_ < sources_.size() ? sources_[current_]->getStatusText() : MString{"Done searching."};
}

// Null when no search is running; canReplace depends on that.
MRefPtr<MNode> FindSearch::currentNode() const {
    return searching_ && current_ < sources_.size() ? sources_[current_]->getCurrentNode() : nullptr;
}

MRefPtr<MFormattedText> FindSearch::currentText() const {
    return searching_ && current_ < sources_.size() ? sources_[current_]->getCurrentText() : nullptr;
}

} // namespace quillet
