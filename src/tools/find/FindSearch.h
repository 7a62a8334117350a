#pragma once

#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/words/WordSource.h"
#include "tools/options/SearchOptions.h"

#include <memory>
#include <vector>

namespace quillet {

class ChangeBatch;

/// One search of a testbank's or a test's texts for a literal string, part by part: instructions, questions,
/// answers, descriptors, explanations, notes, comments, then titles. A match is found after the previous match or
/// replacement, so a replacement that holds the string is not found again.
class FindSearch {
public:
    /// `chosen` are the nodes to search: questions, chapters or sections. Nothing is changed where `writable` is false.
    FindSearch(NodeList chosen, const SearchOptions& options, bool writable);
    ~FindSearch();
    FindSearch(const FindSearch&) = delete;
    FindSearch& operator=(const FindSearch&) = delete;

    /// The questions at and under the chosen nodes, each once, that the problem set's filter lets through. A chosen
    /// node that holds content without having it loaded stands for its nearest ancestor that has.
    [[nodiscard]] static NodeList collectQuestions(const NodeList& chosen, Progress& progress = noProgress());

    /// Selects the first match; false when there is none, or no question to search.
    bool start(const MString& word, bool exact, Progress& progress = noProgress());
    /// Selects the next match; false when there is none left, or the search was cancelled.
    bool findNext(Progress& progress = noProgress());
    [[nodiscard]] bool isSearching() const { return searching_; }

    /// Whether the current match may be replaced.
    [[nodiscard]] bool canReplace() const;
    /// Replaces the current match by plain text, and records the question in `changes`. False when nothing changed.
    bool replaceCurrent(const MString& replacement, ChangeBatch& changes);
    /// Replaces the current match and every one after it; answers how many were replaced.
    int replaceAll(const MString& replacement, ChangeBatch& changes, Progress& progress = noProgress());
    [[nodiscard]] int replacementCount() const { return replacements_; }

    /// What the current part is: "Checking questions..." and the like.
    [[nodiscard]] MString statusText() const;
    /// The node of the current match, and the text it is in; null when not searching.
    [[nodiscard]] MRefPtr<MNode> currentNode() const;
    [[nodiscard]] MRefPtr<MFormattedText> currentText() const;

private:
    void makeSources(const NodeList& questions);
    void stop();

    NodeList chosen_;
    SearchOptions options_;
    bool writable_;
    MString word_;
    bool exact_ = false;
    std::vector<std::unique_ptr<WordSource>> sources_;
    std::size_t current_ = 0;
    bool searching_ = false;
    int replacements_ = 0;
};

} // namespace quillet
