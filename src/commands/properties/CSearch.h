#pragma once

#include "model/search/SearchCriteria.h"
#include "shell/CCommand.h"
#include "shell/VDocumentWindow.h"

namespace quillet {

class CDbPersist;
class MProblemSet;

/// Asks which questions of a window's problem set to show and shows only those. When none match it says so and the
/// search that was shown before stays. It changes nothing in the store, and so there is nothing to undo.
class CSearch final : public CCommand {
public:
    explicit CSearch(VDocumentWindow& window);
    /// Searches another problem set than the window's own, such as that of a testbank in the library, and refreshes the
    /// window that shows it.
    CSearch(VDocumentWindow& window, MRefPtr<MProblemSet> problemSet);

private:
    bool prepare() override;
    bool doIt() override;

    VDocumentWindow& window_;
    MRefPtr<MProblemSet> problemSet_;
    SearchCriteria criteria_;
};

using CSearchCommand = CSearch;

/// Shows again what the problem set showed before its last search: the search before that one, or all its questions.
/// There is one step back, as a search remembers only what it replaced.
class CRevertSearch final : public CCommand {
public:
    CRevertSearch(VDocumentWindow& window, MRefPtr<MProblemSet> problemSet);

private:
    bool doIt() override;

    VDocumentWindow& window_;
    MRefPtr<MProblemSet> problemSet_;
};

/// Whether the search shown in the problem set can be taken back.
bool canRevertSearch(const MProblemSet& problemSet);

/// Runs the search dialog on `criteria`, filling its lists from the problem set; false when it was cancelled.
bool askSearchCriteria(MProblemSet& problemSet, SearchCriteria& criteria);

} // namespace quillet
