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

/// Runs the search dialog on `criteria`, filling its lists from the problem set; false when it was cancelled.
bool askSearchCriteria(MProblemSet& problemSet, SearchCriteria& criteria);

} // namespace quillet
