#pragma once

#include "model/base/ChangeBatch.h"
#include "tools/find/FindSearch.h"
#include "widgets/VWindow.h"

#include <functional>
#include <memory>

namespace quillet {

class VDocumentWindow;

/// The modal window that finds a literal string in the questions of a testbank or a test, and replaces it match by
/// match or all at once. Each replacement reaches the windows that show the question at once; none can be undone.
class VFind final : public VWindow {
public:
    /// `everything` answers the nodes that "Everything" searches: a testbank's chapters, a test's questions.
    VFind(VDocumentWindow& owner, bool forTest, std::function<NodeList()> everything);
    ~VFind() override;

    void doFindBut();
    void doSkipBut();
    void doReplaceBut();
    void doReplaceAllBut();
    void doOptionsBut();
    void doDoneBut();
    /// A change to the find word ends the search.
    void findWordChanged();
    void updateButtons();

    [[nodiscard]] const SearchOptions& options() const { return options_; }
    void setOptions(const SearchOptions& options) { options_ = options; }
    [[nodiscard]] int replacementCount() const { return search_ ? search_->replacementCount() + replaced_ : replaced_; }

private:
    [[nodiscard]] bool isSearching() const { return search_ && search_->isSearching(); }
    void findNext();
    void showMatch();
    void showDone();
    bool replaceCurrent();

    VDocumentWindow& owner_;
    bool forTest_;
    std::function<NodeList()> everything_;
    SearchOptions options_;
    std::unique_ptr<FindSearch> search_;
    bool replacingAll_ = false;
    int replaced_ = 0; ///< By searches before the present one.
};

void registerFindProcs();

} // namespace quillet
